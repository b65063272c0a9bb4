#include "registers/ui/tfrmmditck.h"

#include "registers/registercatalog.h"

namespace qelvar {

// Warehouses have no detail panel: the list is all there is.
TFrmMDItCK::TFrmMDItCK(Session &session, QWidget *parent)
    : TFrmAncReg(session, RegisterCatalog::warehouses(), parent)
{
}

} // namespace qelvar
