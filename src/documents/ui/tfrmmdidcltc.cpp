/*
 * Builds the cargo document window for kind code CLTC on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcltc.h"

namespace qelvar {

TFrmMDIdCLTC::TFrmMDIdCLTC(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CLTC"), finder, parent)
{
}

} // namespace qelvar
