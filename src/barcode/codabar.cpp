/*
 * Writes Codabar as line codes: the start character A, every data character, then the stop
 * character B, with the start and each data character followed by one narrow space "0" and the
 * stop by none. Each character is found by a linear search of the 20-entry table. A character with
 * no entry aborts the whole encoding with BarcodeError, so an empty text gives only start, gap and
 * stop.
 */
#include "barcode/codabar.h"

#include "barcode/barcodeerror.h"

#include <array>

namespace qelvar {

namespace {

struct CodabarChar {
    char c;
    // Seven elements, bar first, "1" wide and "0" narrow.
    const char *pattern;
};

constexpr std::array<CodabarChar, 20> Table = {{
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
}};

const char *PatternOf(QChar c)
{
    for (const CodabarChar &entry : Table) {
        if (c == QLatin1Char(entry.c))
            return entry.pattern;
    }
    return nullptr;
}

void AppendPattern(LineCodes &codes, const char *pattern)
{
    for (int i = 0; i < 7; ++i) {
        const bool wide = pattern[i] == '1';
        // Even positions are bars, so a pattern runs bar, space, and so on, ending on a bar. "1"
        // gives the wide form ("6" bar, "1" space) and "0" the narrow one ("5", "0").
        if (i % 2 == 0)
            codes += wide ? '6' : '5';
        else
            codes += wide ? '1' : '0';
    }
}

} // namespace

LineCodes EncodeCodabar(const QString &text)
{
    LineCodes codes;
    AppendPattern(codes, PatternOf(QLatin1Char('A')));
    codes += '0';
    for (QChar c : text) {
        const char *pattern = PatternOf(c);
        if (!pattern)
            throw BarcodeError(
                QStringLiteral("%1:Codabar bad Data <%2>").arg(BarcodeClassName(), text));
        AppendPattern(codes, pattern);
        codes += '0';
    }
    AppendPattern(codes, PatternOf(QLatin1Char('B')));
    return codes;
}

} // namespace qelvar
