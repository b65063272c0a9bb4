#pragma once

#include "exchange/datafield.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace qelvar {

// The filter text of a DataSet, read into conditions: comparisons of a field
// with a value, joined by AND, the shape the grids' filter menu produces:
//
//     qty = 100 AND shCode = '红' AND cmCode <> 'XL'
//
// Operators: = <> < > <= >=. Values: numbers, or texts in apostrophes with an
// apostrophe inside written twice. A field name with blanks may be written in
// brackets ([品 名]). Words are case-insensitive. Numeric fields compare by
// value (a NULL counts as 0), boolean fields take True/False or 1/0, every
// other field compares its text (a NULL counts as the empty text).
class RecordFilter {
public:
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    struct Condition {
        int field = -1;
        Op op = Op::Equal;
        // Numeric fields: ten-thousandths (scaled and integer fields) or a
        // double; boolean fields: bool; others: the text.
        QVariant value;
    };

    RecordFilter() = default;
    // Throws StoreError with a message naming what is wrong in `text`.
    static RecordFilter parse(const QString &text, const QList<DataField> &fields);

    const QList<Condition> &conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.isEmpty(); }

private:
    QList<Condition> m_conditions;
};

} // namespace qelvar
