/*
 * Edits the three class captions for either materials or products in the open book. showEvent
 * picks the cargo flag, "CL" or "CP", from the materials switch and fills the three edits from
 * SysParams::ReadClassCaptions. accept requires every caption to be non-blank, then writes all
 * three with WriteClassCaptions. The dialog closes only when that write succeeds. accept writes
 * under the flag that showEvent set, so the dialog has to be shown before it is accepted.
 */
#include "session/ui/tfrmsetclassdef.h"

#include "session/session.h"
#include "widgets/msgbox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace qelvar {

TFrmSetClassDef::TFrmSetClassDef(Session &session, bool materials, QWidget *parent)
    : QDialog(parent), m_session(session), FMatt(materials)
{
    setObjectName(QStringLiteral("TFrmSetClassDef"));
    setWindowTitle(materials ? QStringLiteral("材料分类名称") : QStringLiteral("产品分类名称"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(350, 220);

    auto *band = new QLabel(
        QStringLiteral(
            "如果不清楚此处设置的含义，请先打开“产品”登记窗口看看表格各列含义，然后再来此设置……"),
        this);
    band->setWordWrap(true);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background: rgb(255,255,208); padding: 6px;"));

    // These label texts also make up the "required" message in accept.
    const std::array<QString, 3> labels = {QStringLiteral("定义“分类一”名称："),
                                           QStringLiteral("定义“分类二”名称："),
                                           QStringLiteral("定义“分类三”名称：")};
    auto *grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(labels[i], this);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QStringLiteral("EdtAttr%1").arg(i + 1));
        m_edits[i]->setMaxLength(SysParams::kMaxCaptionLength);
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_edits[i], i, 1);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSetClassDef::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addLayout(grid);
    body->addWidget(buttons);
    layout->addLayout(body);
}

void TFrmSetClassDef::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag is chosen again on each show from FMatt.
    FSCargoFlag = FMatt ? QStringLiteral("CL") : QStringLiteral("CP");
    // Without an open book the edits keep what they already hold, and no message is shown.
    if (!m_session.book())
        return;
    try {
        const ClassCaptions current = SysParams::ReadClassCaptions(*m_session.book(), FSCargoFlag);
        for (int i = 0; i < 3; ++i)
            m_edits[i]->setText(current[i]);
    } catch (const std::exception &e) {
        MsgWarn(QString::fromUtf8(e.what()), this);
    }
}

ClassCaptions TFrmSetClassDef::captions() const
{
    // The captions are returned as typed, untrimmed; accept trims only to test for blanks.
    return {m_edits[0]->text(), m_edits[1]->text(), m_edits[2]->text()};
}

void TFrmSetClassDef::accept()
{
    for (int i = 0; i < 3; ++i) {
        // Text of spaces alone counts as empty. The first empty edit in order gets the message and
        // the focus: if only the second is blank, the message is "定义“分类二”名称：必填！".
        if (m_edits[i]->text().trimmed().isEmpty()) {
            MsgInfo(QStringLiteral("%1必填！").arg(m_labels[i]->text()), this);
            m_edits[i]->setFocus();
            return;
        }
    }
    // Without a book nothing is written and the dialog stays open.
    if (!m_session.book())
        return;
    try {
        // The session's IsSuperUser goes with the write; what it changes is up to
        // WriteClassCaptions.
        SysParams::WriteClassCaptions(*m_session.book(), m_session.IsSuperUser, FSCargoFlag,
                                      captions());
    } catch (const std::exception &e) {
        // On failure the dialog stays open with the typed text, so the user can try again or
        // cancel.
        MsgWarn(QString::fromUtf8(e.what()), this);
        return;
    }
    QDialog::accept();
}

} // namespace qelvar
