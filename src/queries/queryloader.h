#pragma once

#include "exchange/datafield.h"
#include "exchange/datasetloader.h"
#include "queries/sqlpart.h"

#include <QList>
#include <QVariantList>

#include <memory>

namespace qelvar {

class Book;
class DataSet;

// Reads the rows of a query statement one by one, typed as the data set
// keeps them, without holding them all: a large grouping is turned into its
// shown table as the engine produces it. Field types are the declared types
// of the columns the statement reads, then `hints` for the aggregates; a
// column known by neither is text.
class QueryRowReader {
public:
    QueryRowReader(Book &book, const SqlPart &statement, const FieldHints &hints);
    ~QueryRowReader();
    QueryRowReader(const QueryRowReader &) = delete;
    QueryRowReader &operator=(const QueryRowReader &) = delete;

    const QList<DataField> &fields() const { return m_fields; }
    // The next row's values in field order; false after the last one.
    // Throws StoreError when the engine fails on the way.
    bool next(QVariantList &row);

private:
    struct Sqlite;
    struct Other;
    std::unique_ptr<Sqlite> m_sqlite;
    std::unique_ptr<Other> m_other;
    QList<DataField> m_fields;
};

// All rows of the statement as an open data set.
std::unique_ptr<DataSet> LoadQueryRows(Book &book, const SqlPart &statement,
                                       const FieldHints &hints);

} // namespace qelvar
