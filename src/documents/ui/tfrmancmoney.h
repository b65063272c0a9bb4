#pragma once

#include "documents/ui/documentwindow.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qelvar {

class MoneySheet;
class TDBComboBoxPY;

// The window of the money documents, receipts from customers and payments
// to suppliers: a head without lines under the purple title strip -- date,
// order, person, trader, voucher number, the amount in bold and the remarks.
// Numbering, browsing, check and the rest are those of every document; the
// MoneySheet holds the rules (trader and amount required, zero and negative
// amounts accepted).
class TFrmAncMoney : public DocumentWindow {
    Q_OBJECT
public:
    ~TFrmAncMoney() override;

    DocumentSheet &sheet() const override;
    MoneySheet &moneySheet() const { return *m_sheet; }

    QDateEdit *dateEdit() const { return DtpDateD; }
    TDBComboBoxPY *orderBox() const { return CbbDdCode; }
    TDBComboBoxPY *personBox() const { return CbbYgCode; }
    TDBComboBoxPY *traderBox() const { return CbbTrader; }
    QLineEdit *proofEdit() const { return EdtProof; }
    QLineEdit *amountEdit() const { return EdtMoney; }
    QLabel *amountLabel() const { return LblMoney; }
    QPlainTextEdit *remarkEdit() const { return MemRemark; }

public Q_SLOTS:
    // The voucher in the print preview.
    void DoSheetPrint() override;

protected:
    TFrmAncMoney(Session &session, const QString &kindCode, TFrmModSheetFind *finder,
                 QWidget *parent);

    void showHead() override;
    SheetHead headFromControls() const override;
    void focusField(SheetField field, int row) override;
    void removeShown() override;

private:
    void createHead();
    void fillLists();

    std::unique_ptr<MoneySheet> m_sheet;
    QDateEdit *DtpDateD = nullptr;
    TDBComboBoxPY *CbbDdCode = nullptr;
    TDBComboBoxPY *CbbYgCode = nullptr;
    TDBComboBoxPY *CbbTrader = nullptr;
    QLineEdit *EdtProof = nullptr;
    QLabel *LblMoney = nullptr;
    QLineEdit *EdtMoney = nullptr;
    QPlainTextEdit *MemRemark = nullptr;
};

} // namespace qelvar
