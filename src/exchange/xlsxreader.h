#pragma once

#include <QString>

#include <memory>

namespace qelvar {

class OpcPackage;
class SheetStore;

// Reads an Office Open XML workbook (.xlsx, .xlsm, .xltx) from its package.
//
// The package is followed as its relationships say, from the package root
// to the workbook and from the workbook to its sheets, shared strings and
// styles, with absolute and relative targets alike, so the layout a writer
// chose (part names, folders) does not matter. Every cell type the format
// has is read: numbers (dates when their number format is a date format),
// shared, inline and formula strings, booleans, errors and ISO dates;
// formula cells give their saved results. A cell whose content is not a
// value of its type becomes an Unreadable cell rather than an empty one.
//
// Throws SpreadsheetError for a package that is no workbook or whose sheet
// parts are missing.
std::unique_ptr<SheetStore> ReadXlsxWorkbook(const OpcPackage &package);

// True when the package's main part is a spreadsheet workbook.
bool IsXlsxPackage(const OpcPackage &package);

// The text of an Office Open XML string with its "_xHHHH_" escapes decoded
// ("a_x000D_b" → "a\rb"; "_x005F_" stands for the underscore itself).
QString DecodeXlsxString(const QString &text);

} // namespace qelvar
