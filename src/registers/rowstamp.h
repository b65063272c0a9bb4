#pragma once

#include <QString>

namespace qelvar {

class Book;

// Writes `upMan` (the user, cut to its 10 characters) and `upTime` (now) on
// one register row. The detail tables of products, materials and orders have
// no stamps of their own, so a change to a product's variants, bill or
// pairings, or to an order's lines, is recorded on the register row it
// belongs to: the status bar then tells who last touched the product or order.
// `table` and `keyColumn` come from fixed names in the code, never from input.
void StampRegisterRow(Book &book, const QString &table, const QString &keyColumn,
                      const QString &code, const QString &user);

// The stamp time in the book's date-time text.
QString StampTimeText();

} // namespace qelvar
