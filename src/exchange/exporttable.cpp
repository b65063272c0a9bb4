/*
 * Holds a data set by reference, together with the chosen columns and a title, and builds a column
 * list that covers a whole data set. The table does not own the set, so the set must outlive it.
 * Row counts and display patterns are read from the set on each call.
 */
#include "exchange/exporttable.h"

#include "exchange/dataset.h"

namespace qelvar {

ExportTable::ExportTable(const DataSet &set, QList<ExportColumn> columns, QString title)
    : m_set(set), m_columns(std::move(columns)), m_title(std::move(title))
{
}

ExportTable ExportTable::allFields(const DataSet &set, const QStringList &excluded,
                                   const QString &title)
{
    QList<ExportColumn> columns;
    for (int i = 0; i < set.fieldCount(); ++i) {
        const DataField &f = set.field(i);
        if (excluded.contains(f.name, Qt::CaseInsensitive))
            continue;
        // Each column keeps its field's index in the set, so excluded fields leave gaps in the
        // indices but not in the column list. The empty format and the width of 0 defer to the
        // field and to the writer.
        columns << ExportColumn{i, f.title(), {}, 0};
    }
    return ExportTable(set, columns, title);
}

QStringList ExportTable::stampAndPhotoFields()
{
    return {QStringLiteral("photo"), QStringLiteral("upMan"), QStringLiteral("upTime")};
}

int ExportTable::rowCount() const
{
    return m_set.recordCount();
}

QString ExportTable::formatOf(int column) const
{
    const ExportColumn &c = m_columns.at(column);
    return c.format.isEmpty() ? m_set.field(c.field).effectiveFormat() : c.format;
}

} // namespace qelvar
