#pragma once

#include "printing/printmacros.h"
#include "queries/queryrequest.h"
#include "queries/ui/historypanel.h"
#include "queries/ui/tfrmancqry.h"

#include <QDate>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QRadioButton;

namespace qelvar {

class HistoryCondition;

// The receivable and payable balances: what each customer still owes and
// what is still owed to each supplier on a date. A party's balance can be
// traced: the history dialog asks from which date and by which columns, and
// the history panel lists the opening balance and the amounts since.
class TFrmAncQUhkMoney : public TFrmAncQry {
    Q_OBJECT
public:
    TFrmAncQUhkMoney(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQUhkMoney() override;

    QDateEdit *balanceDate() const { return ConDateE; }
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

    // The clerk's choices as they stand in the panel.
    QueryRequest request() const;
    void setDocumentOpener(DocumentOpener opener);

public Q_SLOTS:
    void DoQuery() override;
    void DoPrint() override;
    void DoExport() override;
    // "追溯": the history dialog, then the trace of the current row.
    void EvtAcHistoryOnExecute();
    // Traces the current row's party by the dialog's choice; false (after a
    // message) when it cannot.
    bool DoTrace(const HistoryCondition &condition);

protected:
    void updateOwnActions() override;

private:
    void createConditions();

    // The conditions of the shown result.
    QueryRequest m_shown;

    QDateEdit *ConDateE = nullptr;
    QGroupBox *ConCheck = nullptr;
    QButtonGroup *m_checkGroup = nullptr;
    QAction *AcHistory = nullptr;
    HistoryPanel *PnlHis = nullptr;
};

// "应收款统计".
class TFrmMDIqUYSHK : public TFrmAncQUhkMoney {
    Q_OBJECT
public:
    explicit TFrmMDIqUYSHK(Session &session, QWidget *parent = nullptr);
};

// "应付款统计".
class TFrmMDIqUYFHK : public TFrmAncQUhkMoney {
    Q_OBJECT
public:
    explicit TFrmMDIqUYFHK(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
