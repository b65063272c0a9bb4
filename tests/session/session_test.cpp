/*
 * Tests Session's opening and closing sequence on a book prepared in SetUp. OpenDatabaseToWork
 * emits sysParamsLoaded, userRightsLoaded and opened in that order, loads parameters, rights and
 * the material and product lists, empties gJJBgp and raises the document counter. A failing
 * upgrade throws StoreError after rights are loaded and before the later steps. CloseDatabaseToEnd
 * clears every field and emits closed, and the static name checks come last.
 */
#include "../store/bookfixture.h"

#include "session/session.h"
#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/migrations.h"
#include "store/storeerror.h"

using namespace qelvar;

namespace {

class SessionTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // Materials are inserted M2 first, so the M1-first order of materials() comes from the
        // session rather than from insertion order.
        run(QStringLiteral(
            "INSERT INTO tCL(clCode, clName, unit, price) VALUES('M2', '里布', '米', 25000)"));
        run(QStringLiteral(
            "INSERT INTO tCL(clCode, clName, unit, price) VALUES('M1', '面料', '米', 123456)"));
        run(QStringLiteral("INSERT INTO tCP(cpCode, cpName) VALUES('P1', '衬衫')"));
        run(QStringLiteral(
            "INSERT INTO gJJBgp(ddCode, cpCode, gxCode, qty) VALUES('D1', 'P1', '1', 5)"));
        // A counter behind the documents already stored.
        run(QStringLiteral(
            "INSERT INTO dCLRK(sheetID, dateD, checkk) VALUES(125, '2026-01-02', 0)"));
        // The counter is set to 120, below the stored sheet 125, so opening must raise it to the
        // highest stored sheetID.
        run(QStringLiteral("UPDATE sysMaxID SET maxID=120 WHERE sheetName='CLRK'"));
        UserService(*book, true, HashCost::Minimum).AddUser(QStringLiteral("小王"));
        // The clerk may read only the tCL window.
        run(QStringLiteral("UPDATE sysRInfor SET iRead=1 WHERE useman='小王' AND iWin='tCL'"));
    }

    // Logs in the way the wizard does: connect, hand over the login.
    void login(const QString &user)
    {
        session.connectBook(path);
        session.setLogin(QStringLiteral("测试账册"), path, user);
        // Each signal appends a word, so the list records the order of the steps and where a
        // failure stopped them.
        QObject::connect(&session, &Session::sysParamsLoaded, [this] { steps << "params"; });
        QObject::connect(&session, &Session::userRightsLoaded, [this] { steps << "rights"; });
        QObject::connect(&session, &Session::opened, [this] { steps << "opened"; });
        QObject::connect(&session, &Session::closed, [this] { steps << "closed"; });
    }
    qint64 counter()
    {
        return count(QStringLiteral("SELECT maxID FROM sysMaxID WHERE sheetName='CLRK'"));
    }

    Session session;
    QStringList steps;
};

} // namespace

TEST_F(SessionTest, OpeningRunsEveryStepInOrder)
{
    login(QStringLiteral("管理员"));
    session.OpenDatabaseToWork();

    EXPECT_EQ(steps, (QStringList{"params", "rights", "opened"}));
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.BookIniFile, GetAppPath() + QStringLiteral("测试账册.ini"));
    EXPECT_TRUE(session.IsSuperUser);
    EXPECT_TRUE(session.IsLocalBook);
    EXPECT_EQ(session.FClsMaterial[1], QStringLiteral("类别二"));
    EXPECT_EQ(session.FClsProduct[2], QStringLiteral("类别三"));
    EXPECT_EQ(session.FUserComInfo, QStringLiteral("我的公司"));
    EXPECT_TRUE(session.rights.RightsGZB[Rights::GZBExport]);
    ASSERT_EQ(session.materials().size(), 2u);
    EXPECT_EQ(session.materials()[0].clCode, QStringLiteral("M1"));
    // The price comes back as the same raw integer that was stored.
    EXPECT_EQ(session.materials()[0].price.raw(), 123456);
    ASSERT_EQ(session.products().size(), 1u);
    EXPECT_EQ(session.products()[0].cpName, QStringLiteral("衬衫"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gJJBgp")), 0);
    // The counter is raised from 120 to 125, the highest stored CLRK sheet.
    EXPECT_EQ(counter(), 125);
}

TEST_F(SessionTest, OrdinaryUserGetsOnlyHisRights)
{
    login(QStringLiteral("小王"));
    session.OpenDatabaseToWork();
    EXPECT_FALSE(session.IsSuperUser);
    EXPECT_TRUE(session.rights.RightsInfo[InfoCL][Rights::InfoRead]);
    EXPECT_FALSE(session.rights.RightsInfo[InfoCK][Rights::InfoRead]);
    // The clerk's piece-work rows are all off, so it gets no piece-work rights.
    EXPECT_FALSE(session.rights.RightsJJB[Rights::JJBOpen]);
}

TEST_F(SessionTest, AFailingUpgradeStopsTheSequenceThere)
{
    // An old book whose stock list cannot be rebuilt.
    run(QStringLiteral("DELETE FROM sysRunRecords WHERE recName='upDBKCquery'"));
    // With its run record gone, the stock-query upgrade runs again on opening and fails because
    // the qUCLKC view is dropped.
    book->execScript({QStringLiteral("DROP VIEW qUCLKC")});
    login(QStringLiteral("管理员"));
    try {
        session.OpenDatabaseToWork();
        FAIL() << "the session opened on a book that cannot be upgraded";
    } catch (const StoreError &e) {
        // The message is the fixed upgrade-failure text.
        EXPECT_EQ(e.message(), UpgradeFailedMessage());
    }
    // Everything before the upgrade happened, the counter repair did not.
    EXPECT_EQ(steps, (QStringList{"params", "rights"}));
    EXPECT_TRUE(session.rights.RightsInfo[InfoCK][Rights::InfoRead]);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gJJBgp")), 0);
    // The counter stays at 120 because its repair comes after the upgrade.
    EXPECT_EQ(counter(), 120);
}

TEST_F(SessionTest, ClosingForgetsEverything)
{
    login(QStringLiteral("管理员"));
    session.OpenDatabaseToWork();
    session.CloseDatabaseToEnd();
    EXPECT_FALSE(session.isConnected());
    EXPECT_FALSE(session.isOpen());
    // Closing clears the login, the book paths, company info, categories, the super-user flag,
    // rights and the cached lists, and emits closed last.
    EXPECT_TRUE(session.LoginUser.isEmpty());
    EXPECT_TRUE(session.LoginBookFile.isEmpty());
    EXPECT_TRUE(session.BookIniFile.isEmpty());
    EXPECT_TRUE(session.FUserComInfo.isEmpty());
    EXPECT_TRUE(session.FClsMaterial[0].isEmpty());
    EXPECT_FALSE(session.IsSuperUser);
    EXPECT_FALSE(session.rights.RightsInfo[InfoCK][Rights::InfoRead]);
    EXPECT_FALSE(session.rights.RightsGZB[Rights::GZBOpen]);
    EXPECT_TRUE(session.materials().empty());
    EXPECT_EQ(steps.last(), QStringLiteral("closed"));
}

TEST(SessionNames, BuiltInUsersAndLocalBooks)
{
    EXPECT_TRUE(Session::IsSuperUserName(QStringLiteral("管理员")));
    EXPECT_TRUE(Session::IsSuperUserName(QStringLiteral("厂长")));
    EXPECT_FALSE(Session::IsSuperUserName(QStringLiteral("厂长 ")));
    EXPECT_TRUE(Session::IsLocalBookFile(QStringLiteral("/home/a/b.qbk")));
    // Both the backslash and the forward-slash network spellings count as non-local books.
    EXPECT_FALSE(Session::IsLocalBookFile(QStringLiteral("\\\\server\\s\\b.qbk")));
    EXPECT_FALSE(Session::IsLocalBookFile(QStringLiteral("//server/s/b.qbk")));
}
