#pragma once

#include "widgets/gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace qelvar {

class DataSet;

// The table model of the data grids: the rows of a DataSet (read straight
// from its compact columns when a cell is painted, so a long list costs
// nothing until it is scrolled to), the grid's columns, sort markers in the
// titles, record numbers in the row header and the footer sums.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class SortMarker { None, Ascending, Descending };

    explicit GridModel(QObject *parent = nullptr);

    // Not owned; the columns become one per field unless set afterwards.
    void setDataSet(DataSet *set);
    DataSet *dataSet() const;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // One column per field (binary fields hidden), titled with the captions.
    static QList<GridColumn> columnsForFields(const DataSet &set);
    // The data set field of a grid column, -1 when it has none.
    int fieldOf(int column) const;
    int columnOfField(const QString &field) const;
    QString columnTitle(int column) const;

    // Cells can be edited (the editable grid over a modifiable set).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    SortMarker sortMarker(int column) const;
    void setSortMarker(int column, SortMarker marker);
    void clearSortMarkers();

    // The footer text of a column: its fixed caption, or its sum in the
    // column's pattern, cached until the rows change.
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The sums may have changed.
    void footerChanged();
    // A value typed into a cell was refused; the text says why.
    void editRefused(const QString &why);

private:
    void connectSet();
    void invalidateFooter();

    QPointer<DataSet> m_set;
    QList<GridColumn> m_columns;
    QList<int> m_fields; // data set field of each column
    QList<SortMarker> m_markers;
    bool m_editable = false;
    mutable QList<QString> m_footer;
    mutable bool m_footerValid = false;
};

} // namespace qelvar
