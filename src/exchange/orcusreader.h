#pragma once

#include <QByteArray>

#include <memory>

namespace qelvar {

class SheetStore;

// Reads an OpenDocument spreadsheet (.ods) from its bytes through liborcus.
// Number cells whose number format is a date format become DateTime cells;
// formula cells give their cached results. Throws SpreadsheetError for a
// package liborcus cannot read.
std::unique_ptr<SheetStore> ReadOdsWorkbook(const QByteArray &bytes);

} // namespace qelvar
