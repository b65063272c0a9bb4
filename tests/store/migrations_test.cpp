#include "bookfixture.h"

#include "store/migrations.h"
#include "store/schema.h"
#include "store/storeerror.h"

using namespace qelvar;

namespace {

class UpgradeTest : public BookFixture {
protected:
    // Turns the fresh book back into the first layout: no deletion mark on
    // wage rows, the stock lists never rebuilt, no version recorded.
    void makeFirstLayout()
    {
        book->execScript({QStringLiteral("ALTER TABLE gGZB DROP COLUMN staffDeletedd")});
        run(QStringLiteral("DELETE FROM sysRunRecords WHERE recName IN ('upDBKCquery', 'schemaVersion')"));
    }
    qint64 changes() { return count(QStringLiteral("SELECT total_changes()")); }
};

} // namespace

TEST_F(UpgradeTest, CurrentBookIsLeftUntouched)
{
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    const qint64 before = changes();
    EXPECT_EQ(UpgradeBook(*book), 0);
    EXPECT_EQ(changes(), before);
}

TEST_F(UpgradeTest, FirstLayoutIsBroughtForwardOnce)
{
    makeFirstLayout();
    EXPECT_EQ(BookSchemaVersion(*book), 1);
    EXPECT_EQ(UpgradeBook(*book), 2);
    EXPECT_TRUE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeletedd"), *book));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysRunRecords WHERE recName='upDBKCquery'")), 1);
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    EXPECT_TRUE(TableExists(QStringLiteral("qUCLKC"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("qUCPKC"), *book));

    const qint64 before = changes();
    EXPECT_EQ(UpgradeBook(*book), 0);
    EXPECT_EQ(changes(), before);
}

TEST_F(UpgradeTest, FailureRollsEverythingBack)
{
    makeFirstLayout();
    book->execScript({QStringLiteral("DROP VIEW qUCLKC")});
    try {
        UpgradeBook(*book);
        FAIL() << "upgrade without qUCLKC succeeded";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("升级数据失败，请重新启动程序。"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysRunRecords")), 0);
    EXPECT_FALSE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeletedd"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("qUCPKC"), *book));
    EXPECT_EQ(BookSchemaVersion(*book), 1);
}

TEST_F(UpgradeTest, BookOfNewerProgramIsRefused)
{
    run(QStringLiteral("UPDATE sysRunRecords SET recValue=? WHERE recName='schemaVersion'"),
        {QString::number(schema::currentVersion() + 1)});
    book.reset();
    try {
        Book::open(path);
        FAIL() << "newer book opened";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("较新版本"))) << e.what();
    }
}
