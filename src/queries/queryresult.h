#pragma once

#include "queries/querycolumn.h"

#include <QString>
#include <memory>
#include <vector>

namespace qelvar {

class DataSet;

// The rows of a query with the way to show them: a read-only data set (its
// fields in the order of `columns()`), the columns' titles, widths, display
// patterns and footer sums, and k, the number of grouping columns that come
// first. Everything from column k on is an aggregate and carries a footer
// sum unless the query says otherwise.
//
// Titles are unique within a result (a repeated one gets a number: "红",
// "红(2)"): they key the JSON output and name the columns a trace looks for.
// The data set's fields take the titles and patterns of their columns, so
// an export of the data set shows what the grid shows.
class QueryResult {
public:
    QueryResult();
    QueryResult(std::unique_ptr<DataSet> data, std::vector<QueryColumn> columns, int groupCount);
    QueryResult(QueryResult &&) noexcept;
    QueryResult &operator=(QueryResult &&) noexcept;
    ~QueryResult();

    DataSet &data() { return *m_data; }
    const DataSet &data() const { return *m_data; }
    const std::vector<QueryColumn> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int groupCount() const { return m_groupCount; }
    // Visible rows (after the grid's filter).
    int rowCount() const;

    // Column position by title or by field; -1 when absent.
    int columnOf(const QString &caption) const;
    int columnOfField(const QString &field) const;

    // The value as the grid shows it, and as plain text (numbers in full,
    // NULL as the empty text).
    QString displayText(int row, int column) const;
    QString valueText(int row, int column) const;
    // The footer of a column: its sum shown with the footer pattern, or the
    // empty text for columns without one.
    QString footerText(int column) const;

private:
    int fieldIndex(int column) const;

    std::unique_ptr<DataSet> m_data;
    std::vector<QueryColumn> m_columns;
    int m_groupCount = 0;
};

} // namespace qelvar
