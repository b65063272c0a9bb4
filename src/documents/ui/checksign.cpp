/*
 * Draws the checked or unchecked sign as a white rounded box with a coloured frame and a bold
 * centred word. setChecked repaints only on a real change, and the static colour helpers keep the
 * colour choice in one place for paintEvent.
 */
#include "documents/ui/checksign.h"

#include <QPainter>

namespace qelvar {

CheckSign::CheckSign(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgCheck"));
    setFixedSize(60, 22);
    // Clicks pass through to the strip underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CheckSign::setChecked(bool checked)
{
    // An unchanged state returns early and so skips a needless repaint.
    if (m_checked == checked)
        return;
    m_checked = checked;
    update();
}

QString CheckSign::word() const
{
    return m_checked ? QStringLiteral("已审核") : QStringLiteral("未审核");
}

QColor CheckSign::frameColor(bool checked)
{
    return checked ? QColor(230, 0, 0) : QColor(74, 227, 0);
}

QColor CheckSign::textColor(bool checked)
{
    return checked ? QColor(255, 0, 0) : QColor(64, 208, 0);
}

void CheckSign::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stamp: white ground so the word reads on the purple strip.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(frameColor(m_checked), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 3, 3);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(textColor(m_checked));
    p.drawText(rect(), Qt::AlignCenter, word());
}

} // namespace qelvar
