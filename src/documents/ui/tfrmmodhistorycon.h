#pragma once

#include "documents/historycondition.h"

#include <QDialog>
#include <QList>

class QDateEdit;
class QPushButton;

namespace qelvar {

class TVkCheckBox;

// "追溯账目结果来源": asked before a receivable or payable balance is traced --
// from which opening date, and by which columns the movements are listed.
// Made for one trace and dropped after it.
class TFrmModHistoryCon : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModHistoryCon(QWidget *parent = nullptr);

    // Names the article box ("产品"/cpCode or "材料"/clCode) before showing.
    void setCargo(const QString &caption, const QString &field);

    // The choice as the dialog holds it now (after OK: as confirmed).
    const HistoryCondition &condition();

    QDateEdit *CbbDateQC = nullptr;
    // ChkDate, ChkSheetName, ChkSheetID, ChkProof, ChkDdCode, ChkCargo, ChkYgCode.
    TVkCheckBox *box(const QString &name) const;
    QPushButton *okButton() const { return BtnOK; }

public Q_SLOTS:
    // "确定": at least one box must be ticked, else a message and the dialog stays.
    void accept() override;

private:
    void readControls();

    HistoryCondition m_condition;
    QList<TVkCheckBox *> m_boxes;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
};

} // namespace qelvar
