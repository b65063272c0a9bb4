#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelvar {

class DataSet;

// One written column: a field of the data set under a caption, shown with a
// display pattern (empty: the field's own) and a width in pixels (0: the
// writer decides).
struct ExportColumn {
    int field = -1;
    QString caption = {};
    QString format = {};
    int width = 0;
};

// What the export writers take: the visible records of a data set, in their
// order, through a chosen list of columns. The grid hands over its columns,
// the command line every field.
class ExportTable {
public:
    ExportTable(const DataSet &set, QList<ExportColumn> columns, QString title = {});

    // Every field except those named in `excluded` (case-insensitive), under
    // the fields' captions.
    static ExportTable allFields(const DataSet &set, const QStringList &excluded = {},
                                 const QString &title = {});
    // The fields the grid export leaves out: the photograph and the stamps.
    static QStringList stampAndPhotoFields();

    const DataSet &dataSet() const { return m_set; }
    const QList<ExportColumn> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const;
    // Title of the page or sheet; may be empty.
    const QString &title() const { return m_title; }

    // The column's display pattern: its own, else its field's.
    QString formatOf(int column) const;

private:
    const DataSet &m_set;
    QList<ExportColumn> m_columns;
    QString m_title;
};

} // namespace qelvar
