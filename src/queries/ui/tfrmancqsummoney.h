#pragma once

#include "printing/printmacros.h"
#include "queries/queryrequest.h"
#include "queries/ui/tfrmancqry.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

namespace qelvar {

// The summaries of the money documents (receipts from customers, payments
// to suppliers): a date range, the party list and the checked state as
// conditions, and the grouping boxes of the document table. No article box
// and no cross-tab: the documents have no article lines.
class TFrmAncQSumMoney : public TFrmAncQry {
    Q_OBJECT
public:
    TFrmAncQSumMoney(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQSumMoney() override;

    QDateEdit *beginDate() const { return ConDateB; }
    QDateEdit *endDate() const { return ConDateE; }
    QComboBox *traderBox() const { return ConTrader; }
    // The checked-state buttons: 全部, 已审核, 未审核.
    QRadioButton *checkedButton(int index) const;

    // The clerk's choices as they stand in the panels.
    QueryRequest request() const;
    // The header macros of the shown result's conditions.
    const PrintMacros &shownMacros() const { return m_shownMacros; }

public Q_SLOTS:
    void DoQuery() override;
    void DoPrint() override;
    void DoExport() override;

private:
    void createConditions();
    PrintMacros macrosFromPanels() const;

    PrintMacros m_shownMacros;

    QDateEdit *ConDateB = nullptr;
    QDateEdit *ConDateE = nullptr;
    QComboBox *ConTrader = nullptr;
    QGroupBox *ConGroupCheck = nullptr;
    QButtonGroup *m_checkGroup = nullptr;
};

// "收款统计": receipts from customers.
class TFrmMDIqHKSQ : public TFrmAncQSumMoney {
    Q_OBJECT
public:
    explicit TFrmMDIqHKSQ(Session &session, QWidget *parent = nullptr);
};

// "付款统计": payments to suppliers.
class TFrmMDIqHKZF : public TFrmAncQSumMoney {
    Q_OBJECT
public:
    explicit TFrmMDIqHKZF(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
