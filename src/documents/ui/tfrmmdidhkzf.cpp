/*
 * Builds the money document window for kind code HKZF on top of TFrmAncMoney.
 */
#include "documents/ui/tfrmmdidhkzf.h"

namespace qelvar {

TFrmMDIdHKZF::TFrmMDIdHKZF(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncMoney(session, QStringLiteral("HKZF"), finder, parent)
{
}

} // namespace qelvar
