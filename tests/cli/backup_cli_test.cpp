// qelvar-cli's version, its shell completion, and the backup commands.

#include "qelvarversion.h"
#include "store/appfolders.h"
#include "store/autobackup.h"
#include "store/bookfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

struct CliRun {
    // Exit code, with -1 for an abnormal exit, plus both output streams decoded as UTF-8.
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    // Runs the program at the path QELVAR_CLI names and waits up to 60 seconds; a crashed or
    // killed process is reported as -1, so it cannot pass for a success.
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CliVersion, IsTheProjectsVersion)
{
    const CliRun r = cli({QStringLiteral("--version")});
    EXPECT_EQ(r.code, 0);
    // The whole of stdout must be this one line, including the trailing newline.
    EXPECT_EQ(r.out, QStringLiteral("qelvar-cli %1\n").arg(QStringLiteral(QELVAR_VERSION)));
}

// Completion as bash itself does it: the script from the program, then the
// words of a command line up to the cursor.
struct CompletionCase {
    const char *line; // the cursor stands at its end
    const char *offered;
};

class CliCompletionTest : public ::testing::TestWithParam<CompletionCase> {
protected:
    static void SetUpTestSuite()
    {
        // Fetched once for the whole suite and shared by every case through the static script.
        const CliRun r = cli({QStringLiteral("--completion"), QStringLiteral("bash")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        script = r.out;
    }
    static QString script;
};
QString CliCompletionTest::script;

TEST_P(CliCompletionTest, OffersWhatTheHelpNames)
{
    const QString line = QString::fromUtf8(GetParam().line);
    // Splitting on single spaces turns a line that ends in a space into an empty last word, which
    // models a cursor placed after a finished word; COMP_CWORD points at that last word.
    QStringList words = line.split(QLatin1Char(' '));
    QString quoted;
    for (const QString &w : words)
        quoted += QStringLiteral(" '%1'").arg(w);
    // Each word is single-quoted into COMP_WORDS. The script must define _qelvar_cli, and
    // COMPREPLY is printed one entry per line.
    const QString program =
        script + QStringLiteral("\nCOMP_WORDS=(%1)\nCOMP_CWORD=%2\n_qelvar_cli\n"
                                "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                     .arg(quoted)
                     .arg(words.size() - 1);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), program});
    ASSERT_TRUE(bash.waitForFinished(60000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Empty lines are dropped and the rest joined with spaces, so an empty COMPREPLY compares
    // equal to "".
    offered.removeAll(QString());
    EXPECT_EQ(offered.join(QLatin1Char(' ')), QString::fromUtf8(GetParam().offered))
        << line.toStdString();
}

// A fully typed word such as restore is offered back alone, options appear only after a leading
// --, and several matches must come in the order listed.
const CompletionCase kCompletionCases[] = {
    {"qelvar-cli bo", "book"},
    {"qelvar-cli --v", "--version"},
    {"qelvar-cli --completion ", "bash"},
    {"qelvar-cli book b", "backup backups"},
    {"qelvar-cli book restore", "restore"},
    {"qelvar-cli book restore a.qbk b.qbk --", "--replace"},
    {"qelvar-cli doc un", "uncheck"},
    {"qelvar-cli doc uncheck f.qbk CLRK 1 --", "--user"},
    {"qelvar-cli doc import-lines f.qbk CLRK 1 x.xlsx --s", "--sheet"},
    {"qelvar-cli query f.qbk qCLRK --f", "--from --format"},
    {"qelvar-cli barcode --type x --p", "--png"},
    // Anything that is no option is left to file name completion.
    {"qelvar-cli book check d", ""},
    {"qelvar-cli demo ", ""},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliCompletionTest, ::testing::ValuesIn(kCompletionCases));

class CliBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-ASCII file name and book name, created directly through CreateBookFile rather than
        // through the program.
        book = dir.filePath(QStringLiteral("厂.qbk"));
        CreateBookFile(book, QStringLiteral("测试厂"));
    }
    QTemporaryDir dir;
    QString book;
};

TEST_F(CliBackupTest, BackupsAreListedNewestFirst)
{
    EXPECT_EQ(cli({QStringLiteral("book"), QStringLiteral("backups"), book}).out, QString());
    // The test removes both backup files itself at the end; EXPECT failures do not return early,
    // so that removal still runs.
    const QString older = AutoBackup::Make(book, GetBakPath(), QDate(2026, 3, 1), BackupPolicy());
    const QString newer = AutoBackup::Make(book, GetBakPath(), QDate(2026, 3, 2), BackupPolicy());
    const CliRun r = cli({QStringLiteral("book"), QStringLiteral("backups"), book});
    EXPECT_EQ(r.code, 0);
    // One line per backup: date, file size and path, separated by tabs, with the later date first.
    EXPECT_EQ(r.out, QStringLiteral("2026-03-02\t%1\t%2\n2026-03-01\t%3\t%4\n")
                         .arg(QFile(newer).size())
                         .arg(newer)
                         .arg(QFile(older).size())
                         .arg(older));
    QFile::remove(older);
    QFile::remove(newer);
}

TEST_F(CliBackupTest, RestoreChecksAsksBeforeReplacingAndNamesARefusedPlace)
{
    const QString backup = dir.filePath(QStringLiteral("copy.qbk"));
    // The same book copied aside, to serve as the restore source.
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("backup"), book, backup}).code, 0);

    CliRun r = cli({QStringLiteral("book"), QStringLiteral("restore"), backup, book});
    // Restoring over an existing file without --replace fails with code 1, and the message names
    // the option.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--replace"))) << r.err.toStdString();

    r = cli({QStringLiteral("book"), QStringLiteral("restore"), backup, book,
             QStringLiteral("--replace")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("book"), QStringLiteral("check"), book}).code, 0);

    r = cli({QStringLiteral("book"), QStringLiteral("restore"), backup,
             QStringLiteral("/proc/restored.qbk")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("文件夹“/proc”不能写入"))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);

    QFile junk(dir.filePath(QStringLiteral("junk.qbk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no book at all");
    junk.close();
    // A file that is not a book is refused, and no target file is left behind.
    r = cli({QStringLiteral("book"), QStringLiteral("restore"), junk.fileName(),
             dir.filePath(QStringLiteral("from-junk.qbk"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("from-junk.qbk"))));

    // A missing target argument is a usage error with code 2, unlike the code 1 failures above.
    EXPECT_EQ(cli({QStringLiteral("book"), QStringLiteral("restore"), backup}).code, 2);
}

} // namespace
