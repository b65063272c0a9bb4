#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "材料投产单": the cargo document window of kind CLTC.
class TFrmMDIdCLTC : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCLTC(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
