// Turns a program's --help text into its manual page, so that the page says
// what the program says and never drifts from it.
//   qelvar_manpage HELP_FILE NAME VERSION OUT
//
// The help text's shape: "用法：SYNOPSIS" first, then the description lines;
// a line of its own ending in "：" starts a section; indented lines are
// tables kept as they are, lined up.

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kUsage = "用法：";
const std::string kColon = "：";

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Chinese text has no blanks where a filled line could be broken; these
// punctuation marks end a phrase and allow a break after them.
const char *const kBreakAfter[] = {"，", "、", "；", "：", "。", "）"};

// Text made safe for roff: backslashes, minus signs and control lines; in
// filled text also the places a line may be broken.
std::string escaped(const std::string &text, bool filled = false)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        if (!filled)
            continue;
        for (const char *mark : kBreakAfter) {
            const std::string m(mark);
            if (i + 1 >= m.size() && text.compare(i + 1 - m.size(), m.size(), m) == 0)
                out += "\\:";
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::cerr << "usage: qelvar_manpage HELP_FILE NAME VERSION OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string name = argv[2];
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.empty() || lines[0].rfind(kUsage, 0) != 0) {
        std::cerr << argv[1] << ": the help text does not start with " << kUsage << "\n";
        return 1;
    }

    std::ostringstream page;
    page << ".\\\" Made from \"" << name << " --help\"; change the help text, not this page.\n"
         << ".TH " << upper(name) << " 1 \"\" \"" << name << " " << argv[3]
         << "\" \"Qelvar\"\n"
         // Lines of Chinese have no blanks to widen: ragged right.
         << ".ad l\n";
    size_t i = 1;
    // The description's first line is the page's one-line summary.
    std::vector<std::string> description;
    while (i < lines.size() && !lines[i].empty() && !endsWith(lines[i], kColon))
        description.push_back(lines[i++]);
    // The summary is the description's first phrase.
    std::string summary = description.empty() ? name : description.front();
    for (const std::string stop : {"：", "。"})
        summary = summary.substr(0, summary.find(stop));
    page << ".SH NAME\n"
         << name << " \\- " << escaped(summary) << "\n"
         << ".SH SYNOPSIS\n"
         << escaped(lines[0].substr(kUsage.size())) << "\n"
         << ".SH DESCRIPTION\n";
    for (const std::string &d : description)
        page << escaped(d, true) << "\n";

    bool table = false;
    for (; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const bool indented = !line.empty() && line[0] == ' ';
        if (table && !indented) {
            page << ".fi\n";
            table = false;
        }
        if (line.empty())
            continue;
        if (indented) {
            if (!table)
                page << ".PP\n.nf\n";
            table = true;
            page << escaped(line.substr(std::min<size_t>(2, line.find_first_not_of(' ')))) << "\n";
        } else if (endsWith(line, kColon)) {
            page << ".SH " << escaped(line.substr(0, line.size() - kColon.size())) << "\n";
        } else {
            page << ".PP\n" << escaped(line, true) << "\n";
        }
    }
    if (table)
        page << ".fi\n";

    std::ofstream out(argv[4], std::ios::binary);
    out << page.str();
    return out.good() ? 0 : 1;
}
