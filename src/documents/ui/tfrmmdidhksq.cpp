/*
 * Builds the money document window for kind code HKSQ on top of TFrmAncMoney.
 */
#include "documents/ui/tfrmmdidhksq.h"

namespace qelvar {

TFrmMDIdHKSQ::TFrmMDIdHKSQ(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncMoney(session, QStringLiteral("HKSQ"), finder, parent)
{
}

} // namespace qelvar
