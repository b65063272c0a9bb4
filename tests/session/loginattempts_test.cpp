/*
 * Tests LoginAttempts.TryLogin against a book that holds a user whose password is set in SetUp.
 * The user name is matched ignoring case and reported in its stored spelling, while the password
 * must match exactly. A user without a password accepts only empty input, and wrong passwords are
 * counted across calls until reset.
 */
#include "../store/bookfixture.h"

#include "session/loginattempts.h"
#include "session/userservice.h"

using namespace qelvar;

namespace {

class LoginTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        UserService admin(*book, true, HashCost::Minimum);
        admin.AddUser(QStringLiteral("Zhang"));
        admin.SetPassword(QStringLiteral("Zhang"), QStringLiteral("Secret"));
    }
    LoginAttempts attempts;
};

} // namespace

TEST_F(LoginTest, UserIsFoundIgnoringCaseButPasswordMustMatchExactly)
{
    QString stored;
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("zhang"), QStringLiteral("Secret"), &stored),
              LoginResult::Accepted);
    EXPECT_EQ(stored, QStringLiteral("Zhang"));
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("Zhang"), QStringLiteral("secret")),
              LoginResult::WrongPassword);
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("李四"), QStringLiteral("Secret")),
              LoginResult::UnknownUser);
}

TEST_F(LoginTest, UserWithoutPasswordLogsInWithAnEmptyBox)
{
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("管理员"), QString()), LoginResult::Accepted);
    // A single space is not an empty box, so this passwordless built-in user is refused with it.
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("厂长"), QStringLiteral(" ")),
              LoginResult::WrongPassword);
}

TEST_F(LoginTest, TheFourthWrongPasswordEndsAndShowingAgainStartsAfresh)
{
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("Zhang"), QStringLiteral("x")),
                  LoginResult::WrongPassword)
            << i;
    // The first three wrong tries each report WrongPassword; the fourth reports TooManyAttempts
    // instead.
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("Zhang"), QStringLiteral("x")),
              LoginResult::TooManyAttempts);
    // reset clears the count, so the next wrong try is again only WrongPassword and the right
    // password is then accepted.
    attempts.reset();
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("Zhang"), QStringLiteral("x")),
              LoginResult::WrongPassword);
    EXPECT_EQ(attempts.TryLogin(*book, QStringLiteral("Zhang"), QStringLiteral("Secret")),
              LoginResult::Accepted);
}
