#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "产品投产单": the cargo document window of kind CPTC.
class TFrmMDIdCPTC : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCPTC(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
