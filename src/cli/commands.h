#pragma once

#include <QStringList>
#include <QTextStream>

namespace qelvar::cli {

// Each command gets its arguments after the command word, writes its result
// to `out` and one clear line per error to `err`, and returns the process
// exit code (0 success, 1 failure, 2 bad arguments).
using CommandFunction = int (*)(const QStringList &args, QTextStream &out, QTextStream &err);

struct Command {
    const char *word;  // first word on the command line, e.g. "book"
    const char *usage; // lines for the help text, each starting with the word
    CommandFunction run;
    bool needsGui = false; // draws text (fonts need a GUI application)
};

// Commands register themselves from their own source file:
//   static const qelvar::cli::CommandRegistration reg{{"book", "book ...", &RunBookCommand}};
struct CommandRegistration {
    explicit CommandRegistration(const Command &command);
};

const Command *FindCommand(const QString &word);
QList<const Command *> AllCommands();

} // namespace qelvar::cli
