/*
 * Tests UserService and PasswordHash on the book from BookFixture, counting rows in the users
 * table and the four rights tables directly. admin() builds a service with the right to manage
 * users and the minimum hash cost, which keeps hashing fast. A service built with false stands for
 * an ordinary user. Parameterised suites cover how typed names are stripped and which password
 * changes write, and the hash tests check the stored form and the empty-password rule.
 */
#include "../store/bookfixture.h"

#include "session/passwordhash.h"
#include "session/rights.h"
#include "session/userservice.h"
#include "store/storeerror.h"

using namespace qelvar;

namespace {

class UserServiceTest : public BookFixture {
protected:
    // A fresh service is built on each call, so nothing carries between calls except what the book
    // holds.
    UserService admin() { return UserService(*book, true, HashCost::Minimum); }
    // The table name is pasted into the SQL text by arg, while the user goes in as a bound value.
    qint64 rows(const char *table, const QString &user)
    {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE useman=?").arg(QLatin1String(table)),
            {user});
    }
    // Sums all four rights tables; a new user has 7 + 9 + 16 + 11 = 43 rows.
    qint64 rightsRows(const QString &user)
    {
        return rows("sysRInfor", user) + rows("sysRSheet", user) + rows("sysRQuery", user) +
               rows("sysRSystem", user);
    }
    QVariant storedPassword(const QString &user)
    {
        return book->scalar(QStringLiteral("SELECT pwd FROM sysTovakUsers WHERE useman=?"), {user});
    }
};

struct StripCase {
    const char *name;
    const char *typed;
    const char *stored; // empty: nobody is added
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const StripCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserNameTest : public UserServiceTest, public ::testing::WithParamInterface<StripCase> {};

} // namespace

TEST_P(UserNameTest, TypedNameIsStoredStripped)
{
    const StripCase &c = GetParam();
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM sysTovakUsers"));
    // AddUser returns the name as stored, or an empty string when nothing was added.
    const QString added = admin().AddUser(QString::fromUtf8(c.typed));
    EXPECT_EQ(added, QString::fromUtf8(c.stored));
    if (added.isEmpty()) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysTovakUsers")), before);
    } else {
        EXPECT_EQ(rows("sysTovakUsers", added), 1);
        // The fixture book holds only built-in users, so the one added name is the whole list of
        // ordinary users.
        EXPECT_EQ(admin().OrdinaryUsers(), QStringList{added});
    }
}

// The cases show that blanks, apostrophes, percent signs, underscores, plus, minus, caret, hash
// and question marks are all removed. A name made only of such marks becomes empty and adds
// nobody. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(Names, UserNameTest,
                         ::testing::Values(StripCase{"blanks", " 李 小 红 ", "李小红"},
                                           StripCase{"apostrophes", "O'Ne'il", "ONeil"},
                                           StripCase{"percent", "50%off", "50off"},
                                           StripCase{"allMarks", "a_b+c-d^e#f?g", "abcdefg"},
                                           StripCase{"onlyMarks", " ' % _ ", ""},
                                           StripCase{"empty", "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserServiceTest, NewUserGetsEveryRightsRowDeniedAndNoPassword)
{
    const QString user = admin().AddUser(QStringLiteral("小王"));
    ASSERT_EQ(user, QStringLiteral("小王"));
    EXPECT_EQ(rows("sysRInfor", user), 7);
    EXPECT_EQ(rows("sysRSheet", user), 9);
    EXPECT_EQ(rows("sysRQuery", user), 16);
    EXPECT_EQ(rows("sysRSystem", user), 11);
    // COALESCE gives -1 when no rows match, so a result of 0 proves that rows exist and that every
    // flag in them is 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(SUM(iRead+iAdd+iEdit+iDelete+iExport),-1) FROM "
                                   "sysRInfor WHERE useman=?"),
                    {user}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(grantt) FROM sysRSystem WHERE useman=?"), {user}),
              0);
    EXPECT_TRUE(storedPassword(user).isNull());
    // A null stored password verifies against the empty password, so a new user logs in with none.
    EXPECT_TRUE(PasswordHash::verify(storedPassword(user), QString()));
}

TEST_F(UserServiceTest, ExistingNameAddsNothingWhateverItsCase)
{
    ASSERT_EQ(admin().AddUser(QStringLiteral("Wang")), QStringLiteral("Wang"));
    // Names compare without regard to case, so wANG adds nothing once Wang exists, and the name of
    // a built-in user is refused too.
    EXPECT_EQ(admin().AddUser(QStringLiteral("wANG")), QString());
    EXPECT_EQ(admin().AddUser(QStringLiteral("管理员")), QString());
    // No rights rows appear for either refused name, and the accepted one has exactly 43.
    EXPECT_EQ(rightsRows(QStringLiteral("wANG")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("管理员")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("Wang")), 43);
}

TEST_F(UserServiceTest, DeleteRemovesUserAndRightsButNeverABuiltInUser)
{
    const QString user = admin().AddUser(QStringLiteral("小王"));
    admin().DeleteUser(user);
    EXPECT_EQ(rows("sysTovakUsers", user), 0);
    EXPECT_EQ(rightsRows(user), 0);
    // A built-in user is refused with StoreError, and its row stays.
    EXPECT_THROW(admin().DeleteUser(QStringLiteral("厂长")), StoreError);
    EXPECT_EQ(rows("sysTovakUsers", QStringLiteral("厂长")), 1);
}

TEST_F(UserServiceTest, OrdinaryUsersMayNotManageUsers)
{
    const QString user = admin().AddUser(QStringLiteral("小王"));
    UserService clerk(*book, false, HashCost::Minimum);
    EXPECT_THROW(clerk.AddUser(QStringLiteral("小李")), RightsError);
    EXPECT_THROW(clerk.DeleteUser(user), RightsError);
    EXPECT_THROW(clerk.SetPassword(user, QStringLiteral("x")), RightsError);
    EXPECT_EQ(rows("sysTovakUsers", QStringLiteral("小李")), 0);
    EXPECT_EQ(rows("sysTovakUsers", user), 1);
    // ...but may change their own password.
    EXPECT_EQ(clerk.ChangePassword(user, QString(), QStringLiteral("x"), QStringLiteral("x")),
              PasswordChange::Changed);
}

TEST_F(UserServiceTest, LoginListPutsBuiltInUsersLast)
{
    admin().AddUser(QStringLiteral("b"));
    admin().AddUser(QStringLiteral("a"));
    // Ordinary users come in name order, before the built-in users.
    EXPECT_EQ(admin().LoginUsers(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("管理员"),
                           QStringLiteral("厂长")}));
}

struct ChangeCase {
    const char *name;
    const char *oldTyped;
    const char *newTyped;
    const char *confirm;
    PasswordChange result;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordChangeTest : public UserServiceTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PasswordChangeTest, OnlyAMatchingChangeWithTheRightOldPasswordWrites)
{
    const ChangeCase &c = GetParam();
    const QString user = admin().AddUser(QStringLiteral("小王"));
    admin().SetPassword(user, QStringLiteral("old pw"));
    // Kept so that a refused change can be shown to leave the stored value exactly as it was.
    const QVariant before = storedPassword(user);

    EXPECT_EQ(admin().ChangePassword(user, QString::fromUtf8(c.oldTyped),
                                     QString::fromUtf8(c.newTyped), QString::fromUtf8(c.confirm)),
              c.result);
    if (c.result == PasswordChange::Changed) {
        EXPECT_TRUE(PasswordHash::verify(storedPassword(user), QString::fromUtf8(c.newTyped)));
        EXPECT_FALSE(PasswordHash::verify(storedPassword(user), QStringLiteral("old pw")));
    } else {
        EXPECT_EQ(storedPassword(user), before);
    }
}

// The cases show that a mismatch is judged case-sensitively and that the old password must match
// exactly, so Old pw is wrong. An empty new password with an empty confirmation is an accepted
// change.
INSTANTIATE_TEST_SUITE_P(
    Changes, PasswordChangeTest,
    ::testing::Values(ChangeCase{"changed", "old pw", "新密码'1", "新密码'1",
                                 PasswordChange::Changed},
                      ChangeCase{"cleared", "old pw", "", "", PasswordChange::Changed},
                      ChangeCase{"mismatch", "old pw", "abc", "abd", PasswordChange::Mismatch},
                      ChangeCase{"mismatchCase", "old pw", "abc", "ABC", PasswordChange::Mismatch},
                      ChangeCase{"wrongOld", "Old pw", "abc", "abc", PasswordChange::WrongOld}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PasswordHashTest, StoresAnArgon2idHashAndVerifiesExactly)
{
    const QVariant hash = PasswordHash::make(QStringLiteral("秘密 Pw"), HashCost::Minimum);
    ASSERT_FALSE(hash.isNull());
    EXPECT_TRUE(hash.toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(hash.toString().contains(QStringLiteral("秘密 Pw"))); // never the password itself
    EXPECT_NE(hash, PasswordHash::make(QStringLiteral("秘密 Pw"), HashCost::Minimum)); // salted
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("秘密 Pw")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("秘密 pw")));
    EXPECT_FALSE(PasswordHash::verify(hash, QString()));
}

TEST(PasswordHashTest, NullOrEmptyStoredMeansTheEmptyPassword)
{
    EXPECT_TRUE(PasswordHash::make(QString()).isNull());
    // A null QVariant of string type, checked here alongside the plain empty QString tested next.
    const QVariant null(QMetaType(QMetaType::QString));
    EXPECT_TRUE(PasswordHash::verify(null, QString()));
    EXPECT_TRUE(PasswordHash::verify(QString(), QString()));
    EXPECT_FALSE(PasswordHash::verify(null, QStringLiteral(" ")));
    // A password stored as plain text is not accepted as if it were a hash.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("secret"), QStringLiteral("secret")));
}
