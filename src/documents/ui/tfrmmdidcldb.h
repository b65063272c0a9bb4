#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "材料调拨单": the cargo document window of kind CLDB.
class TFrmMDIdCLDB : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCLDB(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
