#pragma once

#include "registers/ui/tfrmancreg.h"

namespace qelvar {

class DetailForm;

// "登记仓库": the stock accounts of the documents, each holding materials or
// products.
class TFrmMDItCK : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItCK(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
