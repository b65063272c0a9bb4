#pragma once

#include <QByteArray>
#include <QStringList>

namespace qelvar {

class Book;

// Findings of the book check about texts that are not valid UTF-8: one line
// per column of the schema's tables that holds such text, with the number
// of rows and the first of them. A text cut inside a character, or written
// by another program, shows as "���" in every list and export.
QStringList InvalidTextFindings(Book &book);

// True when the bytes are valid UTF-8: no stray continuation bytes, no
// truncated or overlong sequences, no encoded surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(const QByteArray &bytes);

} // namespace qelvar
