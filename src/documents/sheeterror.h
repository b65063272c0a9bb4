#pragma once

#include "store/storeerror.h"

namespace qelvar {

// The place a document window puts the focus after a refusal.
enum class SheetField {
    None,
    Date,
    Stock,
    Trader,
    Proof,
    Order,
    Employee,
    Remark,
    Amount,   // money documents
    Article,  // a line's article column
    Quantity, // a line's quantity column
    Price,
    Money,
    Rowmark
};

// A document operation refused or failed; the message is for the clerk's
// message box and nothing has been written. `field` and `row` (line index,
// -1 for the head) say where the window should put the cursor.
class SheetError : public StoreError {
public:
    explicit SheetError(const QString &message, SheetField field = SheetField::None, int row = -1)
        : StoreError(message), m_field(field), m_row(row)
    {
    }
    SheetField field() const { return m_field; }
    int row() const { return m_row; }

private:
    SheetField m_field;
    int m_row;
};

// The login user lacks the document right the operation needs.
class SheetRightsError : public SheetError {
public:
    using SheetError::SheetError;
};

} // namespace qelvar
