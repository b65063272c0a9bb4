/*
 * Lets the logged-in user change their own password. Three masked edits collect the old password,
 * the new one and the confirmation. accept hands all three to UserService::ChangePassword on the
 * open book and reacts to the result. A mismatch or a wrong old password keeps the dialog open
 * with the field concerned selected, and only Changed closes it. An exception from the service is
 * reported and also leaves the dialog open.
 */
#include "session/ui/tfrmsetpassword.h"

#include "session/session.h"
#include "session/userservice.h"
#include "widgets/msgbox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// Makes a masked line edit carrying an object name and a hint as its tooltip.
QLineEdit *passwordBox(const QString &name, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(hint);
    return edit;
}

} // namespace

TFrmSetPassword::TFrmSetPassword(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("TFrmSetPassword"));
    setWindowTitle(QStringLiteral("更换登录密码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(386, 194);

    // The label shows LoginUser as it was when the dialog was built.
    auto *user = new QLabel(session.LoginUser, this);
    user->setObjectName(QStringLiteral("LblUser"));
    user->setAutoFillBackground(true);
    user->setStyleSheet(QStringLiteral("background: rgb(220,220,220); padding: 2px;"));
    m_edtOld =
        passwordBox(QStringLiteral("EdtOld"),
                    QStringLiteral("原密码。注意：新分配用户初始为空，即什么都不填。"), this);
    m_edtNew = passwordBox(QStringLiteral("EdtNew"), QStringLiteral("要改成的新密码。"), this);
    m_edtConfirm =
        passwordBox(QStringLiteral("EdtConfirm"), QStringLiteral("重新输入一遍新密码。"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前用户："), user);
    form->addRow(QStringLiteral("用户原密码："), m_edtOld);
    form->addRow(QStringLiteral("新密码设置："), m_edtNew);
    form->addRow(QStringLiteral("新密码确认："), m_edtConfirm);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSetPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFrmSetPassword::accept()
{
    // Without an open book, OK does nothing and the dialog stays open.
    if (!m_session.book())
        return;
    try {
        UserService users(*m_session.book(), m_session.IsSuperUser);
        // Checking the old password and comparing the two new entries happen inside
        // ChangePassword; this code only maps the outcome to the dialog.
        switch (users.ChangePassword(m_session.LoginUser, m_edtOld->text(), m_edtNew->text(),
                                     m_edtConfirm->text())) {
        case PasswordChange::Mismatch:
            MsgInfo(QStringLiteral("两次输入的新密码不一致，请重新输入。"), this);
            // The text is selected so that typing replaces it whole.
            m_edtConfirm->selectAll();
            m_edtConfirm->setFocus();
            return;
        case PasswordChange::WrongOld:
            MsgInfo(QStringLiteral("原密码不正确。"), this);
            m_edtOld->selectAll();
            m_edtOld->setFocus();
            return;
        case PasswordChange::Changed:
            // Changed is the only outcome that closes the dialog.
            QDialog::accept();
            return;
        }
    } catch (const std::exception &e) {
        // Any failure thrown by the service ends here. The message reports the password as
        // unchanged, followed by the exception text.
        MsgInfo(QStringLiteral("密码没有更改：%1").arg(QString::fromUtf8(e.what())), this);
    }
}

} // namespace qelvar
