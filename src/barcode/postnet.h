#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// USPS POSTNET: frame bars around five bars per digit, two of them full
// height. No check digit is added: the text carries its own.
LineCodes EncodePostNet(const QString &digits);

} // namespace qelvar
