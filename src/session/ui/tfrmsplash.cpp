/*
 * Shows a splash screen made from a 266 by 96 picture painted in code: a diagonal blue-to-green
 * gradient, the program title, and a starting line that carries BuildText(). The constructor
 * queues close() with a zero-delay timer, so the screen closes as soon as the event loop runs.
 * WA_DeleteOnClose then deletes it.
 */
#include "session/ui/tfrmsplash.h"

#include "store/helpers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace qelvar {

namespace {

QPixmap splashPicture()
{
    // The pixmap starts uninitialised, but the gradient below fills all of it before any text is
    // drawn.
    QPixmap pixmap(266, 96);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 266, 96);
    g.setColorAt(0, QColor(38, 92, 150));
    g.setColorAt(1, QColor(95, 173, 37));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(20);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 18, 266, 36), Qt::AlignCenter, QStringLiteral("Qelvar服装生产管理系统"));
    QFont small(QStringLiteral("宋体"));
    small.setPixelSize(12);
    p.setFont(small);
    p.drawText(QRect(0, 58, 266, 24), Qt::AlignCenter,
               QStringLiteral("正在启动……  版本 %1").arg(BuildText()));
    return pixmap;
}

} // namespace

TFrmSplash::TFrmSplash() : QSplashScreen(splashPicture())
{
    setObjectName(QStringLiteral("TFrmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The zero delay means close() runs on the first pass of the event loop, not here in the
    // constructor.
    QTimer::singleShot(0, this, &QWidget::close);
}

} // namespace qelvar
