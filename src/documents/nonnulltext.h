#pragma once

#include <QString>

namespace qelvar {

// The SQL driver binds a null QString as NULL; codes, remarks and line
// dimensions are stored as empty text instead, so every text on its way to a
// statement passes through here.
inline QString NonNullText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace qelvar
