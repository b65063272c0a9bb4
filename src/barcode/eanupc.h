#pragma once

#include "barcode/barcodetypes.h"
#include "barcode/linecodes.h"

#include <QString>

namespace qelvar {

// The EAN/UPC family with the GS1 digit sets. All take digits only (checked
// by the caller). `addCheck` asks for the GS1 modulo-10 check digit to be
// computed rather than taken from the text.
//
// EAN-8 and EAN-13 pad the text with leading zeros; with `addCheck` its last
// 7 (12) digits get the check digit. A text that still is not 8 (13) digits
// long throws BarcodeAssertion "Invalid Text len (EAN8)" ("... (EAN13)").
LineCodes EncodeEan8(const QString &digits, bool addCheck);
LineCodes EncodeEan13(const QString &digits, bool addCheck);

// The UPC routines bring `text` to the digits they encode (padded with
// leading zeros or cut to their length, with the check digit where asked)
// and leave it so for the caller to keep. Doing it again gives the same.
//
// UPC-A: 12 digits; with `addCheck` the first 11 (a shorter text padded
// with leading zeros) and their check digit.
LineCodes EncodeUpcA(QString &text, bool addCheck);
// UPC-E0/E1 (number system 0 or 1): six data digits and the check digit,
// 7 in all (an eight-digit text led by the number system loses that digit).
// The parity pattern always follows the check digit of the UPC-A number the
// six digits stand for, so the symbol is valid whatever the seventh digit of
// the text says; with `addCheck` the text is six digits and that check digit.
LineCodes EncodeUpcE(TBarcodeType typ, QString &text, bool addCheck);
// Two-digit add-on: 2 digits, parity from the value mod 4.
LineCodes EncodeUpcSupp2(QString &text);
// Five-digit add-on: 5 digits, parity from the add-on check digit, which is
// not drawn but, with `addCheck`, appended to the text for the reader.
LineCodes EncodeUpcSupp5(QString &text, bool addCheck);

// The UPC-A number (11 digits, no check) that a UPC-E of number system 0 or
// 1 with these six digits stands for.
QString UpcEToUpcA(int numberSystem, const QString &six);

} // namespace qelvar
