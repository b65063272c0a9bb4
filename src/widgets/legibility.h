#pragma once

#include <QColor>

class QWidget;

namespace qelvar {

// The contrast ratio of two colours as readers of screens measure it
// (relative luminance, 1:1 for equal colours up to 21:1 for black on white).
// Text wants at least 4.5.
double ContrastRatio(const QColor &a, const QColor &b);

// Black or white, whichever reads better on `background`.
QColor ReadableTextOn(const QColor &background);

// A control that is switched off to show a value read-only (the head of a
// document in browse mode) keeps its text as dark as while editing, on a
// background a shade off the editing one, instead of the style's faint
// disabled grey.
void KeepLegibleWhenDisabled(QWidget *control);

} // namespace qelvar
