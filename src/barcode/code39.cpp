/*
 * Writes Code 39 as line codes between two "*" start/stop patterns, with each character followed
 * by a narrow space. A character's position in the table is both its lookup result and its check
 * value, so the optional check character is the table entry at the sum of those positions modulo
 * 43. The full-ASCII path first rewrites the text into pairs of table characters and then runs the
 * same encoder.
 */
#include "barcode/code39.h"

#include <array>

namespace qelvar {

namespace {

struct Code39Char {
    char c;
    // Nine elements, bar first, "1" wide and "0" narrow.
    const char *pattern;
};

// In value order (0-42); the start/stop "*" has no value.
constexpr std::array<Code39Char, 43> Table = {{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
}};

// "*" has no table entry, so a "*" in the text is skipped like any other unknown character and
// only appears as start and stop.
constexpr const char *StartStop = "010010100";

// Full-ASCII pairs for codes 0-127.
constexpr std::array<const char *, 128> FullAscii = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// Narrow and wide bars and spaces, then the narrow gap between characters.
void AppendPattern(LineCodes &codes, const char *pattern)
{
    for (int i = 0; i < 9; ++i) {
        const bool wide = pattern[i] == '1';
        // Of the nine positions, the even ones are bars, giving five bars and four spaces. Wide is
        // "6"/"1" and narrow is "5"/"0".
        if (i % 2 == 0)
            codes += wide ? '6' : '5';
        else
            codes += wide ? '1' : '0';
    }
}

int ValueOf(QChar c)
{
    for (std::size_t v = 0; v < Table.size(); ++v) {
        if (c == QLatin1Char(Table[v].c))
            return static_cast<int>(v);
    }
    return -1;
}

} // namespace

LineCodes EncodeCode39(const QString &text, bool checksum)
{
    LineCodes codes;
    AppendPattern(codes, StartStop);
    codes += '0';
    int sum = 0;
    for (QChar c : text) {
        const int value = ValueOf(c);
        // An unknown character adds neither a pattern nor a value, so the check character covers
        // only what was drawn.
        if (value < 0)
            continue;
        AppendPattern(codes, Table[value].pattern);
        codes += '0';
        sum += value;
    }
    // Example: "AB" gives 10 + 11 = 21, and entry 21 is "L". The check character gets its own
    // trailing gap before the stop.
    if (checksum) {
        AppendPattern(codes, Table[sum % 43].pattern);
        codes += '0';
    }
    AppendPattern(codes, StartStop);
    return codes;
}

QString Code39FullAscii(const QString &text)
{
    QString pairs;
    for (QChar c : text) {
        // Codes 128 and above have no pair and vanish. Every pair consists of table characters, so
        // EncodeCode39 skips none of them.
        if (c.unicode() < FullAscii.size())
            pairs += QLatin1String(FullAscii[c.unicode()]);
    }
    return pairs;
}

LineCodes EncodeCode39Extended(const QString &text, bool checksum)
{
    return EncodeCode39(Code39FullAscii(text), checksum);
}

} // namespace qelvar
