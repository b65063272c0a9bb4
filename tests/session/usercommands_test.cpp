/*
 * Runs the built command-line program as a child process against a fresh book file and checks its
 * user add, passwd and list subcommands. Each run is judged by its exit code, its output, and a
 * login through LoginAttempts afterwards. cli feeds standard input through a pipe, while
 * onTerminal runs the program on a pseudo-terminal and types each answer once its prompt appears,
 * which reaches the interactive double-entry path. Exit code 0 means success, 1 means a refusal
 * with a message on standard error, and 2 means a wrong command line.
 */
#include "session/loginattempts.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelvar;

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

// Writes all of input and then closes the write channel, so the program's read of standard input
// ends. A crash gives code -1 through the NormalExit check.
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
        // Each test starts from its own new book in its own temporary folder, so users added by
        // one test never reach another.
        CreateBookFile(file, QStringLiteral("用户账册"));
    }
    LoginResult login(const QString &user, const QString &password)
    {
        // Opens the file again on each call, so the check sees what the separate process wrote.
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
    // The user added above comes before the two built-in users the book starts with.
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
    // A missing user name argument is a usage error, told apart from refusals by code 2.
    EXPECT_EQ(r.code, 2);
}

namespace {

// The command run on a terminal of its own, as a clerk runs it: each input
// line is typed once the output so far ends with its prompt. Returns the
// exit code and everything the terminal showed.
struct TerminalRun {
    int code = -1;
    QByteArray shown;
};

TerminalRun onTerminal(const QStringList &args, const QList<QPair<QByteArray, QByteArray>> &typing)
{
    QList<QByteArray> utf8;
    for (const QString &a : QStringList{QStringLiteral(QELVAR_CLI)} + args)
        utf8 << a.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &a : utf8)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    TerminalRun run;
    int master = -1;
    // forkpty gives the child a new pseudo-terminal as its controlling terminal and standard
    // streams, so the program sees a terminal; master is this process's side of it.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    // In the child, execv returns only if the program could not be started; _exit then ends the
    // child without running the parent's test cleanup.
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    qsizetype next = 0;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        // Thirty seconds without output ends the loop, so a program stuck waiting for input cannot
        // hang the test.
        if (::poll(&fd, 1, 30000) <= 0)
            break;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // the command ended and closed its terminal
        run.shown.append(buffer, n);
        // Only the next pending answer is checked, and only against the tail of all output so far,
        // so each answer is typed once and never before its prompt appears.
        if (next < typing.size() && run.shown.endsWith(typing[next].first)) {
            const QByteArray line = typing[next++].second + '\n';
            if (::write(master, line.constData(), size_t(line.size())) != line.size())
                break;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, the same as a failed forkpty.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const QByteArray kFirstPrompt = QStringLiteral("新密码：").toUtf8();
const QByteArray kSecondPrompt = QStringLiteral("再输入一遍：").toUtf8();

} // namespace

// On a terminal the password is typed twice and never shown; a mismatch
// changes nothing.
TEST_F(UserCommandsTest, PasswordOnATerminalIsTypedTwiceWithoutEcho)
{
    ASSERT_EQ(
        cli({QStringLiteral("user"), QStringLiteral("add"), file, QStringLiteral("小王")}).code, 0);
    const QStringList passwd{QStringLiteral("user"), QStringLiteral("passwd"), file,
                             QStringLiteral("小王")};
    TerminalRun r = onTerminal(passwd, {{kFirstPrompt, "mi-ma 1"}, {kSecondPrompt, "mi-ma 2"}});
    EXPECT_EQ(r.code, 1) << r.shown.toStdString();
    // The typed text would appear in shown if the terminal echoed it.
    EXPECT_FALSE(r.shown.contains("mi-ma")) << r.shown.toStdString();
    // The mismatched run left the new user's empty password in place.
    EXPECT_EQ(login(QStringLiteral("小王"), QString()), LoginResult::Accepted);

    r = onTerminal(passwd, {{kFirstPrompt, "mi-ma 1"}, {kSecondPrompt, "mi-ma 1"}});
    EXPECT_EQ(r.code, 0) << r.shown.toStdString();
    EXPECT_FALSE(r.shown.contains("mi-ma")) << r.shown.toStdString();
    EXPECT_EQ(login(QStringLiteral("小王"), QStringLiteral("mi-ma 1")), LoginResult::Accepted);
}

// An empty input never clears a password; only the explicit option does.
TEST_F(UserCommandsTest, EmptyPasswordOnlyWithItsOption)
{
    const QStringList passwd{QStringLiteral("user"), QStringLiteral("passwd"), file,
                             QStringLiteral("管理员")};
    ASSERT_EQ(cli(passwd, QByteArrayLiteral("secret\n")).code, 0);
    // Both no input at all and an empty line are refused, and each keeps the earlier password.
    for (const QByteArray &input : {QByteArray(), QByteArrayLiteral("\n")}) {
        const CliResult r = cli(passwd, input);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("--empty-password"))) << r.err.toStdString();
        EXPECT_EQ(login(QStringLiteral("管理员"), QStringLiteral("secret")), LoginResult::Accepted);
    }
    const TerminalRun typed = onTerminal(passwd, {{kFirstPrompt, ""}, {kSecondPrompt, ""}});
    EXPECT_EQ(typed.code, 1) << typed.shown.toStdString();
    EXPECT_EQ(login(QStringLiteral("管理员"), QStringLiteral("secret")), LoginResult::Accepted);

    const CliResult cleared = cli(passwd + QStringList{QStringLiteral("--empty-password")});
    EXPECT_EQ(cleared.code, 0) << cleared.err.toStdString();
    EXPECT_EQ(login(QStringLiteral("管理员"), QString()), LoginResult::Accepted);

    // "--" ends the options: a name may begin with a dash.
    EXPECT_EQ(
        cli({QStringLiteral("user"), QStringLiteral("passwd"), file, QStringLiteral("--x")}).code,
        2);
    // With -- before it, --x is taken as a user name, and the refusal quotes it because no such
    // user exists.
    const CliResult named = cli({QStringLiteral("user"), QStringLiteral("passwd"), file,
                                 QStringLiteral("--"), QStringLiteral("--x")},
                                QByteArrayLiteral("y\n"));
    EXPECT_EQ(named.code, 1);
    EXPECT_TRUE(named.err.contains(QStringLiteral("“--x”"))) << named.err.toStdString();
}
