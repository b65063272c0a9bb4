/*
 * Stores name/value pairs and substitutes them into text in one pass, escaping values for HTML
 * when asked. pageText stands alone for the page footer's placeholders.
 */
#include "printing/printmacros.h"

#include <QRegularExpression>

namespace qelvar {

// An existing name gets its value replaced, so each name is stored once, in the order it was first
// set.
void PrintMacros::set(const QString &name, const QString &value)
{
    for (auto &pair : m_values)
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    m_values.emplace_back(name, value);
}

// An unknown name gives an empty string, so the macro prints as nothing.
QString PrintMacros::value(const QString &name) const
{
    for (const auto &pair : m_values)
        if (pair.first == name)
            return pair.second;
    return QString();
}

QString PrintMacros::substitute(const QString &text, bool html) const
{
    // One pass over the text, so a value that itself looks like a macro is
    // printed as it stands.
    static const QRegularExpression macro(QStringLiteral("%\\[([A-Za-z0-9_]+)\\]"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = macro.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The text between matches is copied as it stands.
        out += text.mid(last, m.capturedStart() - last);
        const QString v = value(m.captured(1));
        out += html ? v.toHtmlEscaped() : v;
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString PrintMacros::apply(const QString &text) const
{
    return substitute(text, false);
}

QString PrintMacros::applyToHtml(const QString &html) const
{
    return substitute(html, true);
}

QString PrintMacros::pageText(const QString &text, int page, int pages)
{
    // Every occurrence is replaced; for example "第&[page]页/共&[pages]页" for page 2 of 5 becomes
    // "第2页/共5页".
    return QString(text)
        .replace(QStringLiteral("&[pages]"), QString::number(pages))
        .replace(QStringLiteral("&[page]"), QString::number(page));
}

} // namespace qelvar
