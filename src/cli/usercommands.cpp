/*
 * Runs the "user" command, which adds users, sets passwords and lists users in a book file.
 * RunUserCommand takes the subcommand, separates its options from the operands up to "--", and
 * opens the book without upgrading it and without registering a session. It then does the work
 * through a UserService constructed with true. passwd gets its new password from readNewPassword:
 * from a pipe it reads one line, and on a terminal it reads two lines with echo off under a NoEcho
 * guard. Exit codes are 2 for bad arguments, 1 for a refused or failed operation and 0 for
 * success.
 */
#include "cli/clerkmessage.h"
#include "cli/commands.h"

#include "session/rights.h"
#include "session/userservice.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QFile>

#include <cstdio>
#include <optional>

#include <termios.h>
#include <unistd.h>

namespace qelvar::cli {

namespace {

int badArguments(QTextStream &err, const QString &what)
{
    // Exit code 2 marks a refused command line, apart from the 1 of a failed operation.
    err << "参数错误：" << what << "\n";
    return 2;
}

std::unique_ptr<Book> openBook(const QString &file)
{
    BookOpenOptions options;
    // Both flags are off: the book is opened as it is, with no upgrade and no session
    // registration.
    options.upgrade = false;
    options.registerSession = false;
    return Book::open(file, options);
}

// One line from standard input without its line end; blanks inside and
// around a password are part of it.
QString readLine(QFile &in)
{
    QByteArray line = in.readLine();
    // Strips every trailing \n and \r, so LF and CRLF endings both go: "abc\r\n" becomes "abc".
    // Other blanks are kept.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// Terminal echo off while a password is typed, back on however we leave.
class NoEcho {
public:
    NoEcho()
    {
        // tcgetattr fails when stdin is not a terminal. m_active then stays false, and neither the
        // constructor nor the destructor changes anything.
        m_active = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        // Clearing ECHO hides the typed characters, while ECHONL still echoes the newline so the
        // next prompt starts on its own line. TCSAFLUSH discards input not yet read before the
        // change applies.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // Runs on every way out of the scope, exceptions included, so the terminal always gets its
    // saved settings back.
    ~NoEcho()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    // Copying is deleted so that no second object restores the settings again.
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

// The new password: on a terminal typed twice without echo, from a pipe one
// line. Empty means nothing was typed.
std::optional<QString> readNewPassword(QTextStream &err)
{
    QFile in;
    // When stdin cannot be opened, an empty string is returned. The caller treats this the same as
    // nothing typed.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    // A pipe gives exactly one line, with no prompt and no confirmation.
    if (!::isatty(STDIN_FILENO))
        return readLine(in);
    // The guard lives until the function returns, so both reads happen without echo.
    const NoEcho quiet;
    err << "新密码：" << Qt::flush;
    const QString first = readLine(in);
    err << "再输入一遍：" << Qt::flush;
    const QString second = readLine(in);
    // A mismatch returns nullopt, not an empty string. The message has already been printed, so
    // the caller only returns 1.
    if (first != second) {
        err << "两次输入的密码不同，密码没有更改。\n";
        return std::nullopt;
    }
    return first;
}

} // namespace

// Returns 2 for usage errors, 1 for refusals and for StoreError or RightsError, and 0 on success.
int RunUserCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString usage =
        QStringLiteral("user add FILE NAME | user passwd FILE NAME [--empty-password] | "
                       "user list FILE");
    if (args.isEmpty())
        return badArguments(err, usage);
    const QString sub = args.first();
    // Options come first; "--" ends them, so a name may begin with "-".
    QStringList rest;
    bool emptyPassword = false;
    // The scan starts after the subcommand. --empty-password counts only for passwd, any other
    // "--" option is refused, and everything after a bare "--" is taken as an operand.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) {
            rest << args.mid(i + 1);
            break;
        }
        if (args[i] == QLatin1String("--empty-password") && sub == QLatin1String("passwd"))
            emptyPassword = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return badArguments(err, usage);
        else
            rest << args[i];
    }
    try {
        // Each subcommand needs an exact operand count. Any other count falls through to the usage
        // message.
        if (sub == QLatin1String("list") && rest.size() == 1) {
            auto book = openBook(rest[0]);
            // The command line acts with the file owner's authority.
            for (const QString &name : UserService(*book, true).LoginUsers())
                out << name << "\n";
            return 0;
        }
        if (sub == QLatin1String("add") && rest.size() == 2) {
            auto book = openBook(rest[0]);
            // An empty result means AddUser refused the name. Otherwise the name as stored is what
            // gets reported.
            const QString stored = UserService(*book, true).AddUser(rest[1]);
            if (stored.isEmpty()) {
                err << "没有增加用户：用户名为空或已经存在：" << rest[1] << "\n";
                return 1;
            }
            out << "已增加用户 " << stored << "（密码为空，所有权限未授予）\n";
            return 0;
        }
        if (sub == QLatin1String("passwd") && rest.size() == 2) {
            auto book = openBook(rest[0]);
            UserService users(*book, true);
            QString stored;
            // userExists also returns the stored form of the name. SetPassword then uses that
            // form, not the typed text.
            if (!users.userExists(rest[1], &stored)) {
                err << "账册中没有用户“" << rest[1] << "”。\n";
                return 1;
            }
            QString password;
            if (!emptyPassword) {
                const std::optional<QString> typed = readNewPassword(err);
                if (!typed)
                    return 1;
                password = *typed;
                // A password is never cleared by an empty line or a script
                // that forgot its input.
                if (password.isEmpty()) {
                    err << "没有输入新密码，密码没有更改（要清除密码请加 --empty-password）。\n";
                    return 1;
                }
            }
            // With --empty-password no input is read and `password` stays empty, so the password
            // is cleared.
            users.SetPassword(stored, password);
            out << (password.isEmpty() ? "已清除用户 " : "已更改用户 ") << stored << " 的密码\n";
            return 0;
        }
        return badArguments(err, usage);
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
    } catch (const RightsError &e) {
        err << ClerkLine(e.message()) << "\n";
    }
    // Reached only after one of the two catches has printed its message.
    return 1;
}

namespace {

// The help for the three subcommands, with the same rules RunUserCommand applies to passwords.
const CommandRegistration userRegistration{
    {"user",
     "user add FILE NAME              增加用户（密码为空，权限全无）\n"
     "user passwd FILE NAME [--empty-password]\n"
     "                                设置用户密码：在终端上不回显、输入两遍；从管道读一行；\n"
     "                                只有给出 --empty-password 才清除密码\n"
     "user list FILE                  列出用户",
     &RunUserCommand}};

} // namespace

} // namespace qelvar::cli
