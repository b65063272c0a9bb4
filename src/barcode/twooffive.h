#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// The 2 of 5 family; the text holds digits only (checked by the caller).
// Interleaved (ISO/IEC 16390) pairs digits, bars from the first and spaces
// from the second; a text of odd length loses its last digit.
LineCodes EncodeInterleaved2of5(const QString &digits);
// Industrial: every digit as five bars, the spaces all narrow.
LineCodes EncodeIndustrial2of5(const QString &digits);
// Matrix: every digit as three bars and three spaces.
LineCodes EncodeMatrix2of5(const QString &digits);

} // namespace qelvar
