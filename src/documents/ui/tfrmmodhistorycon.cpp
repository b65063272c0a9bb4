/*
 * Shows a HistoryCondition in a dialog: an opening date field, and one check box for each box the
 * condition lists, placed at that box's own coordinates. The controls keep no state of their own;
 * readControls copies the date and the ticks back into the condition. Both condition() and
 * accept() call readControls first. accept() then lets the condition validate itself before the
 * dialog may close.
 */
#include "documents/ui/tfrmmodhistorycon.h"

#include "widgets/datefield.h"
#include "widgets/msgbox.h"
#include "widgets/tvkcheckbox.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qelvar {

TFrmModHistoryCon::TFrmModHistoryCon(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmModHistoryCon"));
    setWindowTitle(QStringLiteral("追溯账目结果来源"));
    resize(420, 186);

    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("    追溯期初日期："), this));
    CbbDateQC = new DateField(m_condition.openingDate(), this);
    CbbDateQC->setObjectName(QStringLiteral("CbbDateQC"));
    CbbDateQC->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    dateRow->addWidget(CbbDateQC);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);

    auto *boxRow = new QHBoxLayout;
    auto *angle = new QLabel(QStringLiteral("    追溯查询角度："), this);
    boxRow->addWidget(angle, 0, Qt::AlignTop);
    auto *group = new QWidget(this);
    int bottom = 0;
    // Each box sits at the x and y the condition gives it. bottom tracks the lowest edge so the
    // group's height fits all of them. For example, if the lowest box is at y=60, bottom becomes
    // 80 and the group is 84 pixels high.
    for (const HistoryBox &b : m_condition.boxes()) {
        auto *check = new TVkCheckBox(b.caption, b.field, group);
        check->setObjectName(b.name);
        check->setProperty("columnWidth", b.width);
        check->setGeometry(b.x, b.y, 100, 20);
        m_boxes << check;
        bottom = std::max(bottom, b.y + 20);
    }
    group->setFixedSize(300, bottom + 4);
    boxRow->addWidget(group);
    boxRow->addStretch(1);
    layout->addLayout(boxRow);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmModHistoryCon::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Centres the dialog on the primary screen's free area. With no primary screen it stays where
    // Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Updates the condition and the ChkCargo box together, so the box's caption and field match what
// the condition will report. If no box has that name, only the condition changes.
void TFrmModHistoryCon::setCargo(const QString &caption, const QString &field)
{
    m_condition.setCargo(caption, field);
    if (TVkCheckBox *cargo = box(QStringLiteral("ChkCargo"))) {
        cargo->setText(caption);
        cargo->SetDBField(field);
    }
}

TVkCheckBox *TFrmModHistoryCon::box(const QString &name) const
{
    for (TVkCheckBox *b : m_boxes)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// A condition box with no check box of the same name keeps its previous checked flag.
void TFrmModHistoryCon::readControls()
{
    m_condition.setOpeningDate(CbbDateQC->date());
    for (HistoryBox &b : m_condition.boxes())
        if (const TVkCheckBox *check = box(b.name))
            b.checked = check->isChecked();
}

// Reads the controls first, so the result reflects the current ticks even if the dialog was never
// confirmed.
const HistoryCondition &TFrmModHistoryCon::condition()
{
    readControls();
    return m_condition;
}

// An empty string from validate() means the choice is accepted. Anything else is shown to the
// clerk, and the dialog stays open with the ticks as they are.
void TFrmModHistoryCon::accept()
{
    readControls();
    const QString refusal = m_condition.validate();
    if (!refusal.isEmpty()) {
        MsgInfo(refusal, this);
        return;
    }
    QDialog::accept();
}

} // namespace qelvar
