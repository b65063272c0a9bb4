/*
 * Builds the cargo document window for kind code CLDB on top of TFrmAncSheet.
 */
#include "documents/ui/tfrmmdidcldb.h"

namespace qelvar {

TFrmMDIdCLDB::TFrmMDIdCLDB(Session &session, TFrmModSheetFind *finder, QWidget *parent)
    : TFrmAncSheet(session, QStringLiteral("CLDB"), finder, parent)
{
}

} // namespace qelvar
