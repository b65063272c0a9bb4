#pragma once

#include "registers/ui/tfrmancreg.h"
#include "registers/variantdim.h"

#include <array>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace qelvar {

class BomLineTable;
class FieldBinder;
class PairingTable;
class VariantListTable;

// "登记产品": the products, each with its colours, sizes and models (first
// detail page) and its bill of materials with the pairing of its variants to
// those of every bill material (second page, "用料明细"). The bill and the
// pairings keep the rules of ProductBom; this window shows them and gives
// their messages. Closing the register refreshes the session's product list.
class TFrmMDItCP : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItCP(Session &session, QWidget *parent = nullptr);
    ~TFrmMDItCP() override;

    QTabWidget *detailPages() const { return PgcDtl; }
    VariantListTable *variantList(VariantDim dim) const { return m_lists[size_t(dim)]; }
    TVkDBGrid *variantGrid(VariantDim dim) const { return m_grids[size_t(dim)]; }
    QPlainTextEdit *remarkEditor() const { return m_memo; }

    BomLineTable &bill() const { return *m_bill; }
    TVkDBGrid *billGrid() const { return GrdMat; }
    PairingTable &pairing(VariantDim dim) const { return *m_pairs[size_t(dim)]; }
    TVkDBGrid *pairingGrid(VariantDim dim) const { return m_cordGrids[size_t(dim)]; }
    QWidget *pairingPanel() const { return PnlMatCord; }
    QWidget *cordLinker() const { return PnlCordLinker; }
    QLabel *pairingCaption() const { return LblMatCord; }

    // Offers the values of the dimension registered anywhere in the value
    // picker; false, with nothing shown, when there are none.
    bool pickValues(VariantDim dim);

    // The pairing panel for the current bill line, or hidden when the line
    // is new or has no material.
    void DoShowCordInfo();
    void DoHideCordInfo();
    // A double-click on a pairing grid: pairing by name.
    void pairByName(VariantDim dim);
    // A digit or full stop typed into a pairing amount: the amount-split
    // dialog, or the reason why not.
    void typeInAmount(VariantDim dim);

protected:
    void DoOpenDetail() override;
    void DoCloseDetail() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createVariantPage(QWidget *page);
    void createMaterialPage(QWidget *page);
    QWidget *createPairingPanel(QWidget *parent);
    void DoFillColList(VariantDim dim);
    void placeCordLinker();
    bool EvtGrdMatKeyPress(QKeyEvent *event);
    bool EvtGrdCordKeyPress(VariantDim dim, QKeyEvent *event);
    void EvtGrdMatColExit(const QModelIndex &current, const QModelIndex &previous);
    void EvtFocusChanged(QWidget *old, QWidget *now);
    void showGridError(const QString &message);

    QTabWidget *PgcDtl = nullptr;
    std::array<VariantListTable *, 3> m_lists{};
    std::array<TVkDBGrid *, 3> m_grids{};
    QPlainTextEdit *m_memo = nullptr;
    FieldBinder *m_binder = nullptr;

    QWidget *TabMaterial = nullptr;
    BomLineTable *m_bill = nullptr;
    TVkDBGrid *GrdMat = nullptr;
    QWidget *PnlMatCord = nullptr;
    QLabel *LblMatCord = nullptr;
    QTabWidget *PgcCord = nullptr;
    std::array<PairingTable *, 3> m_pairs{};
    std::array<TVkDBGrid *, 3> m_cordGrids{};
    QWidget *PnlCordLinker = nullptr;
};

} // namespace qelvar
