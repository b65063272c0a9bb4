#pragma once

#include "barcode/barcodetypes.h"
#include "barcode/linecodes.h"

#include <QList>
#include <QString>

namespace qelvar {

// Code 128 (ISO/IEC 15417) in one fixed subset: bcCode128A/B/C, or the
// EAN-128 variants, which put FNC1 after the start character. Subsets A and
// B encode a character the subset lacks (control characters, anything above
// code 127) as a blank; subset C pads an odd text with a leading "0" and
// encodes a pair that is not two digits as "00". Any other symbology throws
// "TAsBarcode: wrong BarcodeType in Code_128".
LineCodes EncodeCode128(TBarcodeType typ, const QString &text);

// The symbol's character values in order: start, (FNC1,) data, check, stop.
// Kept apart so the check arithmetic can be looked at on its own.
QList<int> Code128Values(TBarcodeType typ, const QString &text);

} // namespace qelvar
