#pragma once

#include "barcode/barcodetypes.h"

#include <QString>

namespace qelvar {

// GS1 modulo-10 check digit: weights 3 and 1 alternating from the rightmost
// digit. Characters that are not digits take no part and no weight, so a
// letter in an EAN-128 A/B text does not shift the weights of the digits.
int Modulo10CheckDigit(const QString &text);

// The optional check digit of the chosen method: csmNone leaves the text
// alone, csmModulo10 appends the GS1 check digit.
QString AppendCheckDigit(const QString &text, TCheckSumMethod method);

} // namespace qelvar
