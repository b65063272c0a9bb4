/*
 * Shortens a header label that would overflow its section so it ends in an ellipsis before the
 * base style draws it; other elements, and labels with no text, go straight to QProxyStyle
 * unchanged.
 */
#include "widgets/gridtitlestyle.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace qelvar {

void GridTitleStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element != CE_HeaderLabel || !header || header->text.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The label's room is its rectangle less the sort marker beside the text.
    int room = header->rect.width();
    // An icon costs its small-icon size plus the header margin: with 16 and 4 pixels, a 100-pixel
    // section leaves 80 for the text.
    if (!header->icon.isNull())
        room -= proxy()->pixelMetric(PM_SmallIconSize, header, widget) +
                proxy()->pixelMetric(PM_HeaderMargin, header, widget);
    QStyleOptionHeader fitted = *header;
    fitted.fontMetrics = QFontMetrics(painter->font());
    fitted.text = fitted.fontMetrics.elidedText(header->text, Qt::ElideRight, std::max(0, room));
    QProxyStyle::drawControl(element, &fitted, painter, widget);
}

} // namespace qelvar
