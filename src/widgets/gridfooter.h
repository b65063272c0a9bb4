#pragma once

#include <QWidget>

namespace qelvar {

class DataGrid;

// The footer row of a data grid: the sums of its columns, painted cell by
// cell at the columns' current positions, so the row follows horizontal
// scrolling and column resizing.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DataGrid *grid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *m_grid;
};

} // namespace qelvar
