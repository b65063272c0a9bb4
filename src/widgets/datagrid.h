#pragma once

#include "widgets/gridcolumn.h"

#include <QIcon>
#include <QList>
#include <QTableView>

#include <functional>

class QAction;
class QHeaderView;
class QMenu;
class QScrollBar;

namespace qelvar {

class DataSet;
class GridDelegate;
class GridFooter;
class GridModel;

// What both data grids share, on a QTableView and a model of our own over a
// DataSet: record numbers in a row header that widens with the count, a
// footer row of column sums that stays aligned with the columns when they
// scroll or change width, the right-click menu (sort by the clicked column,
// keep or drop its value, cancel the filter), title-click sorting with sort
// markers, the selection colours (red while filtered) and Enter moving on
// like Tab.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Not owned. The columns become one per field (see setGridColumns).
    void setDataSet(DataSet *set);
    DataSet *dataSet() const;
    GridModel *gridModel() const { return m_model; }

    void setGridColumns(const QList<GridColumn> &columns);
    // The columns with their current widths and visibility.
    QList<GridColumn> gridColumns() const;

    // The field of the current column; empty without one.
    QString selectedField() const;

    // Footer row with the column sums (on by default; registers switch it
    // off). FooterRowCount is 0 or 1.
    void setFooterRowCount(int rows);
    int footerRowCount() const { return m_footerRows; }
    // The footer cell's rectangle in grid coordinates and text, for painting
    // and for the footer cover.
    QRect footerRect() const;
    QString footerText(int column) const;
    QRect footerCellRect(int column) const;
    // The footer text as the cell shows it: whole, or cut at its end with an
    // ellipsis when the column was made too narrow for it -- never missing
    // its leading digits. A column is widened to its footer whenever the
    // sums or the columns change.
    QString footerShownText(int column) const;
    static constexpr int kFooterPadding = 6;

    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const;

    // A read-only grid never edits, whatever its data set allows.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // True while the data set's filter is on: the selection is painted red.
    bool isFilteredDisplay() const;
    // The editable grid refuses the apostrophe in its cells.
    virtual bool refusesApostrophe() const { return false; }

    // The right-click menu and its five items, in order.
    QMenu *popupMenu() const { return m_popup; }
    QAction *popSortA() const { return m_popSortA; }
    QAction *popSortD() const { return m_popSortD; }
    QAction *popFilterIn() const { return m_popFilterIn; }
    QAction *popFilterEx() const { return m_popFilterEx; }
    QAction *popFilterUn() const { return m_popFilterUn; }
    // Images of the menu: entries 32 to 36 are used when the list is that
    // long, else the grid's own.
    void setPopImageList(const QList<QIcon> &images);
    // Sets the five captions from the current column's title and value.
    void rebuildPopupCaptions();

    // Moves to the next cell the way Tab does; past the last cell of the
    // last row the editable grid appends a row.
    void moveToNextCell();

public Q_SLOTS:
    void sortAscending();
    void sortDescending();
    void filterBySelectedValue();
    void filterExcludeSelectedValue();
    void cancelFilter();

Q_SIGNALS:
    // A step was refused (a record could not be saved, a value not taken).
    // Without a receiver the grid shows the text in a warning box.
    void errorOccurred(const QString &message);

protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent *event) override;

    void reportError(const QString &message);
    // Appends a record (editable grid); false when the set refuses.
    virtual bool appendRow();
    // Called whenever the current row, the data set's state or the layout
    // changed; the editable grid places its row buttons.
    virtual void layoutOverlays() {}
    // Runs `step` on the data set, reporting a refusal instead of throwing.
    bool tryStep(const std::function<void()> &step);

private:
    void onTitleClicked(int column);
    void updateIndicatorWidth();
    void syncCurrentFromSet();
    void sortBy(int column, bool descending);
    void applyColumnLayout();
    void widenForFooters();
    static void fitScrollBar(QScrollBar *bar, QHeaderView *header, int room, ScrollMode mode);

    GridModel *m_model = nullptr;
    GridDelegate *m_delegate = nullptr;
    GridFooter *m_footer = nullptr;
    int m_footerRows = 1;
    bool m_readOnly = false;
    bool m_inGeometry = false;
    bool m_syncing = false;

    QMenu *m_popup = nullptr;
    QAction *m_popSortA = nullptr;
    QAction *m_popSortD = nullptr;
    QAction *m_popFilterIn = nullptr;
    QAction *m_popFilterEx = nullptr;
    QAction *m_popFilterUn = nullptr;
};

} // namespace qelvar
