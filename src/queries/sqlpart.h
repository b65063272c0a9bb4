#pragma once

#include <QString>
#include <QVariantList>

namespace qelvar {

// A piece of a statement with the values its '?' placeholders take, in
// order. User text only ever travels in `binds`; `text` is made of the
// program's own words and of identifiers from fixed tables.
struct SqlPart {
    QString text;
    QVariantList binds = {};

    bool isEmpty() const { return text.isEmpty(); }

    // Joins another condition with AND; an empty one changes nothing.
    void andWith(const SqlPart &other)
    {
        if (other.isEmpty())
            return;
        text = isEmpty() ? other.text : text + QStringLiteral(" AND ") + other.text;
        binds += other.binds;
    }
};

} // namespace qelvar
