/*
 * Draws a register list's header labels through the base grid title style and switches to a bold
 * font only for horizontal section 0.
 */
#include "registers/ui/keytitlestyle.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace qelvar {

void KeyTitleStyle::drawControl(ControlElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element == CE_HeaderLabel && header && header->section == 0 &&
        header->orientation == Qt::Horizontal) {
        // save and restore keep the bold font from leaking into the sections drawn after it with
        // the same painter.
        painter->save();
        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
        GridTitleStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
    }
    GridTitleStyle::drawControl(element, option, painter, widget);
}

} // namespace qelvar
