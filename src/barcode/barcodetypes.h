#pragma once

#include <QString>

namespace qelvar {

// The symbologies in their fixed order: the ordinal decides the wide/narrow
// ratio range, so new values may only ever be added at the end.
enum TBarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

constexpr int BarcodeTypeCount = bcCodeEAN128C + 1;

enum TCheckSumMethod { csmNone, csmModulo10 };

enum TBarcodeOption { bcoNone, bcoCode, bcoTyp, bcoBoth };

enum TShowTextPosition {
    stpTopLeft,
    stpTopRight,
    stpTopCenter,
    stpBottomLeft,
    stpBottomRight,
    stpBottomCenter,
};

// The name printed with bcoTyp ("EAN13", "2_5_interleaved", ...); empty for
// an ordinal outside the table.
QString BarcodeTypeName(TBarcodeType typ);

// Whether the symbology takes digits only; its text is trimmed and checked
// before encoding.
bool IsNumericBarcodeType(TBarcodeType typ);

// Looks a symbology up by its name text or its enumerator name, ignoring
// case, spaces, "_" and "-" ("Code128B", "code39 extended", "bcCodeEAN13",
// "Codabar"). Returns false when nothing matches.
bool BarcodeTypeFromName(const QString &name, TBarcodeType *typ);

} // namespace qelvar
