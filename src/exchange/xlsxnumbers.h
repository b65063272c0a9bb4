#pragma once

#include <QByteArray>
#include <QString>

namespace qelvar {

// The workbook writer puts every number into the sheet with sixteen
// significant digits, so a price of 9.8 reads "9.800000000000001" to any
// program that shows the stored text. These rewrite the number cells of a
// workbook to the shortest decimal that reads back as the same value.

// Copies the workbook `source` to `target` with the number cells of its
// worksheets rewritten; every other part is copied as it is, still
// compressed. Throws ExportError.
void CopyXlsxWithShortestNumbers(const QString &source, const QString &target);

// Rewrites a piece of worksheet XML made of whole cells: the value of every
// number cell (one without a type, or of type "n") becomes the shortest
// decimal of its value; texts, booleans, errors and everything else stay.
QByteArray ShortestNumberCells(const QByteArray &cells);

} // namespace qelvar
