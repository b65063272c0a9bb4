#pragma once

// How legible a text is as drawn on screen: the widget is painted by the style
// and palette it really uses, and its pixels are measured.

#include "widgets/legibility.h"

#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace shown {

// The contrast of the text inside `area` of `image` against its background:
// the background is the area's most frequent colour, the text the pixel that
// stands out from it most.
inline double contrast(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, qelvar::ContrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

// The contrast of the value a control shows, measured inside its text area
// (the line edit of a combo or date box, the page of a memo), frames and
// arrows left out.
inline double valueContrast(QWidget *control)
{
    const QImage image = control->grab().toImage();
    QRect area = control->rect().adjusted(3, 3, -3, -3);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        area = memo->viewport()->geometry().adjusted(1, 1, -1, -1);
    else if (!qobject_cast<QLineEdit *>(control))
        if (auto *edit = control->findChild<QLineEdit *>())
            area = edit->geometry().adjusted(1, 1, -1, -1);
    return contrast(image, area);
}

} // namespace shown
