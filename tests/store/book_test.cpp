/*
 * Checks the basic behaviour of an open book through the shared fixture, which creates a fresh
 * book file for each test and keeps one connection open in `book`. The tests cover table and field
 * lookups, bound parameters, duplicate-key errors, rollback on exception, session counting across
 * connections and stale session rows, and refusal of files that are not books. Session counts
 * start at 1 because the fixture's own connection is already registered.
 */
#include "bookfixture.h"

#include "store/sessionregistry.h"
#include "store/storeerror.h"

#include <QFile>

using namespace qelvar;

using BookTest = BookFixture;

// Existing tables and views are found whatever the case of the name. A field name differing from
// the stored one by a letter is not found.
TEST_F(BookTest, HelpersIgnoreCaseAndSeeViews)
{
    EXPECT_TRUE(TableExists(QStringLiteral("tck"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("QUCLKC"), *book)); // views count as tables
    EXPECT_FALSE(TableExists(QStringLiteral("tNothing"), *book));
    EXPECT_TRUE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("STAFFDELETEDD"), *book));
    EXPECT_FALSE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeleted"), *book));
    EXPECT_TRUE(RecordExists(QStringLiteral("SELECT 1 FROM sysTovakUsers WHERE useman=?"), *book,
                             {QStringLiteral("管理员")}));
    // The quote-laden value goes in as a bind, so it is compared as plain text and matches no
    // user.
    EXPECT_FALSE(RecordExists(QStringLiteral("SELECT 1 FROM sysTovakUsers WHERE useman=?"), *book,
                              {QStringLiteral("x' OR '1'='1")}));
}

TEST_F(BookTest, BoundTextIsNeverSql)
{
    const QString nasty = QStringLiteral("O'Brien'); DROP TABLE tCK; --");
    run(QStringLiteral("INSERT INTO tCK(ckCode, ckName) VALUES(?, ?)"), {QStringLiteral("A"), nasty});
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT ckName FROM tCK WHERE ckCode='A'")).toString(), nasty);
    // The table is still there, which shows the DROP inside the stored value never ran.
    EXPECT_TRUE(TableExists(QStringLiteral("tCK"), *book));
}

TEST_F(BookTest, DuplicateCodeIsReportedAsDuplicate)
{
    run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES(?)"), {QStringLiteral("A")});
    // The second insert of the same code must throw DuplicateKeyError, whose message carries the
    // expected wording. Reaching FAIL means the code was accepted twice.
    try {
        run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES(?)"), {QStringLiteral("A")});
        FAIL() << "duplicate accepted";
    } catch (const DuplicateKeyError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("重复")));
    }
}

TEST_F(BookTest, TransactionRollsBackWhenLeftByException)
{
    // The second insert throws before commit, so the Transaction destructor runs during unwinding
    // and must roll back the first insert as well, leaving zero rows.
    try {
        Transaction tx(*book);
        run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES(?)"), {QStringLiteral("A")});
        run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES(?)"), {QStringLiteral("A")});
        tx.commit();
    } catch (const StoreError &) {
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 0);

    {
        // A transaction that is committed keeps its row after its scope ends.
        Transaction tx(*book);
        run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES(?)"), {QStringLiteral("B")});
        tx.commit();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 1);
}

TEST_F(BookTest, SessionRegistryCountsLiveSessionsOnly)
{
    EXPECT_EQ(CountBookUsers(*book), 1);
    {
        // A second connection to the same file registers its own session, and destroying it at the
        // end of the scope removes that session again.
        auto second = Book::open(path);
        EXPECT_EQ(CountBookUsers(*book), 2);
    }
    EXPECT_EQ(CountBookUsers(*book), 1);

    // A process of this machine that died without leaving, and another
    // machine that has not been heard of for an hour, are not counted; a
    // machine that beat a moment ago is.
    const QString insert = QStringLiteral(
        "INSERT INTO sysSessions(host, bootId, pid, userName, program, openedAt, beatAt) "
        "VALUES(?, ?, ?, 'x', 'x', ?, ?)");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString old =
        QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Rows go straight into sysSessions. The first has this host and boot but a process number
    // that is not running, the second is a remote host last heard an hour ago, and the third,
    // added later, a remote host heard now; only the third should be counted.
    run(insert, {SessionRegistry::hostName(), SessionRegistry::bootId(), 999999999, old, old});
    run(insert, {QStringLiteral("far-away-pc"), QStringLiteral("b"), 12, old, old});
    EXPECT_EQ(CountBookUsers(*book), 1);
    run(insert, {QStringLiteral("near-pc"), QStringLiteral("b"), 12, now, now});
    EXPECT_EQ(CountBookUsers(*book), 2);
    // The dead local entry was tidied away.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysSessions WHERE pid=999999999")), 0);
}

TEST(BookOpen, RefusesWhatIsNotABook)
{
    // Plain text, a missing path, a folder, and an SQLite file without the book's tables must all
    // raise NotABookError.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();
    EXPECT_THROW(Book::open(text), NotABookError);
    EXPECT_THROW(Book::open(dir.filePath(QStringLiteral("missing.qbk"))), NotABookError);
    EXPECT_THROW(Book::open(dir.path()), NotABookError);
    // An SQLite file without the book's tables is refused as well.
    {
        // The inner scope closes the new database before the file is reopened as a book.
        auto other = Book::openNewFile(dir.filePath(QStringLiteral("other.db")));
        other->execScript({QStringLiteral("CREATE TABLE t(x)")});
    }
    EXPECT_THROW(Book::open(dir.filePath(QStringLiteral("other.db"))), NotABookError);
}
