/*
 * Builds the cargo document window for kind code CPRK on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcprk.h"

namespace qelvar {

TFrmMDIdCPRK::TFrmMDIdCPRK(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CPRK"), finder, parent)
{
}

} // namespace qelvar
