#pragma once

#include "exchange/exportformat.h"
#include "exchange/exportwriter.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace qelvar {

class Book;
class DataGrid;
class ExportTable;

// The columns the grid export writes. With `allFields` (what every window
// asks for): every field of the grid's data set except the photograph and
// the stamps (photo, upMan, upTime), hidden columns included, each under the
// grid's title for it (a field without a grid column under its own
// caption); otherwise the grid's visible columns. The grid itself is not
// touched, so its columns are as they were after the export, whatever
// happened.
ExportTable GridExportTable(const DataGrid &grid, bool allFields, const QString &title = {});

// Writes the grid's rows to `name` (the extension rules of ExportFileName
// apply) and returns the file written. Throws ExportError or StoreError.
QString ExportGridToPath(const DataGrid &grid, bool allFields, const QString &name,
                         ExportFormat format, const ExportProgress &progress = {});

// Asks for a file with the save dialog (Excel workbook, CSV, HTML, XML) and
// writes the grid's rows to it, with the busy cursor and, for long lists, a
// progress dialog that can stop the export. Afterwards a message names the
// file written and offers to open its folder; problems are shown in a
// message box. Returns the file written, or the empty text when cancelled or
// failed.
QString ExportGridToFile(DataGrid *grid, bool allFields = true, QWidget *dialogParent = nullptr);

// Runs a read-only statement into a hidden grid and exports it the same
// way (for lists that have no grid of their own, such as a document's lines
// or an order's material list).
QString ExportSqlToFile(Book &book, const QString &sql, QWidget *parent = nullptr,
                        const QVariantList &binds = {});

} // namespace qelvar
