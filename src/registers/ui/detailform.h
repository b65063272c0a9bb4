#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace qelvar {

class FieldBinder;
class RegisterTable;
struct RegisterDetail;

// The detail panel of the customer, supplier and employee registers: a
// column of right-aligned labels, one-line editors beside them and a memo
// filling the rest, all bound to the current record; an optional column at
// the right (the employee's photo).
class DetailForm : public QWidget {
    Q_OBJECT
public:
    DetailForm(RegisterTable &table, const RegisterDetail &detail, QWidget *parent = nullptr);

    void setRightColumn(QWidget *column);
    QLineEdit *editor(const QString &field) const;
    QPlainTextEdit *memo() const { return m_memo; }
    FieldBinder *binder() const { return m_binder; }

private:
    FieldBinder *m_binder;
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace qelvar
