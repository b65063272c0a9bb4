#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "产品入库单": the cargo document window of kind CPRK.
class TFrmMDIdCPRK : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCPRK(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
