/*
 * The customer register window: the base register class gets the customer definition, and one
 * detail form filling the whole detail panel edits each customer's fields.
 */
#include "registers/ui/tfrmmditkh.h"

#include "registers/registercatalog.h"
#include "registers/ui/detailform.h"

#include <QVBoxLayout>

namespace qelvar {

TFrmMDItKH::TFrmMDItKH(Session &session, QWidget *parent)
    : TFrmAncReg(session, RegisterCatalog::customers(), parent)
{
    auto *layout = new QVBoxLayout(PnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new DetailForm(table(), def().detail, PnlDtl);
    layout->addWidget(m_detail);
}

} // namespace qelvar
