/*
 * Converts between the line-code string and canvas units. Module widths are derived once from
 * module and ratio, each code is parsed into a kind and a width, and those widths are summed.
 */
#include "barcode/linecodes.h"

#include "barcode/barcodeerror.h"

#include <cmath>

namespace qelvar {

ModuleWidths MakeModuleWidths(int modul, double ratio)
{
    ModuleWidths w;
    // Example: module 3 and ratio 2.5 give 7.5, which rounds to 8, so the widths are 3, 8, 12 and
    // 16.
    const auto wide = static_cast<long>(std::nearbyint(modul * ratio));
    w.units[0] = static_cast<quint8>(modul);
    w.units[1] = static_cast<quint8>(wide);
    w.units[2] = static_cast<quint8>(wide * 3 / 2);
    w.units[3] = static_cast<quint8>(wide * 2);
    return w;
}

LineElement ParseLineCode(char code)
{
    if (code >= '0' && code <= '3')
        return {LineKind::Space, code - '0' + 1};
    if (code >= '5' && code <= '8')
        return {LineKind::Bar, code - '5' + 1};
    if (code >= 'A' && code <= 'D')
        return {LineKind::ShortBar, code - 'A' + 1};
    // Only these twelve codes are valid; "4", "9" and every other character land here.
    throw BarcodeError(BarcodeClassName() + QStringLiteral(": internal Error"));
}

int LineCodesWidth(const LineCodes &codes, const ModuleWidths &widths)
{
    int total = 0;
    for (char code : codes)
        total += widths[ParseLineCode(code).width];
    return total;
}

LineCodes WidthsToLineCodes(std::string_view pattern)
{
    LineCodes codes;
    codes.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool bar = i % 2 == 0;
        // Example: "211214" becomes "605153".
        codes += static_cast<char>(bar ? pattern[i] + 4 : pattern[i] - 1);
    }
    return codes;
}

} // namespace qelvar
