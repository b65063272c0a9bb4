#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace qelvar {

// The program's build number; compared with the book's and the update page's.
constexpr int kBuildNumber = 71;
// The build number as the three-digit text shown to the user: "071".
QString BuildText();

// Suffix of this machine's scratch table names: the computer name reduced to
// ASCII letters and digits, of which the last 10 are kept.
QString GetMachineTag();
// The same rule applied to a given computer name.
QString MachineTagFromName(const QString &computerName);

// The text in the GBK code page that print columns and pinyin lookups are
// counted in; a character GBK lacks becomes '?'. Throws StoreError when the
// system has no GBK converter.
QByteArray ToGbk(const QString &text);
// Length in GBK bytes: a Chinese character counts 2.
int AnsiByteLength(const QString &text);
// Appends blanks until the GBK length reaches `width`, for fixed-width print
// columns; a text already that long comes back unchanged.
QString PadAnsiRight(const QString &text, int width);
// True when a GBK byte of the text is 128 or more (a Chinese character).
bool HasDoubleByteChar(const QString &text);

// True when the whole text reads as a floating-point number: blanks around it,
// a sign, digits with an optional '.', an optional exponent ("1e3", ".5",
// " -2.5 "); no thousands separators, no "inf" or "nan", and nothing too
// large for a double.
bool IsNumericText(const QString &text);

// Per RGB channel (w1 × c1 + w2 × c2) / (w1 + w2), in whole numbers; used to
// mix row colours. Weights adding up to 0 give c1.
QColor BlendColor(const QColor &c1, const QColor &c2, int w1, int w2);

} // namespace qelvar
