#pragma once

#include <QProxyStyle>

namespace qelvar {

// The style of a grid's column titles: a title wider than its column ends in
// "…", measured in the font it is drawn with. Qt's header clips a centred
// title at both ends instead, so a long class caption lost its first and its
// last characters.
class GridTitleStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace qelvar
