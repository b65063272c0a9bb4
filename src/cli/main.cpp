// qelvar-cli: the account book tools without windows, for scripts, cron jobs
// and the test suite.

#include "store/booklockguard.h"
#include "cli/commands.h"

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

void usage(QTextStream &stream)
{
    stream << "用法：qelvar-cli <命令> ...\n";
    for (const qelvar::cli::Command *c : qelvar::cli::AllCommands())
        for (const QString &line : QString::fromUtf8(c->usage).split(QLatin1Char('\n')))
            stream << "  " << line << "\n";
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
