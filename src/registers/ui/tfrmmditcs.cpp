/*
 * The supplier register window: the base register class gets the supplier definition, and one
 * detail form filling the whole detail panel edits each supplier's fields.
 */
#include "registers/ui/tfrmmditcs.h"

#include "registers/registercatalog.h"
#include "registers/ui/detailform.h"

#include <QVBoxLayout>

namespace qelvar {

TFrmMDItCS::TFrmMDItCS(Session &session, QWidget *parent)
    : TFrmAncReg(session, RegisterCatalog::suppliers(), parent)
{
    auto *layout = new QVBoxLayout(PnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new DetailForm(table(), def().detail, PnlDtl);
    layout->addWidget(m_detail);
}

} // namespace qelvar
