#pragma once

#include "exchange/spreadsheetimport.h"

namespace qelvar {

class Book;
class CargoSheet;

// The body lines of a cargo document being edited, as the target of a
// spreadsheet import. The columns are those of the document's body grid:
// the article (titled by the kind: "材料" or "产品"), "色号", "尺码", "型号",
// "数量", "单价", "金额" and "备注". Each row becomes a line through
// CargoSheet::appendLine, so it passes the same checks as a typed line (an
// article, a quantity that is not zero and whole for products, the amount
// from quantity × price -- or the price from the amount when a row has an
// amount but no price) and a refused row carries the check's message. Nothing is
// written to the book: the lines wait in the sheet until the document is
// saved, and the clerk may still cancel them all.
class DocumentLineImportTarget : public ImportTarget {
public:
    // begin() throws SheetError when the sheet is not being edited or the
    // user lacks the add right of the kind. With `book` (the sheet's book)
    // a line whose article, colour, size or model the registers do not know
    // is refused too, as the pick lists of a typed line would never offer
    // it; pass it wherever the book is at hand.
    explicit DocumentLineImportTarget(CargoSheet &sheet, Book *book = nullptr);

    std::vector<ImportColumn> columns() const override;
    void saveRow(const QVariantList &values) override;
    void begin() override;

    // Column positions in columns().
    enum Column { Article, Colour, Size, Model, Quantity, Price, Money, Rowmark };

private:
    CargoSheet &m_sheet;
    Book *m_book;
};

} // namespace qelvar
