/*
 * A self-painted label that breaks FShowText into lines at any character. layoutText is the single
 * breaking routine, and both painting and measuring call it. It trims the remaining text and takes
 * the longest prefix narrower than the space between the side margins, cutting early at a line
 * break. It moves a character down when the next line would start with closing punctuation, and it
 * spaces line tops by FRowDisPercent of the font's line height. SetShowText measures at once.
 * Margin, pitch, font and width changes only mark the size unknown, so the next paint measures and
 * resizes the height.
 */
#include "widgets/tvklabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace qelvar {

namespace {

// Blanks and control characters at both ends go; the ideographic space
// U+3000 stays, which is how help texts indent a paragraph.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Code points up to 32 include space, tab, CR and LF. Trimming each new line therefore also
    // swallows the break before it and any blank lines: "a\n\nb" gives two lines.
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

bool isClosingPunctuation(QChar c)
{
    return QStringView(u"。，、；：？！）》」』】〕〉”’…,.;:?!)]}").contains(c);
}

} // namespace

TVkLabel::TVkLabel(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 20);
}

TVkLabel::Layout TVkLabel::layoutText(int width) const
{
    Layout layout;
    if (FShowText.isEmpty())
        return layout;
    const QFontMetrics fm(font());
    const int lineHeight = fm.height();
    // Example: a 12 px line height at 150 percent gives an 18 px pitch.
    const int pitch = lineHeight * FRowDisPercent / 100;
    // If the width is not larger than both margins, even one character reaches available, n
    // becomes 0 and no line is produced.
    const int available = width - 2 * FMgSide;
    int y = FMgTop;
    int lastTop = FMgTop;
    QString rest = FShowText;
    for (;;) {
        rest = trimBlanks(rest);
        const qsizetype length = rest.size();
        qsizetype n = length;
        // k is how many characters are measured. The first prefix whose width reaches available
        // sets n to the prefix before it; if none does, n keeps the whole rest.
        for (qsizetype k = 1; k <= length; ++k) {
            const QChar c = rest.at(k - 1);
            if (c == u'\r' || c == u'\n') {
                n = k - 1;
                break;
            }
            // Never measure (or break) inside a surrogate pair.
            if (c.isHighSurrogate() && k < length)
                ++k;
            if (fm.horizontalAdvance(rest.left(k)) >= available) {
                n = c.isHighSurrogate() ? k - 2 : k - 1;
                break;
            }
        }
        // No line starts with closing punctuation: the character before it
        // goes down to the next line with it.
        if (n > 1 && n < length && isClosingPunctuation(rest.at(n))) {
            qsizetype m = n - 1;
            if (rest.at(m).isLowSurrogate())
                --m;
            if (m > 0)
                n = m;
        }
        if (n <= 0)
            break;
        layout.lines << rest.left(n);
        layout.tops << y;
        lastTop = y;
        if (n >= length)
            break;
        rest = rest.mid(n);
        y += pitch;
    }
    // Example: MgTop 5, pitch 18, line height 12, MgBom 5, three lines with tops 5, 23 and 41. The
    // result is 41 + 12 + 5 = 58. Non-empty text that yields no line gives MgTop + line height +
    // MgBom.
    layout.fitHeight = lastTop + lineHeight + FMgBom;
    return layout;
}

QStringList TVkLabel::lines() const
{
    return layoutText(width()).lines;
}

void TVkLabel::measure()
{
    // measure resizes the widget; a call that arrives while it runs returns at once.
    if (FMeasuring)
        return;
    FMeasuring = true;
    const Layout layout = layoutText(width());
    FFitHeight = layout.fitHeight;
    // An empty text leaves the control's height alone.
    if (!FShowText.isEmpty() && height() != FFitHeight)
        resize(width(), FFitHeight);
    FNotKnowSize = false;
    FMeasuring = false;
}

void TVkLabel::sizeUnknown()
{
    FNotKnowSize = true;
    update();
}

void TVkLabel::SetShowText(const QString &text)
{
    FShowText = text;
    // measure clears the flag again. It stays set only if measure was already running, and then
    // the next paint measures.
    FNotKnowSize = true;
    measure();
    update();
}

void TVkLabel::SetRowDisPercent(int percent)
{
    if (percent == FRowDisPercent)
        return;
    FRowDisPercent = percent;
    sizeUnknown();
}

void TVkLabel::SetMgTop(int pixels)
{
    if (pixels == FMgTop)
        return;
    FMgTop = pixels;
    sizeUnknown();
}

void TVkLabel::SetMgBom(int pixels)
{
    if (pixels == FMgBom)
        return;
    FMgBom = pixels;
    sizeUnknown();
}

void TVkLabel::SetMgSide(int pixels)
{
    if (pixels == FMgSide)
        return;
    FMgSide = pixels;
    sizeUnknown();
}

void TVkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    if (FShowText.isEmpty()) {
        // An empty text draws only the background and resets FitHeight to 20.
        FFitHeight = 20;
        return;
    }
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const Layout layout = layoutText(width());
    const QFontMetrics fm(font());
    for (qsizetype i = 0; i < layout.lines.size(); ++i)
        painter.drawText(FMgSide, layout.tops.at(i) + fm.ascent(), layout.lines.at(i));
    // Measuring after drawing may resize the height, and that schedules another paint with the new
    // size.
    if (FNotKnowSize)
        measure();
}

void TVkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a left-button release inside the label counts, so dragging off it before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TVkLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        sizeUnknown();
}

void TVkLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        sizeUnknown();
}

} // namespace qelvar
