/*
 * Builds a fixed-height strip of a caption label, a number label and a check sign that all share
 * one white-on-purple palette. The positions given to the constructor fix where each part sits;
 * showSheet then fills the number and sets the sign, and numberText reads the number back.
 */
#include "documents/ui/sheettitlestrip.h"

#include "documents/ui/checksign.h"

#include <QLabel>

namespace qelvar {

SheetTitleStrip::SheetTitleStrip(const QString &caption, int numberX, int signX, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlTitle"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(120, 39, 120));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    QFont bold(QStringLiteral("宋体"));
    bold.setPixelSize(14);
    bold.setBold(true);
    auto makeLabel = [&](const char *name, const QString &text, int x, int width) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setFont(bold);
        label->setPalette(pal);
        label->setGeometry(x, 0, width, kHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    // The caption runs from 8 pixels to numberX, and the number from numberX to 4 pixels short of
    // signX; numberX 120 and signX 300, for example, give widths of 112 and 176.
    m_caption = makeLabel("LblTitle", caption, 8, numberX - 8);
    m_number = makeLabel("LblSheetID", QString(), numberX, signX - numberX - 4);
    m_sign = new CheckSign(this);
    // Centred vertically in the kHeight-pixel strip, and hidden until showSheet is given a
    // non-empty number.
    m_sign->move(signX, (kHeight - m_sign->height()) / 2);
    m_sign->hide();
}

void SheetTitleStrip::showSheet(const QString &number, bool checked)
{
    m_number->setText(number);
    m_sign->setChecked(checked);
    m_sign->setVisible(!number.isEmpty());
}

QString SheetTitleStrip::numberText() const
{
    return m_number->text();
}

} // namespace qelvar
