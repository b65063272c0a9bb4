/*
 * Builds the sort and filter texts of the grid menu from a data set's current record and a named
 * field, and assigns them to the set. FilterValueText renders the current cell as a literal; the
 * two filter entry points share addFilter, which joins that literal to the field with an operator
 * and either narrows the active filter or starts a new one.
 */
#include "queries/gridfilter.h"

#include "exchange/dataset.h"

namespace qelvar {

namespace {

bool addFilter(DataSet &set, const QString &field, const QString &op)
{
    // A set with one record or no current row gives nothing to narrow, so the call returns false
    // and leaves the filter as it was.
    if (!set.isOpen() || set.recordCount() < 2 || set.currentRow() < 0)
        return false;
    const int column = set.fieldIndex(field);
    if (column < 0)
        return false;
    // The set's own spelling of the field name is written, not the caller's, e.g. "color =
    // 'O''Neil'" or "qty <> 0".
    const QString condition = set.field(column).name + op + FilterValueText(set, field);
    // Only an active filter with real text is extended; a switched-off filter's leftover text is
    // replaced, not joined.
    const QString text = set.isFiltered() && !set.filterText().trimmed().isEmpty()
                             ? set.filterText() + QStringLiteral(" AND ") + condition
                             : condition;
    set.setFilterText(text);
    set.setFiltered(true);
    return true;
}

} // namespace

QString GridSortExpr(DataSet &set, const QString &field, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const int selected = set.fieldIndex(field);
    // An unknown field is still written as given, so the sort text always starts with the
    // requested key.
    QString sort = (selected >= 0 ? set.field(selected).name : field) + direction;
    for (const char *name : {"cargo", "color", "model"}) {
        const int i = set.fieldIndex(QLatin1String(name));
        // The selected field is skipped so that it never appears twice, e.g. field "color"
        // descending gives "color DESC, cargo DESC, model DESC".
        if (i >= 0 && i != selected)
            sort += QStringLiteral(", ") + set.field(i).name + direction;
    }
    set.setSortText(sort);
    return sort;
}

QString FilterValueText(const DataSet &set, const QString &field)
{
    const int column = set.fieldIndex(field);
    const int row = set.currentRow();
    if (column < 0 || row < 0)
        return {};
    if (set.field(column).isNumeric())
        return set.isNull(row, column) ? QStringLiteral("0") : set.valueText(row, column);
    QString text = set.valueText(row, column);
    // Doubling apostrophes keeps a value like O'Neil inside one quoted literal: 'O''Neil'.
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

bool FilterBySelectedValue(DataSet &set, const QString &field)
{
    return addFilter(set, field, QStringLiteral(" = "));
}

bool FilterExcludeSelectedValue(DataSet &set, const QString &field)
{
    return addFilter(set, field, QStringLiteral(" <> "));
}

} // namespace qelvar
