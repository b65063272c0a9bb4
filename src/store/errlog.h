#pragma once

#include <QString>

namespace qelvar {

// Appends one line "yyyy-MM-dd H:mm:ss text" to "Errlog.txt" in the
// application home (UTF-8, the file and its folder created when missing).
// Line breaks inside the text become blanks so that an entry -- often a
// failed statement with its database error -- stays one line. Throws
// StoreError when the log cannot be written.
void WriteErrLog(const QString &text);
// The same into the given file.
void WriteErrLog(const QString &logFile, const QString &text);

} // namespace qelvar
