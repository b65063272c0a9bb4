// qelvar-cli: the account book tools without windows, for scripts, cron jobs
// and the test suite.

#include "store/booklockguard.h"
#include "cli/commands.h"
#include "cli/completion.h"
#include "qelvarversion.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace qelvar::cli {

namespace {

std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(const Command &command)
{
    registry().push_back(command);
}

const Command *FindCommand(const QString &word)
{
    for (const Command &c : registry())
        if (word == QLatin1String(c.word))
            return &c;
    return nullptr;
}

QList<const Command *> AllCommands()
{
    QList<const Command *> list;
    for (const Command &c : registry())
        list << &c;
    std::sort(list.begin(), list.end(),
              [](const Command *a, const Command *b) { return qstrcmp(a->word, b->word) < 0; });
    return list;
}

} // namespace qelvar::cli

namespace {

// The options that stand in place of a command.
const QStringList kGlobalOptions = {QStringLiteral("--help"), QStringLiteral("--version"),
                                    QStringLiteral("--completion")};

// Also the source of the manual page and of the shell completion: whatever
// is said here is said there.
void usage(QTextStream &stream)
{
    stream << "用法：qelvar-cli 命令 [参数] ...\n"
              "不开窗口处理服装生产管理的账册：建立、检查、备份、恢复、整理和升级账册，\n"
              "管理用户，导入导出，执行查询，计算用料和工资，生成条码和演示账册。\n"
              "出错时在标准错误输出一行说明，退出码不为 0（1 失败，2 参数错误）。\n"
              "\n"
              "命令：\n";
    for (const qelvar::cli::Command *c : qelvar::cli::AllCommands())
        for (const QString &line : QString::fromUtf8(c->usage).split(QLatin1Char('\n')))
            stream << "  " << line << "\n";
    stream << "\n"
              "选项：\n"
              "  --help, -h                      显示本说明\n"
              "  --version                       显示版本号\n"
              "  --completion bash               输出 bash 的命令补全脚本\n"
              "\n"
              "环境变量：\n"
              "  QELVAR_HOME                     程序的主文件夹（账册列表 index.ini，文件夹 "
              "data、bak、\n"
              "                                  tmpuse），默认为 ~/.local/share/qelvar\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can open a book: its locks must not depend on which
    // descriptors of the file the process happens to close.
    qelvar::GuardBookLocks();
    const qelvar::cli::Command *command =
        argc > 1 ? qelvar::cli::FindCommand(QString::fromLocal8Bit(argv[1])) : nullptr;

    // Commands that draw text need fonts, hence a GUI application that
    // renders off screen; everything else runs without one.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->needsGui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            static QTemporaryDir runtime;
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("qelvar-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "qelvar-cli " << QELVAR_VERSION << "\n";
        return 0;
    }
    if (args.first() == QLatin1String("--completion")) {
        if (args.size() != 2 || args[1] != QLatin1String("bash")) {
            err << "参数错误：--completion bash\n";
            return 2;
        }
        out << qelvar::cli::BashCompletionScript(qelvar::cli::AllCommands(), kGlobalOptions);
        return 0;
    }
    if (!command) {
        err << "未知命令：" << args.first() << "\n";
        usage(err);
        return 2;
    }
    const int code = command->run(args.mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
