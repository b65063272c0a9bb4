#include "session/loginattempts.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvar;

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

CliResult cli(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class UserCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("u.qbk"));
        CreateBookFile(file, QStringLiteral("用户账册"));
    }
    LoginResult login(const QString &user, const QString &password)
    {
        auto book = Book::open(file);
        LoginAttempts attempts;
        return attempts.TryLogin(*book, user, password);
    }
    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_F(UserCommandsTest, AddSetPasswordAndListWorkOnTheBook)
{
    CliResult r =
        cli({QStringLiteral("user"), QStringLiteral("add"), file, QStringLiteral("小 王'")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("小王"))) << r.out.toStdString();

    r = cli({QStringLiteral("user"), QStringLiteral("passwd"), file, QStringLiteral("小王")},
            QByteArrayLiteral(" 新 密码 \n"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(login(QStringLiteral("小王"), QStringLiteral(" 新 密码 ")), LoginResult::Accepted);
    EXPECT_EQ(login(QStringLiteral("小王"), QString()), LoginResult::WrongPassword);

    r = cli({QStringLiteral("user"), QStringLiteral("list"), file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("小王\n管理员\n厂长\n"));
}

TEST_F(UserCommandsTest, RefusalsSayWhyAndFail)
{
    CliResult r =
        cli({QStringLiteral("user"), QStringLiteral("add"), file, QStringLiteral("管理员")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    r = cli({QStringLiteral("user"), QStringLiteral("passwd"), file, QStringLiteral("nobody")},
            QByteArrayLiteral("x\n"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nobody"))) << r.err.toStdString();
    r = cli(
        {QStringLiteral("user"), QStringLiteral("list"), dir.filePath(QStringLiteral("none.qbk"))});
    EXPECT_EQ(r.code, 1);
    r = cli({QStringLiteral("user"), QStringLiteral("add"), file});
    EXPECT_EQ(r.code, 2);
}
