#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace qelvar {

// Menu and guide-panel icons drawn at run time: one character on a rounded
// square of the given colour, so the program needs no picture files.
QIcon GlyphIcon(const QString &glyph, const QColor &colour);

} // namespace qelvar
