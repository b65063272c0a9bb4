#pragma once

#include <QString>

#include <memory>

namespace qelvar {

class SheetStore;

// Reads a legacy Excel workbook (BIFF, .xls) through libfreexl: texts,
// numbers, and dates and times as DateTime cells. The format keeps no column
// widths that libfreexl reports, so every column has the default width.
// Throws SpreadsheetError for an encrypted (password-protected) workbook
// and for a damaged one.
std::unique_ptr<SheetStore> ReadXlsWorkbook(const QString &path);

} // namespace qelvar
