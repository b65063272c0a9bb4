#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// Code 39 (ISO/IEC 16388): "*" start and stop, each character followed by a
// narrow gap. Characters outside the 43-character set are skipped; with
// `checksum` the modulo-43 check character goes before the stop.
LineCodes EncodeCode39(const QString &text, bool checksum);

// Code 39 full ASCII: every character up to code 127 is first replaced by
// its published pair ("a" -> "+A", "!" -> "/A", NUL -> "%U"); characters
// above code 127 are dropped.
LineCodes EncodeCode39Extended(const QString &text, bool checksum);

// The full-ASCII replacement alone; Code 93 builds its own table on it.
QString Code39FullAscii(const QString &text);

} // namespace qelvar
