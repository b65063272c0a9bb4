#pragma once

#include "registers/ui/tfrmancreg.h"
#include "registers/variantdim.h"

#include <array>

class QPlainTextEdit;

namespace qelvar {

class FieldBinder;
class VariantListTable;

// "登记材料": the materials, each with the colours, sizes and models it comes
// in (the detail panel's three lists) and a remark. Its codes cannot be typed
// over; closing the register refreshes the session's material list.
class TFrmMDItCL : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItCL(Session &session, QWidget *parent = nullptr);

    VariantListTable *variantList(VariantDim dim) const { return m_lists[size_t(dim)]; }
    TVkDBGrid *variantGrid(VariantDim dim) const { return m_grids[size_t(dim)]; }
    QPlainTextEdit *remarkEditor() const { return m_memo; }

    // Offers the values of the dimension registered anywhere in the value
    // picker; false, with nothing shown, when there are none.
    bool pickValues(VariantDim dim);

protected:
    void DoOpenDetail() override;
    void DoCloseDetail() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leaveVariantGrid(QWidget *old, QWidget *now);

    std::array<VariantListTable *, 3> m_lists{};
    std::array<TVkDBGrid *, 3> m_grids{};
    QPlainTextEdit *m_memo = nullptr;
    FieldBinder *m_binder = nullptr;
};

} // namespace qelvar
