/*
 * Draws one icon at 16, 24 and 32 pixels into a single QIcon, so Qt can pick the nearest size.
 * Each size is a rounded square filled with the colour and outlined in colour.darker(140), with
 * the first character of glyph in bold white 宋体 at three quarters of the size.
 */
#include "session/ui/glyphicon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qelvar {

QIcon GlyphIcon(const QString &glyph, const QColor &colour)
{
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        // The half-pixel offset keeps the one-pixel outline inside the pixmap rather than clipped
        // at its edges.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        // Only the first character is drawn, and an empty glyph draws no text.
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph.left(1));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qelvar
