/*
 * A tool button that paints its own icon, caption and drop arrow on top of the base painting. A
 * click opens the FPopupMM menu at menuPosition through a queued call.
 */
#include "widgets/tvkdropbutton.h"

#include "widgets/resbitmap.h"

#include <QMenu>
#include <QPainter>

namespace qelvar {

TVkDropButton::TVkDropButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    // The owner's click handler runs first; the menu opens after it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(this, &TVkDropButton::openMenu, Qt::QueuedConnection);
    });
}

void TVkDropButton::SetVkCaption(const QString &caption)
{
    if (caption == FVkCaption)
        return;
    FVkCaption = caption;
    update();
}

void TVkDropButton::SetIconName(const QString &name)
{
    // Unlike SetVkCaption, this does not repaint; the new icon appears at the next paint.
    if (name != FIconName)
        FIconName = name;
}

QPoint TVkDropButton::menuPosition() const
{
    return mapToGlobal(QPoint(0, height() + 1));
}

void TVkDropButton::openMenu()
{
    // Without a menu, a click does only what the owner's handler does.
    if (FPopupMM)
        FPopupMM->popup(menuPosition());
}

void TVkDropButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    // WA_Hover makes entering and leaving repaint, so the arrow bitmap follows the pointer.
    const QPixmap arrow =
        LoadResBitmap(underMouse() ? QStringLiteral("bmp_drop") : QStringLiteral("bmp_tgl"));
    if (height() > 16) {
        const QPixmap icon = LoadResBitmap(FIconName);
        if (!icon.isNull())
            painter.drawPixmap(7, 3, icon);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(25, 4 + fontMetrics().ascent(), FVkCaption);
        // The arrow follows the caption. For a caption 40 px wide it lands at x = 7 + 40 + 16 + 3
        // = 66.
        painter.drawPixmap(7 + (fontMetrics().horizontalAdvance(FVkCaption) + 16) + 3, 3, arrow);
    } else {
        painter.drawPixmap(4, 0, arrow);
    }
}

} // namespace qelvar
