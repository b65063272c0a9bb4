/*
 * Exercises the book-file helpers: creation and name reading, the consistency check, copying and
 * compaction, all on the fixture's fresh book. The fixture class adds warehouse rows in one
 * transaction, reopens a file to confirm its integrity and row count, and can plant a folder under
 * the temp path to block a compaction work file. TearDown clears the two temp names compaction
 * uses. The compaction-outcome test also calls it before each case, so leftovers from an earlier
 * case do not decide the next result.
 */
#include "bookfixture.h"

#include "store/appfolders.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>

using namespace qelvar;

namespace {

class BookFilesTest : public BookFixture {
protected:
    // All n inserts share one transaction, so they land in a single commit.
    void addWarehouses(int n)
    {
        Transaction tx(*book);
        for (int i = 0; i < n; ++i)
            run(QStringLiteral("INSERT INTO tCK(ckCode, ckName) VALUES(?, ?)"),
                {QStringLiteral("W%1").arg(i), QStringLiteral("仓库%1").arg(i)});
        tx.commit();
    }
    // The book at `file` opens, passes the integrity check and holds n warehouses.
    void expectSoundBook(const QString &file, int n)
    {
        auto b = Book::open(file);
        EXPECT_EQ(b->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM tCK")).toInt(), n);
    }
    // A non-empty folder under this name keeps a file from being created there, which is how a
    // blocked safety copy is produced.
    void blockWithFolder(const QString &name)
    {
        QDir().mkpath(JoinPath(GetTmpPath(), name) + QStringLiteral("/inside"));
    }
    void TearDown() override
    {
        // Either a folder or a file may sit under each name, so both removals are tried.
        for (const char *name : {"TmpVKSCbak.vkt", "TmpVKSCcomp.vkt"}) {
            const QString file = JoinPath(GetTmpPath(), QString::fromLatin1(name));
            QDir(file).removeRecursively();
            QFile::remove(file);
        }
    }
};

} // namespace

TEST_F(BookFilesTest, NewBookKnowsItsNameAndPassesTheCheck)
{
    EXPECT_EQ(ReadBookName(path), QStringLiteral("测试账册"));
    EXPECT_TRUE(CheckBookFile(path).isEmpty()) << CheckBookFile(path).join(QLatin1Char('\n')).toStdString();
    // Creating over an existing book must throw and leave its stored name untouched. A blank name
    // must throw without leaving any file behind.
    EXPECT_THROW(CreateBookFile(path, QStringLiteral("另一个")), StoreError);
    EXPECT_EQ(ReadBookName(path), QStringLiteral("测试账册"));
    EXPECT_THROW(CreateBookFile(dir.filePath(QStringLiteral("x.qbk")), QStringLiteral("  ")), StoreError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.qbk"))));
}

TEST_F(BookFilesTest, CheckFindsLaggingCountersAndMissingViews)
{
    // A sheet row inserted directly into dCPJH, plus a dropped view, must give exactly two
    // findings, one naming CPJH and one naming qJJB.
    run(QStringLiteral("INSERT INTO dCPJH(sheetID, dateD, checkk) VALUES(5, '2026-01-01', 0)"));
    book->execScript({QStringLiteral("DROP VIEW qJJB")});
    const QStringList findings = CheckBookFile(path);
    EXPECT_EQ(findings.size(), 2) << findings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(findings.join(QLatin1Char('\n')).contains(QStringLiteral("CPJH")));
    EXPECT_TRUE(findings.join(QLatin1Char('\n')).contains(QStringLiteral("qJJB")));
}

TEST_F(BookFilesTest, BackupHoldsWhatWasJustSaved)
{
    addWarehouses(3); // still in the write-ahead log while the book is open
    const QString copy = dir.filePath(QStringLiteral("copy.qbk"));
    // The copy is taken while the fixture's connection is still open. It must still hold the three
    // committed rows, including those only in the write-ahead log.
    CopyBookFile(path, copy);
    expectSoundBook(copy, 3);
    CopyBookFile(path, copy); // replaces an earlier copy
    expectSoundBook(copy, 3);
}

TEST_F(BookFilesTest, CompactionOutcomesNeverLoseTheBook)
{
    addWarehouses(200);
    // Deleting all but W1 of the 200 rows leaves free pages to reclaim. Closing the fixture's
    // connection means only the planted writer, when a case has one, holds the book.
    run(QStringLiteral("DELETE FROM tCK WHERE ckCode<>'W1'"));
    book.reset();

    struct Case {
        const char *blocker; // a folder in the way of the safety copy, or none
        bool writerHoldsTheBook; // another program's write outlasts the wait
        int expected;
    };
    // Each case expects one result code: a blocked safety copy, a writer whose open transaction
    // outlasts the shortened busy wait, and an unhindered run.
    const Case cases[] = {{"TmpVKSCbak.vkt", false, CompactNoSafetyCopy},
                          {nullptr, true, CompactOthersOpen},
                          {nullptr, false, CompactDone}};
    for (const Case &c : cases) {
        TearDown();
        if (c.blocker)
            blockWithFolder(QString::fromLatin1(c.blocker));
        std::unique_ptr<Book> writer;
        std::unique_ptr<Transaction> write;
        if (c.writerHoldsTheBook) {
            writer = Book::open(path);
            // The writer's transaction stays open across CompactWithBackup. QELVAR_BUSY_TIMEOUT_MS
            // is set to 200 so that compaction gives up quickly instead of waiting on it.
            write = std::make_unique<Transaction>(*writer);
            writer->exec(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('W2')"));
            qputenv("QELVAR_BUSY_TIMEOUT_MS", "200");
        }
        EXPECT_EQ(CompactWithBackup(path), c.expected) << (c.blocker ? c.blocker : "none");
        // After clearing the variable, the Transaction is destroyed without commit, so W2 is
        // rolled back. The book then holds only W1 whatever the outcome.
        qunsetenv("QELVAR_BUSY_TIMEOUT_MS");
        write.reset();
        writer.reset();
        expectSoundBook(path, 1);
    }
    // A successful run leaves its safety copy behind.
    expectSoundBook(JoinPath(GetTmpPath(), QStringLiteral("TmpVKSCbak.vkt")), 1);
}

TEST_F(BookFilesTest, CompactionShrinksTheFile)
{
    // Inserting and then deleting 3000 rows leaves enough free pages that compaction shrinks the
    // file measurably.
    addWarehouses(3000);
    run(QStringLiteral("DELETE FROM tCK"));
    book.reset();
    const qint64 before = QFileInfo(path).size();
    EXPECT_EQ(CompactClosedBook(path), CompactDone);
    EXPECT_LT(QFileInfo(path).size(), before);
    expectSoundBook(path, 0);
}

TEST_F(BookFilesTest, CompactionWaitsForOtherSessions)
{
    addWarehouses(2);
    // `book` stays open: another session.
    EXPECT_EQ(CompactClosedBook(path), CompactOthersOpen);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 2);
    run(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('LATE')"));
    book.reset();
    EXPECT_EQ(CompactClosedBook(path), CompactDone);
    expectSoundBook(path, 3);
}
