#pragma once

#include "printing/printmacros.h"
#include "queries/queryrequest.h"
#include "queries/ui/tfrmancqry.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace qelvar {

// The movement summaries of the seven cargo document kinds: a date range,
// the four counterpart lists, the article box and the checked state as
// conditions, the grouping boxes of the kind's line query, and the cross-tab
// of the shown conditions by colour, size or model.
class TFrmAncQSumCargo : public TFrmAncQry {
    Q_OBJECT
public:
    TFrmAncQSumCargo(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQSumCargo() override;

    QDateEdit *beginDate() const { return ConDateB; }
    QDateEdit *endDate() const { return ConDateE; }
    QComboBox *stockBox() const { return ConStock; }
    QComboBox *traderBox() const { return ConTrader; }
    QComboBox *orderBox() const { return ConDdCode; }
    QComboBox *personBox() const { return ConYgCode; }
    QLineEdit *articleEdit() const { return ConCargo; }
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

protected:
    void runCrossTab(const QString &pivotField) override;

private:
    void createConditions();
    void runRequest(const QueryRequest &request);
    PrintMacros macrosFromPanels() const;

    PrintMacros m_shownMacros;

    QDateEdit *ConDateB = nullptr;
    QDateEdit *ConDateE = nullptr;
    QComboBox *ConStock = nullptr;
    QComboBox *ConTrader = nullptr;
    QComboBox *ConDdCode = nullptr;
    QComboBox *ConYgCode = nullptr;
    QLineEdit *ConCargo = nullptr;
    QGroupBox *ConCheck = nullptr;
    QButtonGroup *m_checkGroup = nullptr;
};

// The seven windows, one class each: the main window keeps one instance per
// class.
class TFrmMDIqCLRK : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCLRK(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCLDB : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCLDB(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCLTC : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCLTC(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCPTC : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCPTC(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCPRK : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCPRK(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCPDB : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCPDB(Session &session, QWidget *parent = nullptr);
};

class TFrmMDIqCPJH : public TFrmAncQSumCargo {
    Q_OBJECT
public:
    explicit TFrmMDIqCPJH(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
