#pragma once

#include "documents/ui/tfrmancmoney.h"

namespace qelvar {

// "付款单": the money document window of kind HKZF.
class TFrmMDIdHKZF : public TFrmAncMoney {
    Q_OBJECT
public:
    explicit TFrmMDIdHKZF(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
