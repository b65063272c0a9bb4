/*
 * Writes POSTNET line codes: a frame bar, then five bars per digit (full "5" for "1", short "A"
 * for "0"), each with its space, and a closing frame bar.
 */
#include "barcode/postnet.h"

#include <array>

namespace qelvar {

namespace {

// "1" full bar, "0" half bar, per digit 0-9.
constexpr std::array<const char *, 10> Patterns = {
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100",
};

} // namespace

LineCodes EncodePostNet(const QString &digits)
{
    LineCodes codes = "51";
    for (QChar c : digits) {
        const char *pattern = Patterns[c.unicode() - '0'];
        for (int e = 0; e < 5; ++e)
            codes += pattern[e] == '1' ? "51" : "A1";
    }
    return codes + "5";
}

} // namespace qelvar
