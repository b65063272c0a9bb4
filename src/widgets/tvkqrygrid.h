#pragma once

#include "widgets/datagrid.h"

namespace qelvar {

// The read-only grid of the query windows and of the order register's
// detail lists: flat, no editing, with the sort and filter menu, footer sums
// and record numbers of every data grid.
class TVkQryGrid : public DataGrid {
    Q_OBJECT
public:
    explicit TVkQryGrid(QWidget *parent = nullptr);
};

} // namespace qelvar
