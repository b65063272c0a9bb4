#pragma once

#include <QString>

namespace qelvar {

// Texts on their way into a column of the book.

// The text cut to at most `length` characters as the book counts them (the
// UTF-16 units Qt counts), never inside a character: a character beyond the
// basic plane (an emoji, a rare CJK character) or a base with its combining
// marks goes whole or not at all, so a cut text is always valid text.
QString CutText(const QString &text, qsizetype length);

// A code or name as stored: line breaks, tabs and other control characters
// (and a stray byte-order mark or unpaired surrogate) removed, blanks at
// either end trimmed. A code pasted from a spreadsheet cell ("P04" + CR LF)
// is then the code it looks like.
QString CleanLineText(const QString &text);

} // namespace qelvar
