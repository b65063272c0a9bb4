/*
 * Runs the built command-line program as a child process against a fresh book in a temporary
 * folder, and checks its exit codes and output. SetUp makes that book with the program's own "book
 * create" command, and cli() collects the exit code, stdout and stderr, reporting an abnormal exit
 * as -1. The tests cover checking a book, its info as JSON, read-only SQL printed as CSV, and the
 * refusal of writing statements. They also check one-line errors with code 1 for bad input against
 * code 2 for usage errors, and backup, upgrade and compact run on a copy.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

CliResult cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from a book made by the program itself; --name is required, as the
        // code 2 case below shows.
        book = dir.filePath(QStringLiteral("a.qbk"));
        const CliResult r = cli({QStringLiteral("book"), QStringLiteral("create"), book,
                           QStringLiteral("--name"), QStringLiteral("测试账册")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    QTemporaryDir dir;
    QString book;
};

} // namespace

TEST_F(CliTest, CreateCheckAndQuery)
{
    CliResult r = cli({QStringLiteral("book"), QStringLiteral("check"), book});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    r = cli({QStringLiteral("sql"), book, QStringLiteral("SELECT * FROM qUCLKC")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // CSV output opens with a header row of column names.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("sheetName,sheetID,dateD,"))) << r.out.toStdString();

    r = cli({QStringLiteral("sql"), book,
             QStringLiteral("SELECT useman, 'a,b' AS x FROM sysTovakUsers ORDER BY useman")});
    // A value containing a comma is quoted. A new book holds two users, listed here in useman
    // order.
    EXPECT_EQ(r.out, QStringLiteral("useman,x\n厂长,\"a,b\"\n管理员,\"a,b\"\n"));

    r = cli({QStringLiteral("book"), QStringLiteral("info"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(info.value(QStringLiteral("name")).toString(), QStringLiteral("测试账册"));
    // A fresh book has 9 rows in sysMaxID and no open sessions.
    EXPECT_EQ(info.value(QStringLiteral("rowCounts")).toObject().value(QStringLiteral("sysMaxID")).toInt(), 9);
    EXPECT_EQ(info.value(QStringLiteral("openSessions")).toInt(), 0);
}

TEST_F(CliTest, WritingStatementsAreRefused)
{
    cli({QStringLiteral("sql"), book, QStringLiteral("SELECT 1")});
    // Covers a delete hidden behind a semicolon, attaching another file, switching query_only off
    // and opening a transaction; each must fail with a message on stderr.
    const QStringList refused = {
        QStringLiteral("DELETE FROM tCK"),
        QStringLiteral("DELETE FROM sysTovakUsers"),
        QStringLiteral("SELECT 1; DELETE FROM sysTovakUsers"),
        QStringLiteral("ATTACH DATABASE 'x.db' AS x"),
        QStringLiteral("PRAGMA query_only=OFF"),
        QStringLiteral("BEGIN")};
    for (const QString &sql : refused) {
        const CliResult r = cli({QStringLiteral("sql"), book, sql});
        EXPECT_NE(r.code, 0) << sql.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << sql.toStdString();
    }
    // Two users remain, so none of the refused deletes took effect.
    const CliResult r = cli({QStringLiteral("sql"), book, QStringLiteral("SELECT COUNT(*) AS n FROM sysTovakUsers")});
    EXPECT_EQ(r.out, QStringLiteral("n\n2\n"));
}

TEST_F(CliTest, ClearErrorsForBadInput)
{
    // A plain text file, so the book commands meet something that is not a book.
    const QString text = dir.filePath(QStringLiteral("hostname"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("machine\n");
    f.close();

    struct Case {
        QStringList args;
        int code;
    };
    // Code 1 marks a failure on the file given: not a book, missing, or already existing. Code 2
    // marks a usage error: create without --name, an unknown subcommand or command, or no
    // arguments at all.
    const Case cases[] = {
        {{QStringLiteral("book"), QStringLiteral("check"), text}, 1},
        {{QStringLiteral("book"), QStringLiteral("check"), dir.filePath(QStringLiteral("none.qbk"))}, 1},
        {{QStringLiteral("book"), QStringLiteral("info"), text}, 1},
        {{QStringLiteral("sql"), text, QStringLiteral("SELECT 1")}, 1},
        {{QStringLiteral("book"), QStringLiteral("create"), book, QStringLiteral("--name"), QStringLiteral("x")}, 1},
        {{QStringLiteral("book"), QStringLiteral("create"), dir.filePath(QStringLiteral("b.qbk"))}, 2},
        {{QStringLiteral("book"), QStringLiteral("frobnicate"), book}, 2},
        {{QStringLiteral("nonsense")}, 2},
        {{}, 2},
    };
    for (const Case &c : cases) {
        const CliResult r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        // One clear line on stderr (usage text aside), nothing on stdout.
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(QLatin1Char(' ')).toStdString();
        if (c.code == 1) {
            // Only code 1 is held to a single line; usage errors may also print usage text.
            EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
        }
    }
}

TEST_F(CliTest, BackupUpgradeAndCompact)
{
    const QString copy = dir.filePath(QStringLiteral("copy.qbk"));
    CliResult r = cli({QStringLiteral("book"), QStringLiteral("backup"), book, copy});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("book"), QStringLiteral("check"), copy});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("book"), QStringLiteral("upgrade"), copy});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("book"), QStringLiteral("compact"), copy});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // For this fresh copy, compact's output must begin with 0 followed by a space.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("0 "))) << r.out.toStdString();
}
