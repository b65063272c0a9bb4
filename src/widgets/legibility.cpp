/*
 * Computes relative luminance and contrast ratios of colours, picks black or white text for a
 * background, and makes a widget's disabled palette copy its active text colours; ContrastRatio is
 * built on the two anonymous helpers, and ReadableTextOn compares it for both candidates.
 */
#include "widgets/legibility.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qelvar {

namespace {

double channel(double value)
{
    const double c = value / 255.0;
    // Linearises one sRGB channel: values up to the threshold scale linearly, the rest follow the
    // 2.4 power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie, black is chosen.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

void KeepLegibleWhenDisabled(QWidget *control)
{
    QPalette p = control->palette();
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    }
    // Still a step away from the editing white, so that browsing and
    // editing look different.
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    p.setColor(QPalette::Disabled, QPalette::Base, base.darker(104));
    control->setPalette(p);
}

} // namespace qelvar
