#pragma once

#include <QString>

namespace qelvar {

// True when a number format code shows a date or a time: it holds y, m, d,
// h or s outside quoted texts, escapes and [...] sections (colours,
// locales). A number under such a format is a date in the workbook.
bool IsDateFormatCode(const QString &code);
// True for the ids of the built-in date and time formats of workbooks that
// name a format only by its id.
bool IsBuiltinDateFormat(int id);

} // namespace qelvar
