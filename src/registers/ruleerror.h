#pragma once

#include "store/storeerror.h"

#include <QString>

namespace qelvar {

// A register rule refused the step. Unlike a database failure this is an
// expected answer: the window shows the message with MsgInfo and, when
// `field()` names a column, selects (or clears) that column so the clerk can
// correct it. Nothing has been written when it is thrown.
class RuleError : public StoreError {
public:
    explicit RuleError(const QString &message, const QString &field = {})
        : StoreError(message), m_field(field)
    {
    }
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

} // namespace qelvar
