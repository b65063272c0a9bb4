#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace qelvar {

// The substitutions of a printout's text blocks: %[name] is replaced by its
// value; a macro without a value prints as nothing.
class PrintMacros {
public:
    void set(const QString &name, const QString &value);
    QString value(const QString &name) const;

    // Plain text with every macro replaced.
    QString apply(const QString &text) const;
    // A rich-text (HTML) block: the values are escaped, so a remark with '<'
    // or '&' prints as typed.
    QString applyToHtml(const QString &html) const;

    // The page footer's placeholders &[page] and &[pages].
    static QString pageText(const QString &text, int page, int pages);

private:
    QString substitute(const QString &text, bool html) const;

    std::vector<std::pair<QString, QString>> m_values;
};

} // namespace qelvar
