/*
 * Builds the cargo document window for kind code CPJH on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcpjh.h"

namespace qelvar {

TFrmMDIdCPJH::TFrmMDIdCPJH(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CPJH"), finder, parent)
{
}

} // namespace qelvar
