#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qelvar::cli {

struct Command;

// What the help lines of one command offer for completion: its subcommands
// ("book create" -> "create") and the options each of them takes ("" holds
// those of a command without subcommands).
struct CommandWords {
    QString word;
    QStringList subcommands;
    QMap<QString, QStringList> options;
};

// Read from the command's own help lines, so that completion never offers
// what the help does not name, nor misses what it does.
CommandWords WordsOfCommand(const Command &command);

// A bash completion script for qelvar-cli: commands, subcommands and
// options; file names everywhere else. `globalOptions` are offered in first
// place beside the commands.
QString BashCompletionScript(const QList<const Command *> &commands,
                             const QStringList &globalOptions);

} // namespace qelvar::cli
