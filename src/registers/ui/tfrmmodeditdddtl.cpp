/*
 * Builds the variant quantity editor: an item combo, a grid over a VariantQtyTable model, and
 * confirm and close buttons. Choosing an item, from the combo or through chooseItem, rebuilds the
 * model for it, sizes the columns and puts the cursor on the first quantity cell. QtyGrid keeps
 * the cursor on quantity cells, and QtyDelegate filters keys and ends editing inside an open cell.
 * The dialog's own eventFilter on the grid and combo opens the item list when the clerk types
 * before any item is chosen. BtnOKClick commits an open editor, has the model confirm its lines
 * and emits linesConfirmed. Store errors are shown as warnings, and the dialog stays open.
 */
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
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qelvar {

namespace {

// The cells of the quantity table: header cells on the button colour, and
// an editor that takes only what a quantity can hold (digits, and the full
// stop for materials). Enter leaves the cell like Tab, and the arrows
// leave it too, the way they do in a spreadsheet, rather than move within
// a number of a few digits.
class QtyDelegate : public QStyledItemDelegate {
public:
    // The view is the delegate's parent, so the delegate is destroyed with the grid.
    QtyDelegate(VariantQtyTable &table, QTableView *view)
        : QStyledItemDelegate(view), m_table(table), m_view(view)
    {
    }

    // Header cells are filled with the button colour and drawn without their selected or focus
    // state, so they never look current.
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
    // Watches the editor's key presses; returning true keeps the key from the editor.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Data is committed before the editor closes, so the typed value reaches the model
                // before the editor is destroyed. EditNextItem then lets the view move on, as Tab
                // does.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
            // Only plain arrows, with the keypad modifier allowed, leave the cell. Shift or Ctrl
            // with an arrow stays inside the editor.
            if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
                !(key->modifiers() & ~Qt::KeypadModifier)) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                // The editor is closed by now, so a copy of the key goes to the view. There
                // QtyGrid::moveCursor steps one cell left or right.
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(m_view, &again);
                return true;
            }
            const QString text = key->text();
            // The material flag lets AcceptsChar decide whether the full stop is allowed.
            if (!text.isEmpty() && text.at(0).isPrint() &&
                !VariantQtyTable::AcceptsChar(text.at(0), m_table.isMaterial()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    VariantQtyTable &m_table;
    QTableView *m_view;
};

// The view of the quantity table. The cursor moves over quantity cells
// only: a header cell (a colour, size or model) never becomes current, so a
// value typed after Tab, Enter or an arrow always goes into the cell the
// clerk sees highlighted. Tab and Enter run left to right and on into the
// next row; at the last cell they stay there.
class QtyGrid : public QTableView {
public:
    QtyGrid(VariantQtyTable &table, QWidget *parent) : QTableView(parent), m_table(table) {}

protected:
    // The bounds come from the model. For example, with 2 fixed rows, 1 fixed column and a 5×4
    // table, top=2, left=1, bottom=4 and right=3.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const int top = m_table.fixedRows();
        const int left = m_table.fixedColumns();
        const int bottom = m_table.rowCount() - 1;
        const int right = m_table.columnCount() - 1;
        // With no item chosen, or no quantity cells at all, an invalid index is returned and the
        // cursor stays put.
        if (!m_table.hasItem() || bottom < top || right < left)
            return {};
        const QModelIndex current = currentIndex();
        // A missing cursor, or one on a header cell, jumps to the first quantity cell whatever the
        // action.
        if (!current.isValid() || !m_table.isQuantityCell(current.row(), current.column()))
            return m_table.index(top, left);
        int row = current.row();
        int column = current.column();
        switch (action) {
        // With the example bounds, Tab from (2,3) goes to (3,1). At the last cell, (4,3), neither
        // branch applies and the cursor stays.
        case MoveNext:
            if (column < right)
                ++column;
            else if (row < bottom)
                column = left, ++row;
            break;
        case MovePrevious:
            if (column > left)
                --column;
            else if (row > top)
                column = right, --row;
            break;
        case MoveRight:
            // The arrows clamp at the edges and never wrap to another row.
            column = std::min(column + 1, right);
            break;
        case MoveLeft:
            column = std::max(column - 1, left);
            break;
        case MoveDown:
            row = std::min(row + 1, bottom);
            break;
        case MoveUp:
            row = std::max(row - 1, top);
            break;
        case MoveHome:
            column = left;
            break;
        case MoveEnd:
            column = right;
            break;
        default: {
            // Other actions, such as Page Up and Page Down, take only the row from the base
            // movement, clamped to the quantity rows; the column is kept.
            const QModelIndex moved = QTableView::moveCursor(action, modifiers);
            row = std::clamp(moved.isValid() ? moved.row() : row, top, bottom);
            break;
        }
        }
        return m_table.index(row, column);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter moves on like Tab (an open cell editor handles it itself).
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !(event->modifiers() & ~Qt::KeypadModifier)) {
            // An invalid index, with no item chosen, leaves the cursor where it is.
            const QModelIndex next = moveCursor(MoveNext, event->modifiers());
            if (next.isValid())
                setCurrentIndex(next);
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A click on a header cell leaves the cursor where it is.
        const QModelIndex at = indexAt(event->position().toPoint());
        // A click on a header cell is swallowed, so it neither selects nor starts an edit.
        if (at.isValid() && !m_table.isQuantityCell(at.row(), at.column())) {
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
    }

private:
    VariantQtyTable &m_table;
};

} // namespace

// The model has the dialog as parent. FCallMatt is read once from the target to pick the item
// list's caption.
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
    // The order box stays hidden until setOrderCode switches the dialog to order mode.
    LblDdCode->hide();
    TxtDdCode->hide();
    layout->addWidget(PnlTop);

    SGrdDtl = new QtyGrid(*m_table, this);
    SGrdDtl->setObjectName(QStringLiteral("SGrdDtl"));
    SGrdDtl->setModel(m_table);
    SGrdDtl->setItemDelegate(new QtyDelegate(*m_table, SGrdDtl));
    SGrdDtl->horizontalHeader()->hide();
    SGrdDtl->verticalHeader()->hide();
    SGrdDtl->verticalHeader()->setDefaultSectionSize(20);
    SGrdDtl->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGrdDtl->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts an edit from a typed key, once the dialog's eventFilter has let that
    // key through.
    SGrdDtl->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    SGrdDtl->setTabKeyNavigation(true);
    // The dialog sees the grid's key presses before QtyGrid does.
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
    // Neither button is auto-default, so Enter in the grid or combo never clicks them.
    BtnOK->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("关闭"), bottom);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setFixedSize(60, 29);
    BtnClose->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    layout->addWidget(bottom);

    CbbCpCode->installEventFilter(this);
    // activated fires only on a user's choice, not on setCurrentIndex. The index changes made in
    // showEvent and chooseItem therefore do not rebuild the table again.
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

// Reloads the item list on every show and keeps the current item selected. indexOf gives -1 when
// that item is not listed, which leaves the combo blank.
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
        // Centres the dialog on the window of its parent.
        move(window->geometry().center() - rect().center());
    }
    CbbCpCode->setFocus();
}

// On a store error, the combo and table are left as they were. Otherwise the combo follows the
// code when it is listed.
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
        // The cursor goes past the fixed header rows and columns to the first quantity cell.
        SGrdDtl->setCurrentIndex(m_table->index(m_table->fixedRows(), m_table->fixedColumns()));
        SGrdDtl->setFocus();
    }
}

// A column without a positive width hint from the model gets 64 pixels.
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
    // With no item chosen, the clerk is told so and the item list is opened.
    if (!m_table->hasItem()) {
        MsgInfo(m_table->missingItemMessage(), this);
        dropItemList();
        return;
    }
    // A quantity still being typed counts.
    if (QWidget *focus = QApplication::focusWidget();
        focus && SGrdDtl->viewport()->isAncestorOf(focus))
        QMetaObject::invokeMethod(SGrdDtl, "commitData", Q_ARG(QWidget *, focus));
    // Read before confirm, so the signal names the item whose lines were just replaced.
    const QString item = m_table->item();
    try {
        const int count = m_table->confirm();
        // The columns are sized again after confirming, and the dialog stays open for the next
        // item.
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
    // Down on a closed combo opens its list instead of stepping to the next item.
    if (watched == CbbCpCode && key->key() == Qt::Key_Down && !CbbCpCode->view()->isVisible()) {
        CbbCpCode->showPopup();
        return true;
    }
    if (watched == SGrdDtl) {
        const QString text = key->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint();
        // Typing into the grid before an item is chosen opens the item list instead, and the key
        // is dropped.
        if (!m_table->hasItem() && typing) {
            dropItemList();
            return true;
        }
        // Drops characters a quantity cannot hold before they can start an edit. QtyDelegate makes
        // the same check on keys inside an open editor.
        if (typing && !VariantQtyTable::AcceptsChar(text.at(0), m_table->isMaterial()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qelvar
