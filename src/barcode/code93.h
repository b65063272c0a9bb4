#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// Code 93: the 43 characters of Code 39 and the four shift characters,
// written "[", "]", "{" and "}" for ($), (%), (/) and (+). Both check
// characters C and K are always added. A character outside the set throws
// "TAsBarcode:Code93 bad Data <text>".
LineCodes EncodeCode93(const QString &text);

// Code 93 full ASCII: characters up to code 127 become their shift pairs
// (written as above), characters above code 127 are dropped.
LineCodes EncodeCode93Extended(const QString &text);

} // namespace qelvar
