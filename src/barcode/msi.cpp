/*
 * Writes MSI line codes: a start bar, four bars per data digit, four more for the check digit, and
 * a closing bar, space and bar.
 */
#include "barcode/msi.h"

namespace qelvar {

namespace {

void AppendDigit(LineCodes &codes, int digit)
{
    for (int bit = 3; bit >= 0; --bit)
        codes += (digit >> bit) & 1 ? "60" : "51";
}

} // namespace

int MsiCheckDigit(const QString &digits)
{
    int sum = 0;
    bool doubled = true;
    for (auto i = digits.size(); i-- > 0;) {
        const int d = digits.at(i).unicode() - '0';
        // Example "1234": doubled 4 gives 8, then 3, doubled 2 gives 4, then 1, summing to 16, so
        // the check digit is 4.
        sum += doubled ? (2 * d) / 10 + (2 * d) % 10 : d;
        doubled = !doubled;
    }
    return (10 - sum % 10) % 10;
}

LineCodes EncodeMsi(const QString &digits)
{
    LineCodes codes = "60";
    for (QChar c : digits)
        AppendDigit(codes, c.unicode() - '0');
    AppendDigit(codes, MsiCheckDigit(digits));
    return codes + "515";
}

} // namespace qelvar
