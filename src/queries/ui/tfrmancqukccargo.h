#pragma once

#include "printing/printmacros.h"
#include "queries/queryrequest.h"
#include "queries/ui/historypanel.h"
#include "queries/ui/tfrmancqry.h"

#include <QDate>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace qelvar {

// The stock balances: material stock per warehouse, semi-finished products
// per workshop and product stock per warehouse, each the signed sum of every
// movement up to the balance date. Any row of the result can be traced: the
// opening balance at a chosen date and every movement since, in the history
// panel at the right, with the balance drawn under it.
class TFrmAncQUkcCargo : public TFrmAncQry {
    Q_OBJECT
public:
    TFrmAncQUkcCargo(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQUkcCargo() override;

    QComboBox *stockBox() const { return ConStock; }
    QDateEdit *balanceDate() const { return ConDateE; }
    QLineEdit *articleEdit() const { return ConCargo; }
    // The checked-state buttons: 全部, 已审核.
    QRadioButton *checkedButton(int index) const;
    QAction *historyAction() const { return AcHistory; }
    HistoryPanel *historyPanel() const { return PnlHis; }

    // What "打印" and "导出" take: the history grid while the clerk works in it
    // (the panel shown, the grid focused and not empty), else the result.
    DataGrid *outputGrid() const;
    // The printout's header for the output grid, from the conditions of the
    // rows shown.
    PrintMacros printMacros() const;

    // The clerk's choices as they stand in the panels.
    QueryRequest request() const;
    void setDocumentOpener(DocumentOpener opener);

public Q_SLOTS:
    void DoQuery() override;
    void DoPrint() override;
    void DoExport() override;
    // "追溯": checks that the result can be traced, asks for the opening
    // date and traces the current row.
    void EvtAcHistoryOnExecute();
    // Traces the current row of the shown result from `since`; false (after
    // a message) when it cannot.
    bool DoTrace(const QDate &since);

protected:
    void updateOwnActions() override;
    void runCrossTab(const QString &pivotField) override;

private:
    void createConditions();
    void runRequest(const QueryRequest &request);

    // The conditions of the shown result, which the trace and the printout
    // follow whatever was changed in the panels since.
    QueryRequest m_shown;
    QString m_shownPlaceText;

    QComboBox *ConStock = nullptr;
    QDateEdit *ConDateE = nullptr;
    QLineEdit *ConCargo = nullptr;
    QGroupBox *ConCheck = nullptr;
    QButtonGroup *m_checkGroup = nullptr;
    QAction *AcHistory = nullptr;
    HistoryPanel *PnlHis = nullptr;
};

// "材料库存统计".
class TFrmMDIqUCLKC : public TFrmAncQUkcCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqUCLKC(Session &session, QWidget *parent = nullptr);
};

// "车间半成品统计".
class TFrmMDIqUCJKC : public TFrmAncQUkcCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqUCJKC(Session &session, QWidget *parent = nullptr);
};

// "产品库存统计".
class TFrmMDIqUCPKC : public TFrmAncQUkcCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqUCPKC(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
