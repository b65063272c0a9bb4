#pragma once

#include "documents/ui/tfrmancsheet.h"

namespace qelvar {

// "产品调拨单": the cargo document window of kind CPDB.
class TFrmMDIdCPDB : public TFrmAncSheet {
    Q_OBJECT
public:
    explicit TFrmMDIdCPDB(Session &session, TFrmModSheetFind *finder = nullptr,
                          QWidget *parent = nullptr);
};

} // namespace qelvar
