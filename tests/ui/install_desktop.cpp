// What the installation hands to the desktop: the menu entry, the account
// book file type, the icons in the theme's sizes and the manual pages, each
// checked by the tool the desktop itself uses where there is one.

#include "qelvarversion.h"
#include "store/bookfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The source tree's path, fixed when the test is built; every packaged file is read from there and
// not from an installed copy.
const QString kSource = QStringLiteral(QELVAR_SOURCE_DIR);
const QString kBookType = QStringLiteral("application/x-qelvar-book");

// The outcome of one program run: code stays -1 if the program failed to start, did not finish in
// time or crashed, so any check for 0 fails in those cases.
struct Ran {
    int code = -1;
    QString out;
};

Ran run(const QString &program, const QStringList &args)
{
    QProcess p;
    // Standard error is merged into `out`, because the desktop's tools print their complaints
    // there and the checks require that output to be empty as well as the code to be 0.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The limit is 120000 ms, which is two minutes; on a timeout or a failed start the default Ran
    // is returned, with code -1 and no output.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

QString readText(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, so the comparisons that follow fail
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Key=value" of the desktop entry's one group.
QString entryValue(const QString &entry, const QString &key)
{
    // The key is escaped so that "Name[zh_CN]" matches its brackets literally, and '=' must follow
    // the key at once, so "Name" never matches the "Name[zh_CN]=" line; the first matching line
    // wins and no match yields an empty string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

} // namespace

// QtTest runs these private slots in the order they are declared, with initTestCase first.
class InstallDesktopTest : public QObject {
    Q_OBJECT

private:
    // m_share holds the MIME database compiled for the test, and m_work holds scratch files; both
    // folders are deleted along with the test object.
    QTemporaryDir m_share;
    QTemporaryDir m_work;

private Q_SLOTS:
    // This must run before the first QMimeDatabase is created in the process, because the
    // environment is only read when the database is first used.
    void initTestCase()
    {
        // The MIME database as shared-mime-info compiles it from the system's
        // types and ours; Qt reads it from here once it is asked first.
        qputenv("XDG_DATA_DIRS", m_share.path().toUtf8());
        // A folder that is never created, so no MIME types from the user's home folder mix into
        // the results.
        qputenv("XDG_DATA_HOME", m_work.filePath(QStringLiteral("nothing")).toUtf8());
        const QString packages = m_share.filePath(QStringLiteral("mime/packages"));
        QVERIFY(QDir().mkpath(packages));
        // The system's base types, among them application/vnd.sqlite3; without them the book
        // type's parent and the sqlite fallback in the type tests would be unknown.
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            packages + QStringLiteral("/freedesktop.org.xml")));
        QVERIFY(QFile::copy(kSource + QStringLiteral("/packaging/qelvar-mime.xml"),
                            packages + QStringLiteral("/qelvar.xml")));
        // update-mime-database compiles the XML under packages into the mime folder; any warning
        // about the project's XML fails the setup, because the output must be empty.
        const Ran compiled =
            run(QStringLiteral("update-mime-database"), {m_share.filePath(QStringLiteral("mime"))});
        QVERIFY2(compiled.code == 0 && compiled.out.trimmed().isEmpty(), qPrintable(compiled.out));
    }

    void desktopEntryValidatesAndOpensBooks()
    {
        const QString file = kSource + QStringLiteral("/packaging/qelvar.desktop");
        const Ran checked = run(QStringLiteral("desktop-file-validate"), {file});
        QVERIFY2(checked.code == 0 && checked.out.trimmed().isEmpty(), qPrintable(checked.out));
        const QString entry = readText(file);
        QCOMPARE(entryValue(entry, QStringLiteral("Name[zh_CN]")), QStringLiteral("服装生产管理"));
        QVERIFY(!entryValue(entry, QStringLiteral("Name")).isEmpty());
        QVERIFY(!entryValue(entry, QStringLiteral("Comment[zh_CN]")).isEmpty());
        // Splitting on ';' means "Office" must appear as a whole category, not as part of a longer
        // word.
        QVERIFY(entryValue(entry, QStringLiteral("Categories")).split(u';').contains(u"Office"));
        // The list of types must be exactly the book type followed by its ';' terminator.
        QCOMPARE(entryValue(entry, QStringLiteral("MimeType")), kBookType + u';');
        QCOMPARE(entryValue(entry, QStringLiteral("Exec")), QStringLiteral("qelvar %f"));
        QCOMPARE(entryValue(entry, QStringLiteral("Icon")), QStringLiteral("qelvar"));
    }

    // Known by the name first; the SQLite header is only a second witness,
    // so other SQLite files keep their own type.
    void bookFilesAreRecognised_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isBook");
        QTest::addColumn<QString>("type");
        // The rows cover: a real book named .qbk; an upper-case suffix, which must still match; an
        // empty file that gets the book type from its name alone; and a real book under another
        // suffix, which only sqlite's content match recognises.
        QTest::newRow("a book") << "账册.qbk" << true << kBookType;
        QTest::newRow("a book in capitals") << "OLD.QBK" << true << kBookType;
        QTest::newRow("an empty file named so") << "new.qbk" << false << kBookType;
        QTest::newRow("a book under another name")
            << "book.bin" << true << "application/vnd.sqlite3";
    }
    void bookFilesAreRecognised()
    {
        QFETCH(QString, name);
        QFETCH(bool, isBook);
        QFETCH(QString, type);
        const QString path = m_work.filePath(name);
        if (isBook)
            qelvar::CreateBookFile(path, QStringLiteral("类型测试"));
        else
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
        QFile::remove(path);
    }

    void theBookTypeIsAKindOfSqliteWithItsOwnIconAndName()
    {
        // The default locale is set so that comment() returns the zh_CN text; it stays set for
        // every test declared after this one.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const QMimeType book = QMimeDatabase().mimeTypeForName(kBookType);
        QVERIFY(book.isValid());
        // This passes only because initTestCase compiled freedesktop.org.xml alongside the
        // project's types.
        QVERIFY(book.inherits(QStringLiteral("application/vnd.sqlite3")));
        QCOMPARE(book.iconName(), QStringLiteral("application-x-qelvar-book"));
        QCOMPARE(book.comment(), QStringLiteral("服装生产管理账册"));
        QCOMPARE(book.preferredSuffix(), QStringLiteral("qbk"));
    }

    // The committed pictures are what the icon tool draws, in every size the
    // theme has a folder for, both for the program and for its books.
    void iconsAreTheToolsDrawings()
    {
        const QString widgets = m_work.filePath(QStringLiteral("widgets"));
        const QString theme = m_work.filePath(QStringLiteral("theme"));
        // The tool draws into two fresh folders under m_work; those are then compared byte for
        // byte with the committed ones.
        const Ran drawn = run(QStringLiteral("/usr/bin/python3"),
                              {kSource + QStringLiteral("/tools/make_icons.py"), widgets, theme});
        QVERIFY2(drawn.code == 0, qPrintable(drawn.out));
        const QList<QPair<QString, QString>> folders = {
            {kSource + QStringLiteral("/src/widgets/icons"), widgets},
            {kSource + QStringLiteral("/packaging/icons"), theme}};
        for (const auto &[committed, fresh] : folders) {
            int compared = 0;
            QDirIterator it(fresh, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The committed twin keeps the path relative to the fresh folder. For example,
                // ".../theme/16x16/apps/qelvar.png" becomes committed + "/16x16/apps/qelvar.png";
                // a missing twin reads as empty bytes and fails the comparison.
                const QString twin = committed + path.mid(fresh.size());
                QVERIFY2(readBytes(twin) == readBytes(path), qPrintable(twin));
                ++compared;
            }
            // This stops a tool that wrote nothing from passing vacuously.
            QVERIFY(compared > 0);
        }
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            for (const char *icon :
                 {"apps/qelvar.png", "mimetypes/application-x-qelvar-book.png"}) {
                // %2 is used twice, so size 16 gives the folder "16x16"; a missing file loads as a
                // null image, whose size does not match.
                const QImage image(QStringLiteral("%1/packaging/icons/%2x%2/%3")
                                       .arg(kSource)
                                       .arg(size)
                                       .arg(QString::fromLatin1(icon)));
                QCOMPARE(image.size(), QSize(size, size));
                QVERIFY(image.hasAlphaChannel());
            }
        }
    }

    // The package's version is the project's; its change log must say what
    // that version brought.
    void changeLogStartsWithTheProjectsVersion()
    {
        const QString log = readText(kSource + QStringLiteral("/packaging/changelog"));
        // The first line is cut to its first two space-separated words, for example "qelvar (V)
        // ..." gives "qelvar (V)", which must equal the project's version.
        QCOMPARE(log.section(u'\n', 0, 0).section(u' ', 0, 1),
                 QStringLiteral("qelvar (%1)").arg(QStringLiteral(QELVAR_VERSION)));
        // This requires a sign-off line: a space, two dashes, a name, an address in angle
        // brackets, two spaces, then a three-letter weekday and a comma.
        QVERIFY(log.contains(QRegularExpression(QStringLiteral("\n -- .+ <.+@.+>  \\w{3}, "))));
    }

    // The manual page is the help text in roff: escaped, sections, tables.
    void manualPageComesFromTheHelpText()
    {
        const QString help = m_work.filePath(QStringLiteral("x.help"));
        QFile f(help);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("用法：x [--all] FILE\n"
                "处理账册的工具：检查，备份。\n"
                "第二行说明。\n"
                "\n"
                "命令：\n"
                "  a-b FILE      做一件事\n"
                "      .hidden  \\ 反斜线\n"
                "\n"
                ".点开头的段落\n");
        f.close();
        const QString page = m_work.filePath(QStringLiteral("x.1"));
        // The page tool takes the help file, the program name, its version and the output path.
        const Ran made = run(QStringLiteral(QELVAR_MANPAGE),
                             {help, QStringLiteral("x"), QStringLiteral("1.2"), page});
        QVERIFY2(made.code == 0, qPrintable(made.out));
        const QString roff = readText(page);
        // Expected results: the first line becomes SYNOPSIS; the second line, up to its full-width
        // colon, becomes NAME; breaks "\:" follow the punctuation; "命令：" becomes a section; the
        // indented block is kept unfilled with two leading spaces dropped; '-' becomes "\-" and a
        // backslash becomes "\e"; a paragraph starting with '.' gets "\&" so roff does not read it
        // as a request.
        for (const char *expected :
             {".TH X 1 \"\" \"x 1.2\" \"Qelvar\"\n", ".SH NAME\nx \\- 处理账册的工具\n",
              ".SH SYNOPSIS\nx [\\-\\-all] FILE\n",
              ".SH DESCRIPTION\n处理账册的工具：\\:检查，\\:备份。\\:\n第二行说明。\\:\n",
              ".SH 命令\n.PP\n.nf\na\\-b FILE      做一件事\n    .hidden  \\e 反斜线\n.fi\n",
              ".PP\n\\&.点开头的段落\n"})
            QVERIFY2(roff.contains(QString::fromUtf8(expected)), qPrintable(roff));

        // The installed pages were made the same way from the programs.
        const Ran cliPage = run(QStringLiteral("gzip"),
                                {QStringLiteral("-dc"), QStringLiteral(QELVAR_GENERATED) +
                                                            QStringLiteral("/qelvar-cli.1.gz")});
        QCOMPARE(cliPage.code, 0);
        QVERIFY(cliPage.out.contains(QStringLiteral(".SH NAME\nqelvar-cli \\- ")));
        // In C++ source "\\-" is the roff escape "\-", so the option's hyphens must be escaped in
        // the installed page.
        QVERIFY(cliPage.out.contains(QStringLiteral("book restore BACKUP DEST [\\-\\-replace]")));
    }
};

QTEST_MAIN(InstallDesktopTest)
#include "install_desktop.moc"
