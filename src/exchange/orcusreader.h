#pragma once

#include <QByteArray>

#include <memory>

namespace qelvar {

class SheetStore;

// Reads an Office Open XML workbook (.xlsx, .xlsm) or an OpenDocument
// spreadsheet (.ods) from its bytes through liborcus. Number cells whose
// number format is a date format become DateTime cells; formula cells give
// their cached results. Throws SpreadsheetError for a package liborcus
// cannot read.
enum class OrcusFormat { Xlsx, Ods };
std::unique_ptr<SheetStore> ReadOrcusWorkbook(const QByteArray &bytes, OrcusFormat format);

// True when a number format code shows a date or a time: it holds y, m, d,
// h or s outside quoted texts, escapes and [...] sections (colours,
// locales), or it is one of the built-in date formats by id.
bool IsDateFormatCode(const QString &code);
bool IsBuiltinDateFormat(int id);

} // namespace qelvar
