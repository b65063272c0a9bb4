#pragma once

#include "registers/ui/tfrmancreg.h"

namespace qelvar {

class DetailForm;

// "登记客户": the clients of the orders, each a receivable account.
class TFrmMDItKH : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItKH(Session &session, QWidget *parent = nullptr);

    DetailForm *detailForm() const { return m_detail; }

private:
    DetailForm *m_detail = nullptr;
};

} // namespace qelvar
