/*
 * Checks the INI helpers on real files in a temporary folder. Lookups match section and key names
 * without regard to case, and the first match wins. Writes change only the affected line or
 * append, keeping the BOM, line endings, comments and order. Missing files give defaults, and
 * names or values that could not be read back are refused. The second half checks JoinPath and the
 * application-home folders, which are all derived from the QELVAR_HOME environment variable.
 */
#include "store/appfolders.h"
#include "store/inifile.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

using namespace qelvar;

namespace {

// EXPECT is used instead of ASSERT because gtest ASSERT macros only compile in functions returning
// void.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT here returns only from this helper. The calling test goes on, and its later checks fail.
void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

class IniFile : public testing::Test {
protected:
    // Each test gets its own QTemporaryDir, which is removed with the fixture.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(IniFile, MissingFileReadsDefaultsAndCreatesNothing)
{
    const QString file = path(QStringLiteral("nofolder/index.ini"));
    // The file and its folder are missing, so every read returns its default. The later delete and
    // erase must not create either of them.
    EXPECT_EQ(IniReadString(file, "DB", "IX1", "默认"), QStringLiteral("默认"));
    EXPECT_EQ(IniReadInteger(file, "Version", "BuildNo", -7), -7);
    EXPECT_TRUE(IniReadBool(file, "SHOWHELPINFO", "材料入库单", true));
    EXPECT_FALSE(IniReadBool(file, "SHOWHELPINFO", "材料入库单", false));
    EXPECT_TRUE(IniReadSectionKeys(file, "DB").isEmpty());
    IniDeleteKey(file, "DB", "IX1");
    IniEraseSection(file, "DB");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nofolder"))));
}

TEST_F(IniFile, RoundTripsChineseAndAwkwardValues)
{
    const QString file = path(QStringLiteral("sub/folder/服装厂.ini"));
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("IX20240105"), QStringLiteral("/账册/服装厂.qbk")},
        {QStringLiteral("材料入库单"), QStringLiteral("1")},
        {QStringLiteral("公式"), QStringLiteral("a=b=c")},
        {QStringLiteral("blanks"), QStringLiteral("  两边有空格  ")},
        {QStringLiteral("quoted"), QStringLiteral("\"引号\"")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("comment"), QStringLiteral("; not a comment")},
    };
    // The writes create both levels of folder. Values containing '=', outer spaces, quotes, a
    // leading ';' or nothing at all must read back exactly.
    for (const auto &[key, value] : entries)
        IniWriteString(file, QStringLiteral("设置"), key, value);
    for (const auto &[key, value] : entries)
        EXPECT_EQ(IniReadString(file, QStringLiteral("设置"), key, QStringLiteral("?")), value)
            << key.toStdString();

    // Stored as readable UTF-8, not escaped.
    const QString text = QString::fromUtf8(readBytes(file));
    // A new file has no BOM and uses LF endings, with keys in the order written. Only the first
    // three entries are checked byte for byte.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("[设置]\nIX20240105=/账册/服装厂.qbk\n材料入库单=1\n")))
        << text.toStdString();
}

TEST_F(IniFile, WriteKeepsEverythingElseInPlace)
{
    const QString file = path(QStringLiteral("index.ini"));
    writeBytes(file, "\xEF\xBB\xBF; 账册列表\r\n"
                     "[DB]\r\n"
                     "IX2=b.qbk\r\n"
                     "IX1=a.qbk\r\n"
                     "\r\n"
                     "; 版本\r\n"
                     "[Version]\r\n"
                     "BuildNo=70\r\n"
                     "[SHOWHELPINFO]\r\n"
                     "材料入库单=0\r\n");
    // The lower-case section and key match [Version]/BuildNo, so the value changes in place and
    // the original spelling is kept.
    IniWriteInteger(file, "version", "buildno", 71);
    // A new key goes right after the section's last key, before the blank line and comment. It
    // uses the file's CRLF ending.
    IniWriteString(file, "DB", "IX3", "c.qbk");
    // A section not yet in the file is appended at the end.
    IniWriteBool(file, "RUN", "flag", true);
    EXPECT_EQ(readBytes(file), QByteArray("\xEF\xBB\xBF; 账册列表\r\n"
                                          "[DB]\r\n"
                                          "IX2=b.qbk\r\n"
                                          "IX1=a.qbk\r\n"
                                          "IX3=c.qbk\r\n"
                                          "\r\n"
                                          "; 版本\r\n"
                                          "[Version]\r\n"
                                          "BuildNo=71\r\n"
                                          "[SHOWHELPINFO]\r\n"
                                          "材料入库单=0\r\n"
                                          "[RUN]\r\n"
                                          "flag=1\r\n"));
    // Keys come back in file order, with the stored spelling.
    EXPECT_EQ(IniReadSectionKeys(file, "db"), (QStringList{"IX2", "IX1", "IX3"}));
    EXPECT_FALSE(IniReadBool(file, "showhelpinfo", "材料入库单", true));
}

TEST_F(IniFile, LookupIgnoresCaseAndTakesTheFirstOccurrence)
{
    const QString file = path(QStringLiteral("case.ini"));
    writeBytes(file, "Orphan=before any section\n"
                     "[Server]\n"
                     "  Svr = 192.168.1.5 \n"
                     "svr=second copy\n"
                     ";usr=commented out\n"
                     "[server]\n"
                     "usr=other section\n");
    // The first "Svr" wins, with blanks around both key and value trimmed.
    EXPECT_EQ(IniReadString(file, "SERVER", "SVR", ""), QStringLiteral("192.168.1.5"));
    // Only the first of the sections named "server" in any case is searched, so "usr" in the later
    // [server] is missed.
    EXPECT_EQ(IniReadString(file, "Server", "usr", "none"), QStringLiteral("none"));
    // A key above every section header can't be reached, not even with an empty section name.
    EXPECT_EQ(IniReadString(file, "", "Orphan", "none"), QStringLiteral("none"));
    // The later "svr" differs only in case, so it isn't listed a second time.
    EXPECT_EQ(IniReadSectionKeys(file, "server"), QStringList{"Svr"});
}

struct NumberCase {
    const char *stored;
    int integer; // read with default -1
    bool flag;   // read with default true
};

// An integer must be a whole number in int range, optionally signed and blank-trimmed; anything
// else gives the default. The flag follows the integer: 0 is false and any other number is true,
// and "-5" counts as true. Unreadable text, including "true", gives the default.
TEST_F(IniFile, IntegersAndBooleansFallBackWhenUnreadable)
{
    const std::vector<NumberCase> cases{
        {"1", 1, true},     {"0", 0, false},           {"-5", -5, true},  {" 42 ", 42, true},
        {"+3", 3, true},    {"abc", -1, true},         {"1.5", -1, true}, {"", -1, true},
        {"true", -1, true}, {"99999999999", -1, true},
    };
    const QString file = path(QStringLiteral("numbers.ini"));
    QByteArray content("[N]\n");
    for (int i = 0; i < int(cases.size()); ++i)
        content += "k" + QByteArray::number(i) + "=" + cases[i].stored + "\n";
    writeBytes(file, content);
    for (int i = 0; i < int(cases.size()); ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        EXPECT_EQ(IniReadInteger(file, "N", key, -1), cases[i].integer)
            << '"' << cases[i].stored << '"';
        EXPECT_EQ(IniReadBool(file, "N", key, true), cases[i].flag)
            << '"' << cases[i].stored << '"';
    }
    // k1 stores 0, so the result is false whatever the default. A missing key returns the default.
    EXPECT_FALSE(IniReadBool(file, "N", "k1", true));
    EXPECT_FALSE(IniReadBool(file, "N", "abc-missing", false));

    const QString written = path(QStringLiteral("written.ini"));
    IniWriteBool(written, "B", "yes", true);
    IniWriteBool(written, "B", "no", false);
    IniWriteInteger(written, "B", "width", -120);
    // Booleans are written as 1 and 0.
    EXPECT_EQ(readBytes(written), QByteArray("[B]\nyes=1\nno=0\nwidth=-120\n"));
}

TEST_F(IniFile, DeleteKeyAndEraseSection)
{
    const QString file = path(QStringLiteral("book.ini"));
    writeBytes(file, "[A]\n"
                     "x=1\n"
                     "y=2\n"
                     "X=dup\n"
                     "[B]\n"
                     "; about B\n"
                     "z=3\n"
                     "[C]\n"
                     "w=4\n"
                     "[b]\n"
                     "again=5\n");
    // Every key matching "x" in any case goes, so "X=dup" is removed too.
    IniDeleteKey(file, "a", "x");
    // Every section named "B" in any case goes, together with its comment lines.
    IniEraseSection(file, "B");
    EXPECT_EQ(readBytes(file), QByteArray("[A]\ny=2\n[C]\nw=4\n"));
    IniDeleteKey(file, "C", "missing");
    IniEraseSection(file, "missing");
    // A missing key or section leaves the file byte for byte as it was.
    EXPECT_EQ(readBytes(file), QByteArray("[A]\ny=2\n[C]\nw=4\n"));
}

TEST_F(IniFile, RefusesWhatCouldNotBeReadBack)
{
    const QString file = path(QStringLiteral("bad.ini"));
    // Each case is a key containing '=', an empty key, a section name with ']' or a value with a
    // line break. Each would read back differently, so it is refused before any file is written.
    EXPECT_THROW(IniWriteString(file, "S", "a=b", "1"), StoreError);
    EXPECT_THROW(IniWriteString(file, "S", "", "1"), StoreError);
    EXPECT_THROW(IniWriteString(file, "S]", "k", "1"), StoreError);
    EXPECT_THROW(IniWriteString(file, "S", "k", "two\nlines"), StoreError);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(IniFile, WriteIntoUnusableFolderThrows)
{
    const QString blocker = path(QStringLiteral("blocker"));
    writeBytes(blocker, "a file, not a folder");
    // The folder part is a regular file. The write throws and leaves that file's contents alone.
    EXPECT_THROW(IniWriteString(blocker + QStringLiteral("/x.ini"), "S", "k", "v"), StoreError);
    EXPECT_EQ(readBytes(blocker), QByteArray("a file, not a folder"));
}

// ---- folders of the application home ---------------------------------------

struct JoinCase {
    const char *folder;
    const char *name;
    const char *expected;
};

class IniJoinPath : public testing::TestWithParam<JoinCase> {};

TEST_P(IniJoinPath, PutsOneSeparatorBetween)
{
    const JoinCase &c = GetParam();
    // A separator is added only when the folder doesn't already end in '/' or '\\'. An empty
    // folder gives the name alone.
    EXPECT_EQ(JoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)).toStdString(),
              c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ini, IniJoinPath, testing::Values(
    JoinCase{"a/", "b", "a/b"},
    JoinCase{"a", "b", "a/b"},
    JoinCase{"/srv/账册", "服装厂.qbk", "/srv/账册/服装厂.qbk"},
    JoinCase{"C:\\a\\", "b", "C:\\a\\b"},
    JoinCase{"/", "b", "/b"},
    JoinCase{"", "b", "b"}));
// clang-format on

// Points QELVAR_HOME elsewhere for one test and puts it back afterwards.
class IniAppHome : public testing::Test {
protected:
    // The old value is saved here and put back in TearDown, so the qputenv calls in the tests
    // don't leak into later tests.
    void SetUp() override
    {
        m_hadHome = qEnvironmentVariableIsSet("QELVAR_HOME");
        m_oldHome = qgetenv("QELVAR_HOME");
    }
    void TearDown() override
    {
        if (m_hadHome)
            qputenv("QELVAR_HOME", m_oldHome);
        else
            qunsetenv("QELVAR_HOME");
    }
    bool m_hadHome = false;
    QByteArray m_oldHome;
    QTemporaryDir m_dir;
};

TEST_F(IniAppHome, FoldersLiveUnderTheHome)
{
    const QString home = m_dir.filePath(QStringLiteral("家"));
    qputenv("QELVAR_HOME", home.toUtf8());
    // Every folder path ends in '/', and the file paths sit directly under the home.
    EXPECT_EQ(GetAppPath(), home + u'/');
    EXPECT_EQ(GetDataPath(), home + QStringLiteral("/data/"));
    EXPECT_EQ(GetBakPath(), home + QStringLiteral("/bak/"));
    EXPECT_EQ(GetTmpPath(), home + QStringLiteral("/tmpuse/"));
    EXPECT_EQ(GetNetPath(), home + QStringLiteral("/net/"));
    EXPECT_EQ(GetIndexIniFile(), home + QStringLiteral("/index.ini"));
    EXPECT_EQ(GetErrLogFile(), home + QStringLiteral("/Errlog.txt"));
    EXPECT_EQ(BookIniFile(QStringLiteral("服装厂")), home + QStringLiteral("/服装厂.ini"));

    // A trailing slash in the variable is not doubled.
    qputenv("QELVAR_HOME", (home + u'/').toUtf8());
    EXPECT_EQ(GetAppPath(), home + u'/');

    // Creates data, bak, tmpuse and net under the home. The second call meets existing folders
    // without error.
    EnsureAppFolders();
    for (const QString &folder : {GetDataPath(), GetBakPath(), GetTmpPath(), GetNetPath()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EnsureAppFolders(); // again: nothing to do, no error
}

TEST_F(IniAppHome, EmptyVariableMeansTheUserDataFolder)
{
    // An empty value falls back to an absolute per-user folder ending in "/qelvar/".
    qputenv("QELVAR_HOME", QByteArray());
    EXPECT_TRUE(GetAppPath().endsWith(QStringLiteral("/qelvar/"))) << GetAppPath().toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(GetAppPath()));
}

TEST_F(IniAppHome, UnusableHomeThrows)
{
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, "x");
    qputenv("QELVAR_HOME", blocker.toUtf8());
    // The home is a regular file, so its folders can't be created and StoreError is thrown.
    EXPECT_THROW(EnsureAppFolders(), StoreError);
}

} // namespace
