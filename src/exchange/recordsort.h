#pragma once

#include "exchange/datafield.h"

#include <QList>
#include <QString>

namespace qelvar {

// The client-side sort of a DataSet, read from its text: field names, each
// with ASC (the default) or DESC, separated by commas, as in
// "color DESC, cargo DESC, model DESC".
class RecordSort {
public:
    struct Key {
        int field = -1;
        bool descending = false;
    };

    RecordSort() = default;
    // Throws StoreError for an unknown field or a malformed key.
    static RecordSort parse(const QString &text, const QList<DataField> &fields);

    const QList<Key> &keys() const { return m_keys; }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    QList<Key> m_keys;
};

} // namespace qelvar
