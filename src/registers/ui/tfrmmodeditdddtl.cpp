#include "registers/ui/tfrmmodeditdddtl.h"

#include "registers/variantlinetarget.h"
#include "registers/variantqtytable.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The cells of the quantity table: header cells on the button colour, and
// an editor that takes only what a quantity can hold (digits, and the full
// stop for materials). Enter leaves the cell like Tab.
class QtyDelegate : public QStyledItemDelegate {
public:
    QtyDelegate(VariantQtyTable &table, QObject *parent)
        : QStyledItemDelegate(parent), m_table(table)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!m_table.isQuantityCell(index.row(), index.column())) {
            painter->fillRect(option.rect, option.palette.button());
            QStyleOptionViewItem plain = option;
            plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            QStyledItemDelegate::paint(painter, plain, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() &&
                !VariantQtyTable::AcceptsChar(text.at(0), m_table.isMaterial()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    VariantQtyTable &m_table;
};

} // namespace

TFrmModEditDDdtl::TFrmModEditDDdtl(Book &book, VariantLineTarget &target, QWidget *parent)
    : QDialog(parent), m_table(new VariantQtyTable(book, target, this)),
      FCallMatt(target.isMaterial())
{
    setObjectName(QStringLiteral("FrmModEditDDdtl"));
    setWindowTitle(QStringLiteral("编辑订单货品明细"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(619, 419);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnlTop = new QWidget(this);
    PnlTop->setFixedHeight(36);
    auto *top = new QHBoxLayout(PnlTop);
    top->setContentsMargins(8, 0, 8, 0);
    LblDdCode = new QLabel(QStringLiteral("订单："), PnlTop);
    TxtDdCode = new QLabel(PnlTop);
    TxtDdCode->setObjectName(QStringLiteral("TxtDdCode"));
    TxtDdCode->setFixedSize(180, 23);
    TxtDdCode->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TxtDdCode->setAutoFillBackground(true);
    QPalette grey = TxtDdCode->palette();
    grey.setColor(QPalette::Window, QColor(211, 211, 209));
    TxtDdCode->setPalette(grey);
    LblCpCode =
        new QLabel(FCallMatt ? QStringLiteral("选择材料：") : QStringLiteral("选择产品："), PnlTop);
    CbbCpCode = new QComboBox(PnlTop);
    CbbCpCode->setObjectName(QStringLiteral("CbbCpCode"));
    CbbCpCode->setFixedWidth(180);
    CbbCpCode->setMaxVisibleItems(20);
    top->addWidget(LblDdCode);
    top->addWidget(TxtDdCode);
    top->addSpacing(16);
    top->addWidget(LblCpCode);
    top->addWidget(CbbCpCode);
    top->addStretch(1);
    LblDdCode->hide();
    TxtDdCode->hide();
    layout->addWidget(PnlTop);

    SGrdDtl = new QTableView(this);
    SGrdDtl->setObjectName(QStringLiteral("SGrdDtl"));
    SGrdDtl->setModel(m_table);
    SGrdDtl->setItemDelegate(new QtyDelegate(*m_table, SGrdDtl));
    SGrdDtl->horizontalHeader()->hide();
    SGrdDtl->verticalHeader()->hide();
    SGrdDtl->verticalHeader()->setDefaultSectionSize(20);
    SGrdDtl->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGrdDtl->setSelectionMode(QAbstractItemView::SingleSelection);
    SGrdDtl->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    SGrdDtl->setTabKeyNavigation(true);
    SGrdDtl->installEventFilter(this);
    layout->addWidget(SGrdDtl, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("确定添加"), bottom);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setFixedSize(105, 29);
    BtnOK->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("关闭"), bottom);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setFixedSize(60, 29);
    BtnClose->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    layout->addWidget(bottom);

    CbbCpCode->installEventFilter(this);
    connect(CbbCpCode, &QComboBox::activated, this,
            [this](int index) { chooseItem(CbbCpCode->itemText(index)); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmModEditDDdtl::BtnOKClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmModEditDDdtl::~TFrmModEditDDdtl() = default;

void TFrmModEditDDdtl::setOrderCode(const QString &ddCode)
{
    FCallDD = true;
    TxtDdCode->setText(ddCode);
    LblDdCode->show();
    TxtDdCode->show();
}

void TFrmModEditDDdtl::setItemLabel(const QString &text)
{
    LblCpCode->setText(text);
}

void TFrmModEditDDdtl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QString chosen = m_table->item();
    try {
        const QStringList items = m_table->items();
        CbbCpCode->clear();
        CbbCpCode->addItems(items);
        CbbCpCode->setCurrentIndex(items.indexOf(chosen));
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    if (parentWidget()) {
        const QWidget *window = parentWidget()->window();
        move(window->geometry().center() - rect().center());
    }
    CbbCpCode->setFocus();
}

void TFrmModEditDDdtl::chooseItem(const QString &code)
{
    try {
        m_table->chooseItem(code);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
        return;
    }
    const int at = CbbCpCode->findText(code);
    if (at >= 0)
        CbbCpCode->setCurrentIndex(at);
    layoutTable();
    if (m_table->rowCount() > 0) {
        SGrdDtl->setCurrentIndex(m_table->index(m_table->fixedRows(), m_table->fixedColumns()));
        SGrdDtl->setFocus();
    }
}

void TFrmModEditDDdtl::layoutTable()
{
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const int hint = m_table->columnWidthHint(c);
        SGrdDtl->setColumnWidth(c, hint > 0 ? hint : 64);
    }
}

void TFrmModEditDDdtl::dropItemList()
{
    CbbCpCode->setFocus();
    CbbCpCode->showPopup();
}

void TFrmModEditDDdtl::BtnOKClick()
{
    if (!m_table->hasItem()) {
        MsgInfo(m_table->missingItemMessage(), this);
        dropItemList();
        return;
    }
    // A quantity still being typed counts.
    if (QWidget *focus = QApplication::focusWidget();
        focus && SGrdDtl->viewport()->isAncestorOf(focus))
        QMetaObject::invokeMethod(SGrdDtl, "commitData", Q_ARG(QWidget *, focus));
    const QString item = m_table->item();
    try {
        const int count = m_table->confirm();
        layoutTable();
        Q_EMIT linesConfirmed(item, count);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

bool TFrmModEditDDdtl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == CbbCpCode && key->key() == Qt::Key_Down && !CbbCpCode->view()->isVisible()) {
        CbbCpCode->showPopup();
        return true;
    }
    if (watched == SGrdDtl) {
        const QString text = key->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint();
        if (!m_table->hasItem() && typing) {
            dropItemList();
            return true;
        }
        if (typing && !VariantQtyTable::AcceptsChar(text.at(0), m_table->isMaterial()))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on like Tab (an open cell editor has the keys itself).
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(SGrdDtl, &tab);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qelvar
