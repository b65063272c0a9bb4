#include "queries/articlefilter.h"

#include "queries/queryerror.h"
#include "store/helpers.h"

#include <QSet>

namespace qelvar {

namespace {

bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// Letter case as the engine folds it: ASCII letters only.
QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

QString ArticleFilter::Normalise(const QString &typed)
{
    QString text = typed.trimmed();
    for (const QString &separator :
         {QStringLiteral(";"), QStringLiteral("，"), QStringLiteral("；"), QStringLiteral(" + ")})
        text.replace(separator, QStringLiteral(","));
    // Separators and blanks at either end, in any mix, go.
    for (;;) {
        const QString before = text;
        text = text.trimmed();
        while (text.startsWith(QLatin1Char(',')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char(',')))
            text.chop(1);
        if (text == before)
            return text;
    }
}

ArticleFilter::ArticleFilter(const QString &typed) : m_text(Normalise(typed))
{
    if (m_text.isEmpty())
        return;
    if (HasDoubleByteChar(m_text) && !hasWildcard(m_text)) {
        m_mode = Mode::Name;
        return;
    }
    if (!m_text.contains(QLatin1Char(','))) {
        m_mode = hasWildcard(m_text) ? Mode::Pattern : Mode::Code;
        if (m_mode == Mode::Code)
            m_codes << m_text;
        return;
    }
    // A list: every entry an exact code. Blank entries ("A,,B") name nothing.
    m_mode = Mode::Codes;
    QSet<QString> seen;
    for (const QString &part : m_text.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        const QString folded = asciiLower(code);
        if (code.isEmpty() || seen.contains(folded))
            continue;
        seen.insert(folded);
        m_codes << code;
    }
}

SqlPart ArticleFilter::condition(const QString &articleField, const QString &nameField) const
{
    switch (m_mode) {
    case Mode::None:
        return {};
    case Mode::Name:
        // Codes like "1001纯棉布" hold Chinese too: the text is tried as a
        // code as well as part of a name.
        return {QStringLiteral("(lower(%1) = lower(?) OR %2 LIKE ?)").arg(articleField, nameField),
                {m_text, QLatin1Char('%') + m_text + QLatin1Char('%')}};
    case Mode::Pattern:
        return {QStringLiteral("(%1 LIKE ?)").arg(articleField), {m_text}};
    case Mode::Code:
        // Letter case counts no more than it does for a pattern (LIKE).
        return {QStringLiteral("(lower(%1) = lower(?))").arg(articleField), {m_text}};
    case Mode::Codes: {
        if (m_codes.size() > kMaxCodes)
            throw QueryError(
                QStringLiteral("一次列出的编号太多（%1 个），请分几次查询。").arg(m_codes.size()));
        QStringList marks;
        QVariantList binds;
        for (const QString &code : m_codes) {
            marks << QStringLiteral("lower(?)");
            binds << code;
        }
        return {QStringLiteral("(lower(%1) IN (%2))")
                    .arg(articleField, marks.join(QStringLiteral(", "))),
                binds};
    }
    }
    return {};
}

} // namespace qelvar
