#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace qelvar {

class SheetStore;

// The text of a file whose encoding was not declared: UTF-8 with or without
// a byte-order mark, UTF-16 with its mark, otherwise GBK (read as GB18030,
// which contains it). Throws SpreadsheetError when the bytes are none of
// these.
QString DecodeSpreadsheetText(const QByteArray &bytes);

// True when the bytes look like text rather than a binary file: no NUL
// bytes outside a UTF-16 text.
bool LooksLikeText(const QByteArray &bytes);

// Reads comma-separated text as one sheet named after the file (without
// its extension). Fields may be quoted with '"' (a doubled '"' inside is
// one), and a quoted field may hold commas and line breaks; lines end with
// CRLF, LF or CR. A file whose first line holds tabs and no commas is read
// as tab-separated. Every non-empty field is a Text cell.
std::unique_ptr<SheetStore> ReadCsvWorkbook(const QByteArray &bytes, const QString &sheetName);

} // namespace qelvar
