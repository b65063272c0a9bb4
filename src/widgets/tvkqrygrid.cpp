#include "widgets/tvkqrygrid.h"

namespace qelvar {

TVkQryGrid::TVkQryGrid(QWidget *parent) : DataGrid(parent)
{
    // Read-only from construction, with a plain frame shadow.
    setFrameShadow(QFrame::Plain);
    setReadOnly(true);
}

} // namespace qelvar
