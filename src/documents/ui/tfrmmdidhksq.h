#pragma once

#include "documents/ui/tfrmancmoney.h"

namespace qelvar {

// "收款单": the money document window of kind HKSQ.
class TFrmMDIdHKSQ : public TFrmAncMoney {
    Q_OBJECT
public:
    explicit TFrmMDIdHKSQ(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
