/*
 * Holds a query's data set together with its columns. The constructor makes the set read-only and
 * gives each field the title and pattern of its column. Every other accessor maps a column
 * position to the field index by the column's field name and then asks the data set.
 */
#include "queries/queryresult.h"

#include "exchange/dataset.h"

#include <QSet>

namespace qelvar {

// A default result holds an empty data set, and rowCount reports 0 for it unless the set is open.
QueryResult::QueryResult() : m_data(std::make_unique<DataSet>()) {}

QueryResult::QueryResult(std::unique_ptr<DataSet> data, std::vector<QueryColumn> columns,
                         int groupCount)
    : m_data(std::move(data)), m_columns(std::move(columns)), m_groupCount(groupCount)
{
    m_data->setReadOnly(true);
    QSet<QString> seen;
    for (QueryColumn &c : m_columns) {
        const QString wanted = c.caption;
        // A repeated title takes the first free number from 2 up, so three "红" columns become "红",
        // "红(2)" and "红(3)".
        for (int n = 2; seen.contains(c.caption); ++n)
            c.caption = QStringLiteral("%1(%2)").arg(wanted).arg(n);
        seen.insert(c.caption);
        m_data->setFieldCaption(c.field, c.caption);
        // An empty pattern leaves the field's own display pattern in place.
        if (!c.format.isEmpty())
            m_data->setFieldFormat(c.field, c.format);
    }
}

QueryResult::QueryResult(QueryResult &&) noexcept = default;
QueryResult &QueryResult::operator=(QueryResult &&) noexcept = default;
QueryResult::~QueryResult() = default;

int QueryResult::rowCount() const
{
    return m_data->isOpen() ? m_data->recordCount() : 0;
}

int QueryResult::columnOf(const QString &caption) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[c].caption == caption)
            return c;
    return -1;
}

int QueryResult::columnOfField(const QString &field) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int QueryResult::fieldIndex(int column) const
{
    return m_data->fieldIndex(m_columns.at(column).field);
}

QString QueryResult::displayText(int row, int column) const
{
    return m_data->displayText(row, fieldIndex(column), m_columns.at(column).format);
}

QString QueryResult::valueText(int row, int column) const
{
    return m_data->valueText(row, fieldIndex(column));
}

QString QueryResult::footerText(int column) const
{
    const QueryColumn &c = m_columns.at(column);
    // Columns that do not ask for a footer sum show nothing, whatever their type.
    if (!c.footerSum)
        return {};
    return m_data->sumText(fieldIndex(column), c.footerFormat());
}

} // namespace qelvar
