#pragma once

#include "registers/ui/tfrmancreg.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace qelvar {

class DataSet;
class FieldBinder;
class TVkQryGrid;

// "登记订单": the customer orders. The detail panel shows an order's goods
// lines ("货品明细": per product, then per colour, size and model, edited in
// the variant quantity editor), its material list ("用料清单": computed from
// the lines, the products' bills and pairings by "刷新重算用料", exported by
// "导出用料清单") and its remark.
class TFrmMDItDD : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItDD(Session &session, QWidget *parent = nullptr);
    ~TFrmMDItDD() override;

    QTabWidget *detailPages() const { return PgcDtl; }
    DataSet &productSummary() const { return *tdCpMain; }
    DataSet &productLines() const { return *tdCpDtl; }
    DataSet &materialSummary() const { return *tdClMain; }
    DataSet &materialLines() const { return *tdClDtl; }
    TVkQryGrid *productSummaryGrid() const { return GrdCpMain; }
    TVkQryGrid *productLinesGrid() const { return GrdCpDtl; }
    TVkQryGrid *materialSummaryGrid() const { return GrdClMain; }
    TVkQryGrid *materialLinesGrid() const { return GrdClDtl; }
    QPushButton *editButton() const { return BtnEditDtl; }
    QPushButton *deleteButton() const { return BtnDelDtl; }
    QPushButton *recomputeButton() const { return BtnReCalc; }
    QPushButton *exportButton() const { return BtnExpYL; }
    QPlainTextEdit *remarkEditor() const { return m_memo; }
    // The caption under the first column of a line grid: the product or
    // material whose lines it shows.
    QString productLinesCaption() const;
    QString materialLinesCaption() const;

public Q_SLOTS:
    // "添加编辑": the variant quantity editor in order mode.
    void BtnEditDtlClick();
    // "删除": every line of the selected product, after the question.
    void BtnDelDtlClick();
    // "刷新重算用料".
    void BtnReCalcClick();
    // "导出用料清单".
    void BtnExpYLClick();

protected:
    void DoOpenDetail() override;
    void DoCloseDetail() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createGoodsPage();
    QWidget *createMaterialPage();
    QWidget *createRemarkPage();
    TVkQryGrid *createGrid(QWidget *parent, DataSet *set, const char *name);
    QString orderCode() const;
    void openProductSummary(const QString &positionOn = {});
    void openProductLines();
    void openMaterialSummary();
    void openMaterialLines();
    void closeDetailSets();
    void updateButtons();

    QTabWidget *PgcDtl = nullptr;
    DataSet *tdCpMain = nullptr;
    DataSet *tdCpDtl = nullptr;
    DataSet *tdClMain = nullptr;
    DataSet *tdClDtl = nullptr;
    TVkQryGrid *GrdCpMain = nullptr;
    TVkQryGrid *GrdCpDtl = nullptr;
    TVkQryGrid *GrdClMain = nullptr;
    TVkQryGrid *GrdClDtl = nullptr;
    QLabel *m_cpCaption = nullptr;
    QLabel *m_clCaption = nullptr;
    QPushButton *BtnEditDtl = nullptr;
    QPushButton *BtnDelDtl = nullptr;
    QPushButton *BtnReCalc = nullptr;
    QPushButton *BtnExpYL = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    FieldBinder *m_binder = nullptr;
};

} // namespace qelvar
