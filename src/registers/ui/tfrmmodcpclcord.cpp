/*
 * Builds a fixed-size dialog over an AmountSplit. It shows the product value and total at the top,
 * a two-column grid of material values with their editable amounts, a running sum with help text,
 * and the OK and Cancel buttons. Each edit of an amount cell goes through amountChanged into the
 * split. The split either takes the text or the cell is rewritten from the split's own amountText,
 * and then the sum label is redrawn from the split. BtnOKClick asks the split to accept and turns
 * its outcome, or a thrown rule or store error, into closing the dialog or a message. The
 * m_filling flag marks cell writes made by the code itself, so they are not handed back to the
 * split.
 */
#include "registers/ui/tfrmmodcpclcord.h"

#include "registers/amountsplit.h"
#include "registers/ruleerror.h"
#include "widgets/msgbox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The amount cells take digits, the full stop and Backspace only.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs on the open cell editor's key presses, and returning true swallows the key. Only
    // printable characters are tested, so control keys such as Backspace, Tab and the arrows
    // always reach the base filter.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !AmountSplit::AcceptsChar(text.at(0)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// Without autoFillBackground, the Window colour set in the palette would not be painted, and the
// label would show its parent's background.
QLabel *panelLabel(const QString &text, const QColor &background, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, background);
    label->setPalette(colours);
    return label;
}

} // namespace

TFrmModCpClCord::TFrmModCpClCord(AmountSplit &split, QWidget *parent)
    : QDialog(parent), m_split(split)
{
    setObjectName(QStringLiteral("FrmModCpClCord"));
    setWindowTitle(split.caption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(314, 221);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    row->addLayout(left, 1);

    // The product value and the amount to share out.
    auto *top = new QWidget(this);
    top->setAutoFillBackground(true);
    QPalette grey = top->palette();
    grey.setColor(QPalette::Window, QColor(214, 213, 211));
    top->setPalette(grey);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 2, 4, 2);
    LblCpFactor = new QLabel(split.productValue(), top);
    LblCpFactor->setObjectName(QStringLiteral("LblCpFactor"));
    QFont bold = LblCpFactor->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    LblCpFactor->setFont(bold);
    LblCpFactor->setAlignment(Qt::AlignCenter);
    LblSumTtl = new QLabel(split.totalText(), top);
    LblSumTtl->setObjectName(QStringLiteral("LblSumTtl"));
    topRow->addWidget(LblCpFactor, 1);
    topRow->addWidget(LblSumTtl);
    left->addWidget(top);

    // Grid rows follow the split one to one, so row r here is row r in every later call to the
    // split.
    SGrdCord = new QTableWidget(split.rowCount(), 2, this);
    SGrdCord->setObjectName(QStringLiteral("SGrdCord"));
    SGrdCord->horizontalHeader()->hide();
    SGrdCord->verticalHeader()->hide();
    SGrdCord->verticalHeader()->setDefaultSectionSize(18);
    SGrdCord->setColumnWidth(0, 110);
    SGrdCord->horizontalHeader()->setStretchLastSection(true);
    SGrdCord->setItemDelegateForColumn(1, new AmountDelegate(SGrdCord));
    SGrdCord->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_filling = true;
    for (int r = 0; r < split.rowCount(); ++r) {
        auto *value = new QTableWidgetItem(split.materialValue(r));
        // The value column is enabled but neither editable nor selectable, so only column 1 can be
        // typed into.
        value->setFlags(Qt::ItemIsEnabled);
        SGrdCord->setItem(r, 0, value);
        SGrdCord->setItem(r, 1, new QTableWidgetItem(split.amountText(r)));
    }
    m_filling = false;
    // Connected only after the grid is filled, so inserting the initial items does not send them
    // back to the split.
    connect(SGrdCord, &QTableWidget::itemChanged, this, &TFrmModCpClCord::amountChanged);
    left->addWidget(SGrdCord, 1);

    auto *bottom = panelLabel(QString(), QColor(214, 209, 192), this);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(4, 2, 4, 2);
    bottomRow->addWidget(new QLabel(QStringLiteral("合计用量："), bottom));
    LblSumCord = new QLabel(QStringLiteral("0.00"), bottom);
    LblSumCord->setObjectName(QStringLiteral("LblSumCord"));
    bottomRow->addWidget(LblSumCord);
    bottomRow->addStretch(1);
    left->addWidget(bottom);
    LblHelp = panelLabel(split.helpText(), QColor(214, 209, 192), this);
    LblHelp->setObjectName(QStringLiteral("LblHelp"));
    left->addWidget(LblHelp);

    auto *buttons = new QVBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmModCpClCord::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Puts the cursor on the first amount so the clerk can type at once. It is skipped for an
    // empty split, where cell (0,1) does not exist.
    if (split.rowCount() > 0)
        SGrdCord->setCurrentCell(0, 1);
}

// Takes the same path as typing: setText fires itemChanged and so amountChanged. The result is
// true only when the split's text for the row then equals the trimmed input; a missing row gives
// false.
bool TFrmModCpClCord::setAmount(int row, const QString &text)
{
    QTableWidgetItem *item = SGrdCord->item(row, 1);
    if (!item)
        return false;
    item->setText(text);
    return m_split.amountText(row) == text.trimmed();
}

void TFrmModCpClCord::amountChanged(QTableWidgetItem *item)
{
    // Skips writes made while m_filling is set, null items, and any change outside the amount
    // column.
    if (m_filling || !item || item->column() != 1)
        return;
    const int row = item->row();
    if (!m_split.setAmountText(row, item->text())) {
        // Not an amount: back to "0", and the cursor stays on it.
        m_filling = true;
        item->setText(m_split.amountText(row));
        m_filling = false;
        // A zero timer runs this after the current edit has finished, so the cursor lands back on
        // the rejected cell.
        QTimer::singleShot(0, this, [this, row] { SGrdCord->setCurrentCell(row, 1); });
    }
    // The sum is redrawn from the split after either branch.
    showSum();
}

void TFrmModCpClCord::showSum()
{
    LblSumCord->setText(m_split.sumText());
}

void TFrmModCpClCord::BtnOKClick()
{
    // An amount still being typed counts.
    if (QWidget *editor = SGrdCord->focusWidget(); editor && editor != SGrdCord)
        SGrdCord->setFocus();
    showSum();
    // Only a starting value: each catch returns before the switch reads it.
    SplitOutcome outcome = SplitOutcome::SumMismatch;
    try {
        outcome = m_split.accept();
    } catch (const RuleError &e) {
        MsgInfo(e.message(), this);
        return;
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
        return;
    }
    switch (outcome) {
    case SplitOutcome::Applied:
        accept();
        break;
    case SplitOutcome::SingleUse:
        // One value used is a one-to-one pairing: nothing to split.
        reject();
        break;
    case SplitOutcome::SumMismatch:
        MsgInfo(m_split.sumMismatchMessage(), this);
        break;
    }
}

} // namespace qelvar
