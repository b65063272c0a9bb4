#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "产品交货单": the cargo document window of kind CPJH.
class TFrmMDIdCPJH : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCPJH(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
