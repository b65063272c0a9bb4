#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace qelvar {

class Book;
class VariantLineTarget;
class VariantQtyTable;

// The variant quantity editor: one product (or material) as a table of
// colours × sizes (× models) to be filled with quantities. "确定添加"
// replaces the item's lines in the target -- an order's goods lines (order
// mode, with the order code shown) or the cached lines of a document being
// edited (document mode) -- and the dialog stays open for the next item.
class TFrmModEditDDdtl : public QDialog {
    Q_OBJECT
public:
    TFrmModEditDDdtl(Book &book, VariantLineTarget &target, QWidget *parent = nullptr);
    ~TFrmModEditDDdtl() override;

    // Order mode: shows the order box with the code.
    void setOrderCode(const QString &ddCode);
    bool isOrderMode() const { return FCallDD; }
    // The caption before the item list ("选择产品：" unless set).
    void setItemLabel(const QString &text);

    VariantQtyTable &table() const { return *m_table; }
    QComboBox *itemList() const { return CbbCpCode; }
    QTableView *grid() const { return SGrdDtl; }
    QPushButton *confirmButton() const { return BtnOK; }

    // Builds the table for `code` (as if chosen from the list) and puts the
    // cursor into it.
    void chooseItem(const QString &code);

public Q_SLOTS:
    // "确定添加".
    void BtnOKClick();

Q_SIGNALS:
    // The lines of `item` were replaced by `count` lines.
    void linesConfirmed(const QString &item, int count);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropItemList();
    void layoutTable();

    VariantQtyTable *m_table = nullptr;
    bool FCallDD = false;
    bool FCallMatt = false;

    QWidget *PnlTop = nullptr;
    QLabel *LblDdCode = nullptr;
    QLabel *TxtDdCode = nullptr;
    QLabel *LblCpCode = nullptr;
    QComboBox *CbbCpCode = nullptr;
    QTableView *SGrdDtl = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnClose = nullptr;
};

} // namespace qelvar
