#pragma once

#include <QStyledItemDelegate>

namespace qelvar {

class DataGrid;

// Paints and edits the cells of the data grids: the whole current row in
// light magenta with the focused cell purple (light red and red while the
// list is filtered); the editor refuses the apostrophe where the grid asks
// for it, and Enter leaves the cell like Tab.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid *grid);

    // The selection colours.
    static QColor rowColor(bool filtered)
    {
        return filtered ? QColor(255, 221, 221) : QColor(255, 200, 255);
    }
    static QColor cellColor(bool filtered)
    {
        return filtered ? QColor(255, 0, 0) : QColor(187, 0, 187);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *m_grid;
};

} // namespace qelvar
