#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace qelvar {

// One tick box of the history condition dialog: a column the trace lists.
struct HistoryBox {
    QString name;    // ChkDate ...
    QString caption; // 日期 ...
    QString field;   // dateD ... (FDbFld)
    int width = 0;   // column width of the trace (the box's tag)
    int x = 0;       // place of the box in its group
    int y = 0;
    bool checked = false;
};

// The choices behind TFrmModHistoryCon, asked before a receivable or payable
// balance is traced: from which opening date, by which columns.
class HistoryCondition {
public:
    HistoryCondition();

    QDate openingDate() const { return m_opening; } // CbbDateQC
    void setOpeningDate(const QDate &date) { m_opening = date; }

    std::vector<HistoryBox> &boxes() { return m_boxes; }
    const std::vector<HistoryBox> &boxes() const { return m_boxes; }
    // The caller names the article box: "产品"/cpCode or "材料"/clCode.
    void setCargo(const QString &caption, const QString &field);
    void setChecked(const QString &field, bool checked);

    // The fields of the ticked boxes, in box order.
    std::vector<const HistoryBox *> checkedBoxes() const;
    // "确定": empty text when the choice can be taken, else the message to
    // show while the dialog stays open.
    QString validate() const;

private:
    QDate m_opening;
    std::vector<HistoryBox> m_boxes;
};

} // namespace qelvar
