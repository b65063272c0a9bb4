#pragma once

#include "exchange/datafield.h"
#include "exchange/datasetloader.h"
#include "queries/sqlpart.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

namespace qelvar {

class Book;
class DataSet;
class QueryStatement;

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

// The groups of a grouping statement, made by the program instead of the
// engine's sort. The engine hands every row's grouping values and the
// aggregates' inputs to a fold function in its own scan (the statement's
// foldSql()), which keeps one entry per group in a hash table: no row waits
// in a sort, and memory follows the number of groups, not of lines. The
// groups come out in the order the grouping statement gives them (its ORDER
// BY: NULL first, then numbers, then texts byte by byte) with the values it
// gives them.
//
// Sums are exact 64-bit integers, as the engine's are over integer columns.
// A value that would not add up the same way (a real number, a text or a
// blob in a quantity or in a grouping column) or a sum past 64 bits makes
// the fold give up, and the engine groups the rows after all.
class QueryFold {
public:
    // The groups of the statement's rows, or nullptr when the engine is to
    // group them: the book is no SQLite book, the statement does not group,
    // or a value does not fold. Throws StoreError when the engine fails.
    static std::unique_ptr<QueryFold> Run(Book &book, const QueryStatement &statement);
    ~QueryFold();
    QueryFold(const QueryFold &) = delete;
    QueryFold &operator=(const QueryFold &) = delete;

    // The fields of the grouping statement's rows: the grouping columns, the
    // pivot, the aggregates.
    const QList<DataField> &fields() const { return m_fields; }
    // Groups (of the grouping columns without the pivot), in order.
    int groupCount() const;
    // The grouping values and the aggregates of group `i`, as the grouping
    // statement's row gives them (qint64, double, QString, NULL).
    void group(int i, QVariantList &row) const;
    // Every group as an open data set: the plain query's result.
    std::unique_ptr<DataSet> dataSet() const;

    // Cross-tab: the pivot values met, by number, as texts (NULL reads as
    // the empty text), and the cells of group `i`: pivot value number and
    // the first aggregate over the group's rows of that value.
    const QStringList &pivotValues() const { return m_pivotValues; }
    void cells(int i, std::vector<std::pair<int, QVariant>> &out) const;

    struct State;

private:
    QueryFold(std::unique_ptr<State> state, QList<DataField> fields);

    std::unique_ptr<State> m_state;
    QList<DataField> m_fields;
    QStringList m_pivotValues;
};

} // namespace qelvar
