/*
 * Encodes the 2 of 5 family into line codes, using one table of five wide-or-narrow flags per
 * digit. In the interleaved symbol, a flag of one becomes '6' for a bar or '1' for a space, and
 * zero becomes '5' or '0'. The industrial and matrix symbols reuse the same table but emit it as
 * bars only, or as alternating bars and spaces.
 */
#include "barcode/twooffive.h"

#include <array>

namespace qelvar {

namespace {

// Two wide ("1") out of five elements per digit.
constexpr std::array<const char *, 10> Patterns = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};

const char *PatternOf(QChar digit)
{
    // Indexes by the digit's distance from '0', so any character other than 0 to 9 reads outside
    // the table.
    return Patterns[digit.unicode() - '0'];
}

} // namespace

LineCodes EncodeInterleaved2of5(const QString &digits)
{
    LineCodes codes = "5050";
    // The loop needs two digits per step, so an odd last digit is never read: "12" gives the pairs
    // 1 with 2 and emits "6051505061" after the start.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const char *bars = PatternOf(digits.at(i));
        const char *spaces = PatternOf(digits.at(i + 1));
        for (int e = 0; e < 5; ++e) {
            codes += bars[e] == '1' ? '6' : '5';
            codes += spaces[e] == '1' ? '1' : '0';
        }
    }
    return codes + "605";
}

LineCodes EncodeIndustrial2of5(const QString &digits)
{
    LineCodes codes = "606050";
    for (QChar digit : digits) {
        const char *pattern = PatternOf(digit);
        // Each flag becomes a bar followed by a narrow space, which is why the spaces never carry
        // data.
        for (int e = 0; e < 5; ++e)
            codes += pattern[e] == '1' ? "60" : "50";
    }
    return codes + "605060";
}

LineCodes EncodeMatrix2of5(const QString &digits)
{
    LineCodes codes = "705050";
    for (QChar digit : digits) {
        const char *pattern = PatternOf(digit);
        for (int e = 0; e < 5; ++e) {
            const bool wide = pattern[e] == '1';
            // Flags 0, 2 and 4 become bars and flags 1 and 3 become spaces.
            if (e % 2 == 0)
                codes += wide ? '6' : '5';
            else
                codes += wide ? '1' : '0';
        }
        // The narrow space after every digit is the third space and separates it from the next
        // digit.
        codes += '0';
    }
    return codes + "70505";
}

} // namespace qelvar
