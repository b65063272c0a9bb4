#pragma once

#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// Codabar between the start character "A" and the stop character "B". The
// data may use 0-9, "-", "$", ":", "/", ".", "+" and A-D; anything else has
// no encoding and throws "TAsBarcode:Codabar bad Data <text>" rather than
// producing a symbol that reads back as something other than the text.
LineCodes EncodeCodabar(const QString &text);

} // namespace qelvar
