#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace qelvar {

class AmountSplit;

// The amount-split dialog: one product value over every value of a bill
// material, each given its amount, the amounts adding up to the bill amount.
// "确定" replaces the pairings of the product value (closing with OK), closes
// with Cancel when only one value is used, and stays open when the sum is
// not the bill amount.
class TFrmModCpClCord : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModCpClCord(AmountSplit &split, QWidget *parent = nullptr);

    AmountSplit &split() const { return m_split; }
    QTableWidget *grid() const { return SGrdCord; }
    QLabel *sumLabel() const { return LblSumCord; }
    QLabel *totalLabel() const { return LblSumTtl; }
    QLabel *productLabel() const { return LblCpFactor; }
    QLabel *helpLabel() const { return LblHelp; }
    QPushButton *okButton() const { return BtnOK; }

    // The clerk types `text` as the amount of `row` and leaves the cell;
    // false when it was put back to "0".
    bool setAmount(int row, const QString &text);

public Q_SLOTS:
    // "确定".
    void BtnOKClick();

private:
    void amountChanged(QTableWidgetItem *item);
    void showSum();

    AmountSplit &m_split;
    QLabel *LblCpFactor = nullptr;
    QLabel *LblSumTtl = nullptr;
    QTableWidget *SGrdCord = nullptr;
    QLabel *LblSumCord = nullptr;
    QLabel *LblHelp = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    bool m_filling = false;
};

} // namespace qelvar
