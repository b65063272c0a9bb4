/*
 * Builds the cargo document window for kind code CPTC on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcptc.h"

namespace qelvar {

TFrmMDIdCPTC::TFrmMDIdCPTC(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CPTC"), finder, parent)
{
}

} // namespace qelvar
