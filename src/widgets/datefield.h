#pragma once

#include <QDateEdit>
#include <QString>

namespace qelvar {

// A date box (yyyy-MM-dd, calendar pop-up) that takes a whole date typed
// after one click: "20260801" or "2026-08-01" (also "2026/8/01"), from
// wherever the click put the cursor. A click that brings the focus selects
// the year, so typing also works section by section as in any date box.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(const QDate &date, QWidget *parent = nullptr);
    explicit DateField(QWidget *parent = nullptr);

    // The date a run of typed characters spells, if it is complete:
    // eight digits, or four digits, a separator, the month in one or two
    // digits, a separator and two digits. Invalid when incomplete or not a calendar date.
    static QDate typedDate(const QString &typed);
    // Whether more characters could still complete `typed`.
    static bool canGrowIntoDate(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();

    QString m_typed;
    bool m_selectYearOnRelease = false;
};

} // namespace qelvar
