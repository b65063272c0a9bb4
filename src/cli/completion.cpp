/*
 * Derives bash completion from the commands' own usage text. WordsOfCommand parses one Command's
 * usage lines into its subcommands and the --options each line names. BashCompletionScript runs it
 * over every command and emits one bash function. The function offers commands and global options
 * at the first position, subcommands at the second and each subcommand's options after that,
 * leaving file names to bash's default completion.
 */
#include "cli/completion.h"

#include "cli/commands.h"

#include <QRegularExpression>

namespace qelvar::cli {

namespace {

void addUnique(QStringList &list, const QString &word)
{
    if (!list.contains(word))
        list << word;
}

QString wordList(const QStringList &words)
{
    return words.join(QLatin1Char(' '));
}

} // namespace

CommandWords WordsOfCommand(const Command &command)
{
    // Two or more blanks separate a syntax line from its description, so only the part before that
    // gap is split into tokens.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A subcommand is a lower-case word that may contain hyphens, with alternatives joined by '|'.
    // Upper-case placeholders such as FILE fail, so a command like sql gets no subcommands.
    static const QRegularExpression subWord(QStringLiteral("^[a-z][a-z-]*(\\|[a-z][a-z-]*)*$"));
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));

    CommandWords words;
    words.word = QString::fromUtf8(command.word);
    // Starts with the "" key. Options on lines before any syntax line, and on every line of a
    // command without subcommands, land under "".
    QStringList current{QString()};
    for (const QString &line : QString::fromUtf8(command.usage).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.front().isSpace()) {
            // A new syntax line: "book create FILE --name NAME    建立新账册".
            const QStringList tokens = line.section(gap, 0, 0).split(blanks, Qt::SkipEmptyParts);
            current = {QString()};
            // "book create FILE --name NAME" yields the tokens book, create, FILE, --name, NAME,
            // so current becomes [create] and --name is filed under create. Indented lines skip
            // this block and add their options to the same current subcommands.
            if (tokens.size() > 1 && subWord.match(tokens[1]).hasMatch()) {
                // "a|b" makes both a and b subcommands, each sharing that line's options.
                current = tokens[1].split(QLatin1Char('|'));
                for (const QString &sub : std::as_const(current))
                    addUnique(words.subcommands, sub);
            }
        }
        for (const QString &sub : std::as_const(current)) {
            // operator[] creates an entry even when the line names no option, so a subcommand such
            // as info maps to an empty list.
            QStringList &options = words.options[sub];
            auto it = option.globalMatch(line);
            while (it.hasNext())
                addUnique(options, it.next().captured());
        }
    }
    return words;
}

QString BashCompletionScript(const QList<const Command *> &commands,
                             const QStringList &globalOptions)
{
    QStringList names;
    QString cases;
    for (const Command *c : commands) {
        const CommandWords w = WordsOfCommand(*c);
        names << w.word;
        cases += QStringLiteral("        %1)\n").arg(w.word);
        // Without subcommands, the "" options are offered at every position after the command
        // word.
        if (w.subcommands.isEmpty()) {
            cases +=
                QStringLiteral("            words=\"%1\" ;;\n").arg(wordList(w.options.value({})));
            continue;
        }
        // At position 2 the subcommands are listed. Setting listing means they are offered even
        // when the current word does not start with '-'.
        cases += QStringLiteral("            if [ \"$COMP_CWORD\" -eq 2 ]; then\n"
                                "                words=\"%1\"; listing=1\n"
                                "            else\n"
                                "                case \"${COMP_WORDS[2]}\" in\n")
                     .arg(wordList(w.subcommands));
        for (const QString &sub : w.subcommands)
            cases += QStringLiteral("                    %1) words=\"%2\" ;;\n")
                         .arg(sub, wordList(w.options.value(sub)));
        cases += QStringLiteral("                esac\n"
                                "            fi ;;\n");
    }

    // Except where listing is set, words are cleared unless the current word starts with '-'. An
    // empty reply then lets bash fall back to its default, file-name completion through -o
    // default.
    return QStringLiteral(
               "# bash completion for qelvar-cli: commands, subcommands and options;\n"
               "# file names everywhere else. Made by \"qelvar-cli --completion bash\"\n"
               "# from the program's own help text.\n"
               "_qelvar_cli()\n"
               "{\n"
               "    local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
               "    local words=\"\" listing=\"\"\n"
               "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
               "        words=\"%1 %2\"; listing=1\n"
               "    else\n"
               "        case \"${COMP_WORDS[1]}\" in\n"
               "        --completion)\n"
               "            words=\"bash\"; listing=1 ;;\n"
               "%3"
               "        esac\n"
               "    fi\n"
               "    # Options only where an option is begun; file names everywhere else.\n"
               "    if [ -z \"$listing\" ]; then\n"
               "        case \"$cur\" in\n"
               "            -*) ;;\n"
               "            *) words=\"\" ;;\n"
               "        esac\n"
               "    fi\n"
               "    COMPREPLY=()\n"
               "    [ -n \"$words\" ] && COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
               "    return 0\n"
               "}\n"
               "complete -o bashdefault -o default -F _qelvar_cli qelvar-cli\n")
        .arg(wordList(names), wordList(globalOptions), cases);
}

} // namespace qelvar::cli
