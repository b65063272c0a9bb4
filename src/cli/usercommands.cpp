#include "cli/commands.h"

#include "session/rights.h"
#include "session/userservice.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QFile>

#include <cstdio>

namespace qelvar::cli {

namespace {

int badArguments(QTextStream &err, const QString &what)
{
    err << "参数错误：" << what << "\n";
    return 2;
}

std::unique_ptr<Book> openBook(const QString &file)
{
    BookOpenOptions options;
    options.upgrade = false;
    options.registerSession = false;
    return Book::open(file, options);
}

// One line from standard input without its line end; blanks inside and
// around a password are part of it.
QString readPasswordLine()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

int RunUserCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString usage =
        QStringLiteral("user add FILE NAME | user passwd FILE NAME | user list FILE");
    if (args.isEmpty())
        return badArguments(err, usage);
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    try {
        if (sub == QLatin1String("list") && rest.size() == 1) {
            auto book = openBook(rest[0]);
            // The command line acts with the file owner's authority.
            for (const QString &name : UserService(*book, true).LoginUsers())
                out << name << "\n";
            return 0;
        }
        if (sub == QLatin1String("add") && rest.size() == 2) {
            auto book = openBook(rest[0]);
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
            const QString password = readPasswordLine();
            UserService(*book, true).SetPassword(rest[1], password);
            out << (password.isEmpty() ? "已清除用户 " : "已更改用户 ") << rest[1] << " 的密码\n";
            return 0;
        }
        return badArguments(err, usage);
    } catch (const StoreError &e) {
        err << e.message() << "\n";
    } catch (const RightsError &e) {
        err << e.message() << "\n";
    }
    return 1;
}

namespace {

const CommandRegistration userRegistration{
    {"user",
     "user add FILE NAME              增加用户（密码为空，权限全无）\n"
     "user passwd FILE NAME           设置用户密码（从标准输入读一行）\n"
     "user list FILE                  列出用户",
     &RunUserCommand}};

} // namespace

} // namespace qelvar::cli
