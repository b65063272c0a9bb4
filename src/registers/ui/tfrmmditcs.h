#pragma once

#include "registers/ui/tfrmancreg.h"

namespace qelvar {

class DetailForm;

// "登记厂商": the suppliers of materials, each a payable account.
class TFrmMDItCS : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItCS(Session &session, QWidget *parent = nullptr);

    DetailForm *detailForm() const { return m_detail; }

private:
    DetailForm *m_detail = nullptr;
};

} // namespace qelvar
