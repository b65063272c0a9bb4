#pragma once

#include <QDialog>

class QLineEdit;

namespace qelvar {

class Session;

// "更换登录密码": the login user changes his own password, knowing the old
// one. Nobody changes another user's password here.
class TFrmSetPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetPassword(Session &session, QWidget *parent = nullptr);

    void accept() override;

private:
    Session &m_session;
    QLineEdit *m_edtOld;
    QLineEdit *m_edtNew;
    QLineEdit *m_edtConfirm;
};

} // namespace qelvar
