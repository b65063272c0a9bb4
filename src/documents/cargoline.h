#pragma once

#include "store/decimal4.h"

#include <QString>

namespace qelvar {

struct DocumentKind;

// One body line of a cargo document as the window edits it. `quantity` is
// the material's amt (four places) or the product's qty (whole pieces).
struct CargoLine {
    qint64 id = 0;   // line key in the body table; 0 until the line is saved
    QString article; // clCode or cpCode
    QString shCode;
    QString cmCode;
    QString xhCode;
    Decimal4 quantity;
    Decimal4 actPrice;
    Decimal4 actMoney;
    QString rowmark;

    friend bool operator==(const CargoLine &, const CargoLine &) = default;
};

// Which of price and amount the clerk typed last when a line is posted: the
// other one is derived from it.
enum class LineBasis { Price, Money };

constexpr int kRowmarkLength = 20;

// Leaving the quantity or price column: the amount follows.
void DoFieldQtyPriceChange(CargoLine &line);
// Leaving the amount column: the price follows, unless the quantity is zero
// (then nothing changes).
void DoFieldMoneyChange(CargoLine &line);

// The checks and completions a line goes through before the document keeps
// it: an article, a quantity that is not zero (whole for products), the
// amount or price derived from the other, the remark cut to 20 characters.
// Throws SheetError naming the column to select; `row` goes into the error.
CargoLine PostCargoLine(const DocumentKind &kind, CargoLine line, LineBasis basis, int row);

} // namespace qelvar
