#pragma once

#include <QtGlobal>
#include <array>
#include <string>
#include <string_view>

namespace qelvar {

// Every symbology is first written as line codes, one character per element
// from left to right: "0"-"3" spaces, "5"-"8" full-height bars and "A"-"D"
// bars of two fifths of the height hanging from the top edge, each of module
// width 1 to 4. Drawing and measuring only ever look at this string.
using LineCodes = std::string;

enum class LineKind { Space, Bar, ShortBar };

struct LineElement {
    LineKind kind;
    int width; // 1..4, an index into ModuleWidths
};

// Canvas units of the four module widths. They are 8-bit values: a very
// large ratio wraps rather than growing the symbol without bound.
struct ModuleWidths {
    std::array<quint8, 4> units{1, 2, 3, 4};
    int operator[](int width) const { return units[width - 1]; }
};

// Width 1 is the module, width 2 the module times the ratio (rounded half to
// even), width 3 one and a half times width 2 and width 4 twice width 2.
ModuleWidths MakeModuleWidths(int modul, double ratio);

// Throws BarcodeError "TAsBarcode: internal Error" for a character outside
// the line-code table.
LineElement ParseLineCode(char code);

// Canvas width of a whole line-code string.
int LineCodesWidth(const LineCodes &codes, const ModuleWidths &widths);

// Turns a width pattern as the Code 128 and Code 93 tables publish it
// ("211214": bar 2, space 1, bar 1, ...) into line codes: odd digits are
// bars, even digits spaces.
LineCodes WidthsToLineCodes(std::string_view pattern);

} // namespace qelvar
