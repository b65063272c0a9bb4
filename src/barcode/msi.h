#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// MSI (modified Plessey): every digit as four bits, most significant first,
// and always the modulo-10 check digit.
LineCodes EncodeMsi(const QString &digits);

// The modulo-10 check digit of MSI: starting from the rightmost digit every
// other digit is doubled (the digit sum of the double counts), the others
// count as they are; check = (10 - sum mod 10) mod 10.
int MsiCheckDigit(const QString &digits);

} // namespace qelvar
