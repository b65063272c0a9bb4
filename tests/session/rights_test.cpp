/*
 * Tests how Rights loads a user's permissions from the book. Info, sheet and query flags come from
 * per-window rows matched by key ignoring case, with NULL read as false. Piece-work and wage
 * rights are read from rows only when the user's rows form a complete family. Where no row
 * applies, built-in users get every flag and other users none. requireSheet and requireJJB turn a
 * denied flag into a RightsError with a readable message.
 */
#include "../store/bookfixture.h"

#include "session/rights.h"
#include "session/userservice.h"
#include "store/schema.h"

using namespace qelvar;

namespace {

const QString kClerk = QStringLiteral("小王");

class RightsTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // Adding the clerk gives it rows that start with every flag off, which later tests update.
        UserService(*book, true, HashCost::Minimum).AddUser(kClerk);
    }
    Rights load(const QString &user)
    {
        Rights r;
        // Whether the user is built in is decided by UserService from the exact name.
        r.load(*book, user, UserService::IsBuiltInUser(user));
        return r;
    }
};

// True only when every flag of every info window equals v.
bool allInfo(const Rights &r, bool v)
{
    for (const auto &row : r.RightsInfo)
        for (bool f : row)
            if (f != v)
                return false;
    return true;
}

// Checks that the info, sheet, query, piece-work and wage flags all equal v, stopping at the first
// mismatch.
bool everything(const Rights &r, bool v)
{
    if (!allInfo(r, v))
        return false;
    for (const auto &row : r.RightsSheet)
        for (bool f : row)
            if (f != v)
                return false;
    for (const auto &row : r.RightsQuery)
        for (bool f : row)
            if (f != v)
                return false;
    for (bool f : r.RightsJJB)
        if (f != v)
            return false;
    for (bool f : r.RightsGZB)
        if (f != v)
            return false;
    return true;
}

} // namespace

TEST_F(RightsTest, BuiltInUsersWithoutRowsGetEverything)
{
    EXPECT_TRUE(everything(load(QStringLiteral("管理员")), true));
    EXPECT_TRUE(everything(load(QStringLiteral("厂长")), true));
    // Only the exact spelling is built in.
    run(QStringLiteral("INSERT INTO sysTovakUsers(useman) VALUES('管理员 ')"));
    // The trailing space makes a different, ordinary user with no rows, so every flag is off.
    EXPECT_TRUE(everything(load(QStringLiteral("管理员 ")), false));
}

TEST_F(RightsTest, NewUserHasNothingAndUserWithoutRowsHasNothing)
{
    EXPECT_TRUE(everything(load(kClerk), false));
    run(QStringLiteral("INSERT INTO sysTovakUsers(useman) VALUES('bare')"));
    EXPECT_TRUE(everything(load(QStringLiteral("bare")), false));
}

TEST_F(RightsTest, RowsAreMatchedByKeyIgnoringCaseAndNullReadsFalse)
{
    // The key is rewritten to upper-case TCK and still matches the window tCK, granting read and
    // export.
    run(QStringLiteral(
            "UPDATE sysRInfor SET iWin='TCK', iRead=1, iExport=1 WHERE useman=? AND iWin='tCK'"),
        {kClerk});
    // iRead set to NULL reads as false, so only add is granted for tYG.
    run(QStringLiteral("UPDATE sysRInfor SET iRead=NULL, iAdd=1 WHERE useman=? AND iWin='tYG'"),
        {kClerk});
    run(QStringLiteral("UPDATE sysRSheet SET sCheck=1 WHERE useman=? AND sWin='dHKSQ'"), {kClerk});
    run(QStringLiteral("UPDATE sysRQuery SET qExe=1, qExport=1 WHERE useman=? AND qWin='dHKZF'"),
        {kClerk});

    const Rights r = load(kClerk);
    using A = std::array<bool, Rights::InfoFlagCount>;
    // The first and last of the five info flags are read and export, as set on the TCK row.
    EXPECT_EQ(r.RightsInfo[InfoCK], (A{true, false, false, false, true}));
    EXPECT_EQ(r.RightsInfo[InfoYG], (A{false, true, false, false, false}));
    // The tCS row was left untouched, so all its flags stay off.
    EXPECT_EQ(r.RightsInfo[InfoCS], (A{}));
    EXPECT_TRUE(r.RightsSheet[SheetHKSQ][Rights::SheetCheck]);
    EXPECT_FALSE(r.RightsSheet[SheetHKZF][Rights::SheetCheck]);
    // The payment summary shares its key with the payment document.
    EXPECT_TRUE(r.RightsQuery[QueryHKZF][Rights::QueryExe]);
    EXPECT_FALSE(r.RightsQuery[QueryHKZF][Rights::QueryPrint]);
    EXPECT_TRUE(r.RightsQuery[QueryHKZF][Rights::QueryExport]);
    EXPECT_FALSE(r.RightsQuery[QueryHKSQ][Rights::QueryExe]);
}

TEST_F(RightsTest, MissingWindowRowFollowsTheUserKind)
{
    run(QStringLiteral(
            "UPDATE sysRInfor SET iRead=1, iAdd=1, iEdit=1, iDelete=1, iExport=1 WHERE useman=?"),
        {kClerk});
    // Every row of the clerk is now fully on; removing the tDD row leaves that window all false,
    // because an ordinary user gets nothing where no row applies.
    run(QStringLiteral("DELETE FROM sysRInfor WHERE useman=? AND iWin='tDD'"), {kClerk});
    Rights r = load(kClerk);
    EXPECT_TRUE(r.RightsInfo[InfoCP][Rights::InfoDelete]);
    EXPECT_EQ(r.RightsInfo[InfoDD], (std::array<bool, Rights::InfoFlagCount>{}));

    // A built-in user with rows is held to them, and gets everything elsewhere.
    run(QStringLiteral("INSERT INTO sysRInfor(useman, iWin, iRead, iAdd, iEdit, iDelete, iExport) "
                       "VALUES('厂长', 'tCK', 1, 0, 0, 0, 0)"));
    r = load(QStringLiteral("厂长"));
    // The built-in user's single tCK row grants read only, while windows without a row, such as
    // tYG, stay fully granted.
    EXPECT_TRUE(r.RightsInfo[InfoCK][Rights::InfoRead]);
    EXPECT_FALSE(r.RightsInfo[InfoCK][Rights::InfoAdd]);
    EXPECT_TRUE(r.RightsInfo[InfoYG][Rights::InfoAdd]);
}

// The piece-work and wage rights count only as complete families.
struct FamilyCase {
    // Case name used as the instantiation suffix and printed in failure messages.
    const char *name;
    // User the rows belong to; for a built-in name, both families are first inserted with every
    // flag off.
    const char *user;
    int jjbRowsRemoved; // negative: rows added beyond the family
    int gzbRowsRemoved;
    bool expectJJBFromRows; // otherwise all equal to the user kind
    bool expectGZBFromRows;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const FamilyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RightsFamilyTest : public RightsTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(RightsFamilyTest, CompleteFamiliesAreReadOthersFollowTheUserKind)
{
    const FamilyCase &c = GetParam();
    const QString user = QString::fromUtf8(c.user);
    if (UserService::IsBuiltInUser(user)) {
        // Built-in users get both families inserted all off, so they start from the same rows as
        // the clerk.
        for (const QString &name : schema::pieceWorkRightNames() + schema::wageRightNames())
            run(QStringLiteral("INSERT INTO sysRSystem(useman, rName, grantt) VALUES(?, ?, 0)"),
                {user, name});
    }
    // Grant the record right (second) and the print right (fourth); the rest stay off.
    run(QStringLiteral("UPDATE sysRSystem SET grantt=1 WHERE useman=? AND rName IN (?, ?)"),
        {user, schema::pieceWorkRightNames()[1], schema::wageRightNames()[3]});
    // Deletes piece-work rows from the end of the family: one removal drops index 5 and keeps the
    // granted record right at index 1.
    for (int i = 0; i < c.jjbRowsRemoved; ++i)
        run(QStringLiteral("DELETE FROM sysRSystem WHERE useman=? AND rName=?"),
            {user, schema::pieceWorkRightNames()[5 - i]});
    for (int i = 0; i < c.gzbRowsRemoved; ++i)
        run(QStringLiteral("DELETE FROM sysRSystem WHERE useman=? AND rName=?"),
            {user, schema::wageRightNames()[4 - i]});
    // A negative count adds one extra granted row for the user; the case expects that to spoil the
    // piece-work family.
    if (c.jjbRowsRemoved < 0)
        run(QStringLiteral(
                "INSERT INTO sysRSystem(useman, rName, grantt) VALUES(?, 'RIGHTjjb9extra', 1)"),
            {user});

    const bool kind = UserService::IsBuiltInUser(user);
    const Rights r = load(user);
    for (int k = 0; k < Rights::JJBCount; ++k)
        EXPECT_EQ(r.RightsJJB[k], c.expectJJBFromRows ? k == Rights::JJBRecord : kind) << k;
    for (int k = 0; k < Rights::GZBCount; ++k)
        EXPECT_EQ(r.RightsGZB[k], c.expectGZBFromRows ? k == Rights::GZBPrint : kind) << k;
}

// Each case trims one family, both or neither; wagesShort, for example, removes wage rows 4 and 3,
// so the clerk's wage flags fall back to false while piece-work flags still come from rows.
INSTANTIATE_TEST_SUITE_P(
    Families, RightsFamilyTest,
    ::testing::Values(FamilyCase{"complete", "小王", 0, 0, true, true},
                      FamilyCase{"pieceWorkShort", "小王", 1, 0, false, true},
                      FamilyCase{"wagesShort", "小王", 0, 2, true, false},
                      FamilyCase{"pieceWorkOneTooMany", "小王", -1, 0, false, true},
                      FamilyCase{"builtInComplete", "管理员", 0, 0, true, true},
                      FamilyCase{"builtInShort", "管理员", 1, 1, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RightsRequire, ServicesRefuseWhatTheTablesDeny)
{
    Rights r;
    // Only check is granted on this sheet, so delete is refused with a message naming the sheet
    // and the action.
    r.RightsSheet[SheetCLRK][Rights::SheetCheck] = true;
    EXPECT_NO_THROW(r.requireSheet(SheetCLRK, Rights::SheetCheck));
    try {
        r.requireSheet(SheetCLRK, Rights::SheetDelete);
        FAIL() << "delete allowed";
    } catch (const RightsError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("您没有材料入库单删除的权限。"));
    }
    // No piece-work flag was set, so the ticket right is denied.
    EXPECT_THROW(r.requireJJB(Rights::JJBTicket), RightsError);
    // clear drops the granted check as well, so the once-allowed call now throws.
    r.clear();
    EXPECT_THROW(r.requireSheet(SheetCLRK, Rights::SheetCheck), RightsError);
}
