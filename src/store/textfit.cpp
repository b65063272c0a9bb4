/*
 * Prepares texts for the book's columns. CutText shortens a text to a limit at a grapheme
 * boundary, and CleanLineText strips control and separator characters from single-line values.
 */
#include "store/textfit.h"

#include <QTextBoundaryFinder>

namespace qelvar {

QString CutText(const QString &text, qsizetype length)
{
    if (length < 0 || text.size() <= length)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(length);
    // Example: "ab" followed by an emoji is four units long; a limit of 3 lands between the
    // emoji's two halves, so the cut steps back to 2 and returns "ab".
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, characters.position()));
}

QString CleanLineText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair is copied before the category check, which would otherwise drop
        // each half as a surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:       // CR, LF, tab and the other C0/C1 codes
        case QChar::Separator_Line:      // U+2028
        case QChar::Separator_Paragraph: // U+2029
        case QChar::Other_Surrogate:     // half a character
            continue;
        default:
            if (c != QChar(0xFEFF))
                out += c;
        }
    }
    return out.trimmed();
}

} // namespace qelvar
