/*
 * Tests the list of recently used books kept in one section of an ini file. Each entry is a key
 * starting with IX, whose value is the book name, a bar and the enciphered path. LoadBookList
 * returns entries newest first and deletes invalid entries and any beyond six. RegisterBook adds a
 * key only for a readable book file that is not yet listed, and UnregisterBook removes an entry
 * only when both name and path match. The cipher and DisplayText are static and are tested without
 * a list.
 */
#include "session/booklist.h"
#include "store/bookfiles.h"
#include "store/inifile.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvar;

namespace {

const QString kSection = QStringLiteral("DB");

class BookListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary directory, so the ini file starts absent and keys()
        // starts empty.
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("index.ini"));
    }
    QString makeBook(const QString &file, const QString &name)
    {
        const QString path = dir.filePath(file);
        // Creates a real book file carrying the given name, which RegisterBook reads when listing
        // the book.
        CreateBookFile(path, name);
        return path;
    }
    // An entry written the way the list writes them, under a chosen key.
    void writeEntry(const QString &key, const QString &name, const QString &path)
    {
        IniWriteString(ini, kSection, key, name + u'|' + BookList::EncipherPath(path));
    }
    QStringList keys() const { return IniReadSectionKeys(ini, kSection); }

    QTemporaryDir dir;
    QString ini;
};

QStringList names(const std::vector<BookEntry> &entries)
{
    QStringList out;
    for (const BookEntry &e : entries)
        out << e.name;
    return out;
}

} // namespace

// Each parameter is a path that must survive enciphering unchanged: one containing the bar used as
// the entry separator, a network path, a single character and a repeated substring.
class CipherTest : public ::testing::TestWithParam<const char *> {};

TEST_P(CipherTest, PathComesBackAndIsNotReadable)
{
    const QString path = QString::fromUtf8(GetParam());
    const QString text = BookList::EncipherPath(path);
    // The enciphered text must not hold the bar, because entries are split at it, and must not
    // show the path's plain words.
    EXPECT_FALSE(text.contains(u'|'));
    EXPECT_FALSE(text.contains(QStringLiteral("data")));
    EXPECT_EQ(BookList::DecipherPath(text), path);
}

INSTANTIATE_TEST_SUITE_P(Paths, CipherTest,
                         ::testing::Values("/home/user/data/demo.qbk", "/账册/二〇二六 年|备份.qbk",
                                           "\\\\server\\share\\book.qbk", "a",
                                           "dataaaaaaaaaaaaaa"));

TEST(CipherTest, TextsItDidNotMakeAreRefused)
{
    // Each of these texts, the empty one included, yields no value rather than a wrong path.
    for (const char *bad : {"", "ABC", "XYZ1", "zz", "12 34"})
        EXPECT_FALSE(BookList::DecipherPath(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST_F(BookListTest, KeepsTheSixNewestAndDeletesTheRest)
{
    // Seven entries whose keys differ only in the day; day 7 is the newest, and day 1 is the one
    // beyond six.
    for (int i = 1; i <= 7; ++i)
        writeEntry(QStringLiteral("IX2026-01-0%1 8:00:00").arg(i), QStringLiteral("账册%1").arg(i),
                   QStringLiteral("/books/b%1.qbk").arg(i));
    BookList list(ini);
    const std::vector<BookEntry> books = list.LoadBookList();
    // The six newest come back newest first, and the oldest key is removed from the file rather
    // than just skipped.
    EXPECT_EQ(names(books), (QStringList{"账册7", "账册6", "账册5", "账册4", "账册3", "账册2"}));
    EXPECT_EQ(books.front().path, QStringLiteral("/books/b7.qbk"));
    EXPECT_FALSE(keys().contains(QStringLiteral("IX2026-01-01 8:00:00")));
    EXPECT_EQ(keys().size(), 6);
}

TEST_F(BookListTest, InvalidEntriesAreDeletedAndDoNotCount)
{
    // Only this entry is valid. The others have a short cipher text, no bar, an empty name, or
    // text the cipher did not make, and each is deleted from the file.
    writeEntry(QStringLiteral("IXa"), QStringLiteral("好"), QStringLiteral("/books/good.qbk"));
    IniWriteString(ini, kSection, QStringLiteral("IXshort"), QStringLiteral("名|ABCDEF"));
    IniWriteString(ini, kSection, QStringLiteral("IXnobar"), QStringLiteral("name without a bar"));
    IniWriteString(ini, kSection, QStringLiteral("IXbarfirst"),
                   u'|' + BookList::EncipherPath(QStringLiteral("/books/x.qbk")));
    IniWriteString(ini, kSection, QStringLiteral("IXgarbled"),
                   QStringLiteral("name|not hex at all"));
    BookList list(ini);
    EXPECT_EQ(names(list.LoadBookList()), QStringList{QStringLiteral("好")});
    EXPECT_EQ(keys(), QStringList{QStringLiteral("IXa")});
}

TEST_F(BookListTest, RegisteringAListedBookWritesNoSecondKey)
{
    const QString path = makeBook(QStringLiteral("a.qbk"), QStringLiteral("甲厂"));
    BookList list(ini);
    EXPECT_EQ(list.RegisterBook(path), BookList::Registered::Added);
    // The second call with the same path finds the listed entry and writes nothing.
    EXPECT_EQ(list.RegisterBook(path), BookList::Registered::AlreadyListed);
    // The same file reached by another spelling of its path is the same book.
    EXPECT_EQ(list.RegisterBook(dir.path() + QStringLiteral("/./a.qbk")),
              BookList::Registered::AlreadyListed);
    // Three registrations of one file leave a single key.
    ASSERT_EQ(keys().size(), 1);
    EXPECT_TRUE(keys().first().startsWith(QStringLiteral("IX")));

    const QString other = makeBook(QStringLiteral("b.qbk"), QStringLiteral("乙厂"));
    EXPECT_EQ(list.RegisterBook(other), BookList::Registered::Added);
    const std::vector<BookEntry> books = list.LoadBookList();
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(books[0].name, QStringLiteral("乙厂")); // newest first
    // Paths are stored in absolute form, so the listed path equals QFileInfo's absolute path of
    // the registered file.
    EXPECT_EQ(books[0].path, QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(books[1].name, QStringLiteral("甲厂"));
}

TEST_F(BookListTest, AFileThatIsNoBookIsNotListed)
{
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a book at all");
    text.close();
    BookList list(ini);
    // Both a plain text file and an absent file raise StoreError, and neither leaves a key behind.
    EXPECT_THROW(list.RegisterBook(text.fileName()), StoreError);
    EXPECT_THROW(list.RegisterBook(dir.filePath(QStringLiteral("missing.qbk"))), StoreError);
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(BookListTest, AMissingBookIsRemovedByNameAndPath)
{
    const QString kept = makeBook(QStringLiteral("kept.qbk"), QStringLiteral("留下"));
    const QString gone = makeBook(QStringLiteral("gone.qbk"), QStringLiteral("删掉"));
    BookList list(ini);
    list.RegisterBook(kept);
    list.RegisterBook(gone);
    ASSERT_TRUE(QFile::remove(gone));

    // The name belongs to the other entry, so nothing is removed even though the path matches the
    // gone book.
    EXPECT_FALSE(list.UnregisterBook(QStringLiteral("留下"), gone));
    // Name and absolute path both match, so this entry goes and the existing book stays listed.
    EXPECT_TRUE(list.UnregisterBook(QStringLiteral("删掉"), QFileInfo(gone).absoluteFilePath()));
    EXPECT_EQ(names(list.LoadBookList()), QStringList{QStringLiteral("留下")});
    EXPECT_EQ(keys().size(), 1);
}

TEST(BookListDisplay, NetworkBooksShowTheirNameOnly)
{
    // The braces build a BookEntry whose first member is left default. A local path is shown after
    // the name in full-width brackets, while a path starting with two backslashes shows the name
    // alone.
    EXPECT_EQ(BookList::DisplayText({{}, QStringLiteral("甲"), QStringLiteral("/d/a.qbk")}),
              QStringLiteral("甲（/d/a.qbk）"));
    EXPECT_EQ(
        BookList::DisplayText({{}, QStringLiteral("乙"), QStringLiteral("\\\\srv\\s\\b.qbk")}),
        QStringLiteral("乙"));
}
