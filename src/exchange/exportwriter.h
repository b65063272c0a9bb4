#pragma once

#include "exchange/exportformat.h"

#include <QString>

#include <functional>

namespace qelvar {

class ExportTable;

// Writes the table to `name` as the format, under the name ExportFileName
// gives, and returns that name. The file is replaced in one step, so a
// failed export leaves an older file of the same name as it was. Throws
// ExportError.
//
// What each format holds:
// - Excel: an .xlsx workbook with one sheet, a bold title row and one row
//   per record; numbers, money and four-place quantities are number cells
//   (shown with the column's pattern), dates are date cells, booleans
//   boolean cells, NULLs empty.
// - CSV: UTF-8 with a byte-order mark (so spreadsheet programs read the
//   Chinese text), comma-separated, CRLF line ends, fields quoted where
//   needed; the title row, then the values in full (12.3456, not the 12.35
//   the grid shows), dates as yyyy-MM-dd, booleans True/False.
// - HTML: a UTF-8 page with one table: the titles, then the values as the
//   grid shows them.
// - XML: the layout below, UTF-8, values in full.
//
//     <qelvar-data version="1" title="...">
//       <fields>
//         <field name="qty" type="integer" caption="数量"/>
//         <field name="price" type="currency" caption="单价"/>
//         <field name="cpCode" type="text" size="20" caption="产品"/>
//       </fields>
//       <rows count="2">
//         <row><v>100</v><v>12.5</v><v>A01</v></row>
//         <row><v>3</v><v null="true"/><v>B02</v></row>
//       </rows>
//     </qelvar-data>
//
//   Field types: text, memo, integer, autonumber, currency, decimal, double,
//   boolean, date, datetime, binary. Row values follow the fields' order:
//   numbers in decimal notation with '.' (money and quantities exact to four
//   places), booleans true/false, dates yyyy-MM-dd, date-times
//   yyyy-MM-dd HH:mm:ss, binary values in base64; NULL is <v null="true"/>.
//
// `progress`, when given, hears of the rows written now and then (rows done,
// rows in all); returning false stops the export with ExportError and leaves
// no file behind.
using ExportProgress = std::function<bool(int done, int total)>;
QString ExportToFile(const ExportTable &table, const QString &name, ExportFormat format,
                     const ExportProgress &progress = {});

// The single writers, used by ExportToFile; each writes exactly `path`.
void WriteCsvFile(const ExportTable &table, const QString &path,
                  const ExportProgress &progress = {});
void WriteHtmlFile(const ExportTable &table, const QString &path,
                   const ExportProgress &progress = {});
void WriteXmlFile(const ExportTable &table, const QString &path,
                  const ExportProgress &progress = {});
void WriteXlsxFile(const ExportTable &table, const QString &path,
                   const ExportProgress &progress = {});

// Calls `progress` every few hundred rows; throws ExportError when it asks
// to stop.
void ReportExportProgress(const ExportProgress &progress, int done, int total);

} // namespace qelvar
