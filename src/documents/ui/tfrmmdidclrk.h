#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "材料入库单": the cargo document window of kind CLRK.
class TFrmMDIdCLRK : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCLRK(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
