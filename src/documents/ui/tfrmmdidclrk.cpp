/*
 * Builds the cargo document window for kind code CLRK on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidclrk.h"

namespace qelvar {

TFrmMDIdCLRK::TFrmMDIdCLRK(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CLRK"), finder, parent)
{
}

} // namespace qelvar
