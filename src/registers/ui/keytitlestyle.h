#pragma once

#include "widgets/gridtitlestyle.h"

namespace qelvar {

// The title style of a register list: the first column's title -- the code,
// which cannot be hidden -- is drawn bold.
class KeyTitleStyle : public GridTitleStyle {
    Q_OBJECT
public:
    using GridTitleStyle::GridTitleStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace qelvar
