/*
 * Builds the cargo document window for kind code CPDB on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcpdb.h"

namespace qelvar {

TFrmMDIdCPDB::TFrmMDIdCPDB(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CPDB"), finder, parent)
{
}

} // namespace qelvar
