#pragma once

#include "queries/sqlpart.h"

#include <QString>
#include <QStringList>

namespace qelvar {

// The free-text article box of the summaries and stock balances. What the
// clerk types is normalised (";", "，", "；" and " + " separate like ",";
// blanks and separators around the text are dropped) and read as one of:
// - nothing: no condition;
// - Chinese text without "%" and "_": an exact code (codes hold Chinese
//   too, "1001纯棉布") or part of the article's name;
// - one code, which may hold the wildcards "%" (any characters) and "_"
//   (one character): matched with LIKE, or exactly without wildcards;
// - a list of codes: exact codes, wildcards in them taken literally.
// Codes compare without regard to the case of their letters, exact codes
// as patterns do.
// The condition carries the text only as bound values, so quotes, "--" and
// the like are just characters of a code that is not there.
class ArticleFilter {
public:
    enum class Mode { None, Name, Pattern, Code, Codes };

    // The most codes one list may name; longer lists are refused with a
    // message rather than sent to the engine.
    static constexpr int kMaxCodes = 10000;

    explicit ArticleFilter(const QString &typed);

    static QString Normalise(const QString &typed);

    Mode mode() const { return m_mode; }
    // The normalised text.
    const QString &text() const { return m_text; }
    // Code and Codes: the exact codes, each once, in the order typed.
    const QStringList &codes() const { return m_codes; }

    // The condition on the article field, and on the name field for a name
    // search, without a leading AND; empty for Mode::None. Throws QueryError
    // for a list of more than kMaxCodes codes.
    SqlPart condition(const QString &articleField, const QString &nameField) const;

private:
    Mode m_mode = Mode::None;
    QString m_text;
    QStringList m_codes;
};

} // namespace qelvar
