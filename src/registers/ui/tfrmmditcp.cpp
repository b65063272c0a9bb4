/*
 * Builds the products register form. Its detail panel is a two-page tab widget: one page holds the
 * variant lists and the remark, laid out as in the materials form, and the other holds the bill of
 * materials, a BomLineTable grid beside a pairing panel with one PairingTable per dimension.
 * Choosing or saving a bill line opens all three pairings on that line's material through
 * DoShowCordInfo, while reopening the detail or starting an insert hides them again. A coloured
 * connector widget is placed level with the current bill row so that the panel reads as belonging
 * to that row. Key presses and double clicks reach the grids through eventFilter, and focus
 * changes post whichever grid's pending row was left.
 */
#include "registers/ui/tfrmmditcp.h"

#include "registers/amountsplit.h"
#include "registers/bomlinetable.h"
#include "registers/pairingtable.h"
#include "registers/productorderdefs.h"
#include "registers/ruleerror.h"
#include "registers/ui/fieldbinder.h"
#include "registers/ui/tfrmmodcpclcord.h"
#include "registers/ui/tfrmmodpickcsm.h"
#include "registers/variantlisttable.h"
#include "session/session.h"
#include "store/storeerror.h"
#include "widgets/griddelegate.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/tvkdbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// One colour is shared by the pairing panel and the connector, so the two read as a single shape;
// the pairing tab style sheet uses the same value.
const QColor kCordColour(255, 200, 255);
const QString kRegisterMaterialFirst = QStringLiteral("请先登记材料！");

// The material cell of the bill takes its value from the drop-down list
// only: its editor is a list, not a line to type into. Picking an entry
// writes it at once.
class MaterialPickDelegate : public GridDelegate {
public:
    explicit MaterialPickDelegate(DataGrid *grid) : GridDelegate(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // A combo that cannot be edited means only entries from the list can ever reach the cell.
        auto *combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->setMaxVisibleItems(20);
        const auto *model = qobject_cast<const GridModel *>(index.model());
        // The entries come from the column's pickList; if the model is not a GridModel or the
        // column is out of range, the combo stays empty.
        if (model && index.column() < model->columns().size())
            combo->addItems(model->columns().at(index.column()).pickList);
        // activated fires only on a user's choice, not on the setCurrentIndex in setEditorData, so
        // filling the editor does not write anything. createEditor is const, but the delegate's
        // own signals must be emitted, which is why constness is cast away. Committing and then
        // closing makes a single pick finish the edit.
        connect(combo, &QComboBox::activated, combo, [this, combo] {
            auto *self = const_cast<MaterialPickDelegate *>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // findText gives -1 when the cell's value is not in the list, for example an empty cell,
        // and the combo is then left with no selection.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        // With no selection the cell keeps its old value instead of being cleared.
        if (combo && combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
    }
};

// Without auto-fill, a plain widget or label does not paint its Window colour.
void paintBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

// True for the widget itself or any of its descendants, and false when inner is null.
bool isWithin(const QWidget *widget, const QWidget *inner)
{
    return inner && (inner == widget || widget->isAncestorOf(inner));
}

// Keys that move through the bill rather than choose a material.
bool isNavigationKey(const QKeyEvent *event)
{
    // Only the key itself counts here, not the Shift modifier: Shift alone is navigation, but
    // Shift+A falls to the default case, returns false, and so opens the material list.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Escape:
        return true;
    default:
        // Shortcuts of the window (Ctrl+Q, Ctrl+D ...) stay shortcuts.
        return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    }
}

} // namespace

TFrmMDItCP::TFrmMDItCP(Session &session, QWidget *parent)
    : TFrmAncReg(session, ProductOrderDefs::products(session.FClsProduct), parent)
{
    auto *layout = new QVBoxLayout(PnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    PgcDtl = new QTabWidget(PnlDtl);
    PgcDtl->setObjectName(QStringLiteral("PgcDtl"));
    // The tab width is fixed so the two long page titles are not cut short.
    PgcDtl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 220px; }"));
    auto *variants = new QWidget(PgcDtl);
    variants->setObjectName(QStringLiteral("TabVariants"));
    createVariantPage(variants);
    PgcDtl->addTab(variants, QStringLiteral("拥有色号、尺码、型号"));
    TabMaterial = new QWidget(PgcDtl);
    TabMaterial->setObjectName(QStringLiteral("TabMaterial"));
    createMaterialPage(TabMaterial);
    PgcDtl->addTab(TabMaterial, QStringLiteral("用料明细"));
    layout->addWidget(PgcDtl);

    // Connected application-wide; EvtFocusChanged ignores any move whose new widget is outside
    // this form.
    connect(qApp, &QApplication::focusChanged, this, &TFrmMDItCP::EvtFocusChanged);
}

TFrmMDItCP::~TFrmMDItCP()
{
    // The pairing lists hold the bill's rules; they go first.
    for (PairingTable *pairs : m_pairs)
        pairs->close();
}

void TFrmMDItCP::createVariantPage(QWidget *page)
{
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const bool editable = table().rights().edit;
    for (const VariantPanel &panel : def().detail.variants) {
        const size_t i = size_t(panel.dim);
        auto *list = new VariantListTable(*session().book(), ArticleKind::Product, panel.dim,
                                          session().LoginUser, this);
        list->setEditable(editable);
        // Queued, so the message box is shown only after the list has finished its own handling
        // and control is back in the event loop, not while it is still emitting.
        connect(
            list, &VariantListTable::refused, this,
            [this](const QString &message) { MsgInfo(message, this); }, Qt::QueuedConnection);
        m_lists[i] = list;

        auto *holder = new QWidget(page);
        holder->setFixedWidth(panel.panelWidth);
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *grid = new TVkDBGrid(holder);
        grid->setObjectName(QStringLiteral("Grd") + DimCodeColumn(panel.dim));
        grid->setDataSet(&list->dataSet());
        grid->setFooterRowCount(0);
        GridColumn value{DimCodeColumn(panel.dim)};
        value.title = DimWord(panel.dim);
        value.width = panel.columnWidth;
        value.footerSum = false;
        grid->setGridColumns({value});
        grid->horizontalHeader()->setStretchLastSection(true);
        DoSetColTitle(grid);
        // Double clicks are caught at the viewport and lead to pickValues for this dimension.
        grid->viewport()->installEventFilter(this);
        connect(grid, &DataGrid::errorOccurred, this, &TFrmMDItCP::showGridError);
        m_grids[i] = grid;
        column->addWidget(grid, 1);
        auto *hint = new QLabel(panel.hint, holder);
        hint->setAlignment(Qt::AlignCenter);
        paintBackground(hint, QColor(240, 240, 240));
        QPalette navy = hint->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        hint->setPalette(navy);
        column->addWidget(hint);
        row->addWidget(holder);
    }

    auto *remark = new QWidget(page);
    auto *remarkColumn = new QVBoxLayout(remark);
    remarkColumn->setContentsMargins(10, 0, 10, 10);
    remarkColumn->setSpacing(0);
    auto *label = new QLabel(def().detail.memoLabel, remark);
    label->setFixedHeight(18);
    remarkColumn->addWidget(label);
    m_memo = new QPlainTextEdit(remark);
    m_memo->setObjectName(def().detail.memoField);
    remarkColumn->addWidget(m_memo, 1);
    row->addWidget(remark, 1);
    m_binder = new FieldBinder(table(), this);
    m_binder->bindMemo(m_memo, def().detail.memoField);
}

void TFrmMDItCP::createMaterialPage(QWidget *page)
{
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_bill = new BomLineTable(*session().book(), session().LoginUser, this);
    m_bill->setEditable(table().rights().edit);
    // When the table is set to delete without confirmation, the answer is yes without asking;
    // otherwise the user's answer decides.
    m_bill->setDeleteQuestion([this](const QString &clCode) {
        return table().deleteNoConfirm() ||
               MsgAsk(QStringLiteral("确定要删除材料“%1”的用料及其配对关系吗？").arg(clCode), this);
    });
    connect(
        m_bill, &BomLineTable::refused, this,
        [this](const QString &message) { MsgInfo(message, this); }, Qt::QueuedConnection);
    // A stored line (new, or with its amount changed) shows its pairings as
    // they now are.
    connect(m_bill, &BomLineTable::saved, this, [this] { DoShowCordInfo(); });

    GrdMat = new TVkDBGrid(page);
    GrdMat->setObjectName(QStringLiteral("GrdMat"));
    GrdMat->setDataSet(&m_bill->dataSet());
    GrdMat->setFooterRowCount(1);
    GrdMat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdMat->setFixedWidth(380);
    // The material pick list is taken from the session's materials once, when the form is built.
    // If it is empty, EvtGrdMatKeyPress tells the user to register materials first.
    QStringList materials;
    for (const MaterialItem &m : session().materials())
        materials << m.clCode;
    GridColumn material{QStringLiteral("clCode"), QStringLiteral("材料号"), 140};
    material.pickList = materials;
    material.footerSum = false;
    GridColumn amount{QStringLiteral("amt"), QStringLiteral("用量"), 50};
    amount.footerSum = false;
    GridColumn price{QStringLiteral("price"), QStringLiteral("成本市价"), 70};
    price.footerSum = false;
    GridColumn cost{QStringLiteral("costMoney"), QStringLiteral("成本金额"), 80};
    cost.displayFormat = QStringLiteral("0.00");
    // The cost column is read-only and shown with two decimals; it is the only bill column whose
    // footer sum is not switched off.
    cost.readOnly = true;
    GrdMat->setGridColumns({material, amount, price, cost});
    GrdMat->horizontalHeader()->setStretchLastSection(true);
    // Column 0 is the material column given first in the list above, so the drop-down delegate
    // serves only that column.
    GrdMat->setItemDelegateForColumn(0, new MaterialPickDelegate(GrdMat));
    DoSetColTitle(GrdMat);
    // Key presses are filtered on the grid itself, where they arrive, and not on its viewport.
    GrdMat->installEventFilter(this);
    connect(GrdMat, &DataGrid::errorOccurred, this, &TFrmMDItCP::showGridError);
    connect(GrdMat->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmMDItCP::EvtGrdMatColExit);
    // Scrolling moves the current row on screen, so the connector is placed again whenever the
    // grid scrolls.
    connect(GrdMat->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFrmMDItCP::placeCordLinker);
    DataSet *bill = &m_bill->dataSet();
    connect(bill, &DataSet::currentChanged, this, [this] { DoShowCordInfo(); });
    // A new line has no material yet, so starting an insert hides the pairings of the line that
    // was current before.
    connect(bill, &DataSet::stateChanged, this, [this](DataSet::State state) {
        if (state == DataSet::State::Insert)
            DoHideCordInfo();
    });
    row->addWidget(GrdMat);
    row->addSpacing(20);

    auto *holder = new QWidget(page);
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 8, 0, 8);
    holderColumn->addWidget(createPairingPanel(holder));
    holder->setFixedWidth(260);
    row->addWidget(holder);
    row->addStretch(1);

    // The connector is a child of the page but is in no layout, so placeCordLinker positions it by
    // hand. The page's event filter places it again after the page is resized or shown.
    PnlCordLinker = new QWidget(page);
    PnlCordLinker->setObjectName(QStringLiteral("PnlCordLinker"));
    paintBackground(PnlCordLinker, kCordColour);
    PnlCordLinker->hide();
    page->installEventFilter(this);
    // PnlMatCord was created by createPairingPanel above and stays hidden until a bill line is
    // chosen.
    PnlMatCord->hide();
}

QWidget *TFrmMDItCP::createPairingPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("PnlMatCord"));
    panel->setFrameShape(QFrame::Box);
    paintBackground(panel, kCordColour);
    PnlMatCord = panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    LblMatCord = new QLabel(QStringLiteral("明细配对关系："), panel);
    LblMatCord->setObjectName(QStringLiteral("LblMatCord"));
    LblMatCord->setFixedHeight(16);
    QPalette purple = LblMatCord->palette();
    purple.setColor(QPalette::WindowText, QColor(187, 0, 187));
    LblMatCord->setPalette(purple);
    column->addWidget(LblMatCord);

    PgcCord = new QTabWidget(panel);
    PgcCord->setObjectName(QStringLiteral("PgcCord"));
    PgcCord->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 80px; background: rgb(255,200,255); "
                       "border: 1px solid rgb(187,0,187); padding: 2px; }"
                       "QTabBar::tab:selected { font-weight: bold; }"));
    // names[i] is chosen by the dimension's number, the same slot used for m_pairs and
    // m_cordGrids.
    const char *const names[] = {"GrdCordColor", "GrdCordSize", "GrdCordModel"};
    const bool editable = table().rights().edit;
    for (VariantDim dim : kVariantDims) {
        const size_t i = size_t(dim);
        auto *pairs = new PairingTable(dim, this);
        pairs->setEditable(editable);
        connect(
            pairs, &PairingTable::refused, this,
            [this](const QString &message) { MsgInfo(message, this); }, Qt::QueuedConnection);
        m_pairs[i] = pairs;
        auto *grid = new TVkDBGrid(PgcCord);
        grid->setObjectName(QLatin1String(names[i]));
        grid->setDataSet(&pairs->dataSet());
        grid->setFooterRowCount(0);
        // The grid is filtered for key presses (an amount being typed) and its viewport for double
        // clicks (pair by name).
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        connect(grid, &DataGrid::errorOccurred, this, &TFrmMDItCP::showGridError);
        m_cordGrids[i] = grid;
        DoFillColList(dim);
        DoSetColTitle(grid);
        PgcCord->addTab(grid, DimWord(dim));
    }
    column->addWidget(PgcCord, 1);
    return panel;
}

// The pick lists of a pairing grid: the product's values and the
// material's, as the pairing list took them when it was opened.
void TFrmMDItCP::DoFillColList(VariantDim dim)
{
    const PairingTable &pairs = *m_pairs[size_t(dim)];
    GridColumn product{DimProductColumn(dim), QStringLiteral("产品") + DimWord(dim), 80};
    product.pickList = pairs.productValues();
    GridColumn material{DimMaterialColumn(dim), QStringLiteral("材料") + DimWord(dim), 80};
    material.pickList = pairs.materialValues();
    GridColumn amount{QStringLiteral("amt"), QStringLiteral("用量"), 50};
    // Amounts change through the amount-split dialog only.
    amount.readOnly = true;
    amount.footerSum = false;
    // This runs again each time the pairings are opened, so the pick lists follow the material of
    // the current line.
    m_cordGrids[size_t(dim)]->setGridColumns({product, material, amount});
}

// ---------------------------------------------------------------- detail

void TFrmMDItCP::DoOpenDetail()
{
    const QString code = table().isInserting() ? QString() : table().currentKey();
    // The previous record's pairings are closed before the lists switch to the new record.
    DoHideCordInfo();
    for (VariantListTable *list : m_lists) {
        if (code.isEmpty())
            list->close();
        else
            list->open(code);
    }
    // If the bill cannot be opened, it is closed and a warning is shown, so the page shows no
    // lines instead of the previous record's.
    try {
        if (code.isEmpty())
            m_bill->close();
        else
            m_bill->open(code);
    } catch (const StoreError &e) {
        m_bill->close();
        MsgWarn(e.message(), this);
    }
    // The pairings wait until a bill line is chosen.
    DoHideCordInfo();
}

void TFrmMDItCP::DoCloseDetail()
{
    DoHideCordInfo();
    for (VariantListTable *list : m_lists)
        list->close();
    m_bill->close();
}

void TFrmMDItCP::FormClose()
{
    TFrmAncReg::FormClose();
    // Orders and documents pick products from the session's list.
    session().reloadProducts();
}

bool TFrmMDItCP::pickValues(VariantDim dim)
{
    VariantListTable *list = m_lists[size_t(dim)];
    if (!list->isOpen() || !list->isEditable())
        return false;
    const QStringList values = VariantList::UsedValues(*session().book(), dim);
    if (values.isEmpty())
        return false;
    TFrmModPickCSM picker(dim, *list, values, this);
    picker.exec();
    return true;
}

// ---------------------------------------------------------------- pairing panel

void TFrmMDItCP::DoShowCordInfo()
{
    // The material is empty while the bill is closed or while the current line has none yet.
    const QString material = m_bill->isOpen() ? m_bill->currentMaterial() : QString();
    if (material.isEmpty() || !m_bill->bom()) {
        DoHideCordInfo();
        return;
    }
    LblMatCord->setText(material + QStringLiteral(" 的明细配对关系："));
    try {
        for (VariantDim dim : kVariantDims) {
            // All three pairings open on the same material. A failure on any of them hides the
            // whole panel, so a mix of old and new pairings is never shown.
            m_pairs[size_t(dim)]->open(*m_bill->bom(), material);
            DoFillColList(dim);
        }
    } catch (const StoreError &e) {
        DoHideCordInfo();
        MsgWarn(e.message(), this);
        return;
    }
    // The panel is shown before the connector is placed because placeCordLinker checks that the
    // panel is visible.
    PnlMatCord->show();
    placeCordLinker();
}

void TFrmMDItCP::DoHideCordInfo()
{
    for (PairingTable *pairs : m_pairs)
        pairs->close();
    LblMatCord->setText(QStringLiteral("明细配对关系："));
    PnlMatCord->hide();
    PnlCordLinker->hide();
}

// The connector sits level with the bill's current line, between the bill
// and the pairing panel, so the panel visibly belongs to that line.
void TFrmMDItCP::placeCordLinker()
{
    const int row = m_bill->dataSet().currentRow();
    // The connector is hidden when the panel is hidden or when the bill has no current row inside
    // the model.
    if (!PnlMatCord->isVisible() || row < 0 || row >= GrdMat->gridModel()->rowCount()) {
        PnlCordLinker->hide();
        return;
    }
    const QRect cell = GrdMat->visualRect(GrdMat->gridModel()->index(row, 0));
    // The connector is also hidden when the current row is scrolled out of the viewport.
    if (cell.bottom() < 0 || cell.top() >= GrdMat->viewport()->height()) {
        PnlCordLinker->hide();
        return;
    }
    // The connector starts one pixel inside the grid's right edge and is 22 pixels wide, covering
    // the 20-pixel gap to the panel plus one pixel on each side. For example, a row cell 20 pixels
    // high gets a connector 22 pixels high, starting one pixel above the cell's top.
    const QPoint top = GrdMat->viewport()->mapTo(TabMaterial, cell.topLeft());
    const int left = GrdMat->mapTo(TabMaterial, QPoint(GrdMat->width(), 0)).x() - 1;
    PnlCordLinker->setGeometry(left, top.y() - 1, 20 + 2, cell.height() + 2);
    PnlCordLinker->raise();
    PnlCordLinker->show();
}

void TFrmMDItCP::pairByName(VariantDim dim)
{
    PairingTable &pairs = *m_pairs[size_t(dim)];
    if (!pairs.isOpen())
        return;
    try {
        // When the result reports something missing, the current row is left waiting, and the
        // focus moves to its column 1, the material column set by DoFillColList.
        const PairByNameResult result = pairs.pairByName();
        TVkDBGrid *grid = m_cordGrids[size_t(dim)];
        if (result.missing && pairs.dataSet().currentRow() >= 0) {
            // The open row waits for its material value.
            grid->setCurrentIndex(grid->gridModel()->index(pairs.dataSet().currentRow(), 1));
            grid->setFocus();
        }
    } catch (const StoreError &e) {
        showGridError(e.message());
    }
}

void TFrmMDItCP::typeInAmount(VariantDim dim)
{
    PairingTable &pairs = *m_pairs[size_t(dim)];
    TVkDBGrid *grid = m_cordGrids[size_t(dim)];
    if (!pairs.isOpen() || !m_bill->bom())
        return;
    const int row = pairs.dataSet().currentRow();
    QString why;
    // splitStart reports what is still needed: a product value sends the cursor to column 0, a
    // material value sends it to column 1, and a refusal shows the reason given in why.
    switch (pairs.splitStart(&why)) {
    case PairingTable::SplitStart::ChooseProduct:
        if (row >= 0)
            grid->setCurrentIndex(grid->gridModel()->index(row, 0));
        return;
    case PairingTable::SplitStart::ChooseMaterial:
        grid->setCurrentIndex(grid->gridModel()->index(row, 1));
        return;
    case PairingTable::SplitStart::Refused:
        MsgInfo(why, this);
        return;
    case PairingTable::SplitStart::Ready:
        break;
    }
    try {
        // The dialog works on the product's BOM for this material, dimension and product value;
        // only an accepted dialog reloads the pairings.
        AmountSplit split(*m_bill->bom(), pairs.materialCode(), dim, pairs.currentProductValue());
        TFrmModCpClCord dialog(split, this);
        if (dialog.exec() == QDialog::Accepted)
            pairs.reload(); // drops a pending edit, shows the new rows
    } catch (const RuleError &e) {
        MsgInfo(e.message(), this);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

// ---------------------------------------------------------------- events

void TFrmMDItCP::showGridError(const QString &message)
{
    // Refusals were told with their own message; declined steps say nothing.
    if (message == RegisterAbandoned().message())
        return;
    MsgWarn(message, this);
}

void TFrmMDItCP::EvtGrdMatColExit(const QModelIndex &current, const QModelIndex &previous)
{
    // Only a column change within the same row counts as leaving a cell. For example, moving from
    // (2,1) to (2,2) passes the field of column 1 to columnExit, while moving from (2,1) to (3,1)
    // passes nothing.
    if (!previous.isValid() || current.row() != previous.row() ||
        current.column() == previous.column())
        return;
    try {
        m_bill->columnExit(GrdMat->gridModel()->fieldOf(previous.column()));
    } catch (const StoreError &e) {
        showGridError(e.message());
    }
}

void TFrmMDItCP::EvtFocusChanged(QWidget *old, QWidget *now)
{
    if (!old || !now || !isAncestorOf(now))
        return; // a message box taking the focus is no leaving
    // A grid that had the focus before and has lost it now gets its pending row posted; the same
    // rule is applied to the pairing grids and the bill below.
    for (size_t i = 0; i < m_grids.size(); ++i) {
        if (isWithin(m_grids[i], old) && !isWithin(m_grids[i], now)) {
            try {
                m_lists[i]->postPending();
            } catch (const StoreError &e) {
                MsgWarn(e.message(), this);
            }
        }
    }
    for (size_t i = 0; i < m_cordGrids.size(); ++i)
        if (isWithin(m_cordGrids[i], old) && !isWithin(m_cordGrids[i], now))
            m_pairs[i]->postPending();
    if (isWithin(GrdMat, old) && !isWithin(GrdMat, now))
        m_bill->postPending();
    // Coming into the bill from another widget opens the pairings of its current line again,
    // unless the bill is empty or a line is being inserted.
    if (!isWithin(GrdMat, old) && isWithin(GrdMat, now) && m_bill->dataSet().recordCount() > 0 &&
        m_bill->dataSet().state() != DataSet::State::Insert)
        DoShowCordInfo();
}

bool TFrmMDItCP::EvtGrdMatKeyPress(QKeyEvent *event)
{
    const QModelIndex current = GrdMat->currentIndex();
    // Only the material column is handled here; every other cell keeps the grid's default key
    // handling.
    if (GrdMat->gridModel()->fieldOf(current.column()) != BomLineTable::FClCode)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Once the drop-down editor is open, keys go to the combo itself.
    if (focus && GrdMat->viewport()->isAncestorOf(focus))
        return false; // the list is open already
    if (isNavigationKey(event))
        return false;
    const QStringList materials = GrdMat->gridModel()->columns().at(current.column()).pickList;
    // With no materials registered, the key is consumed and the user is told to register materials
    // first.
    if (materials.isEmpty()) {
        MsgInfo(kRegisterMaterialFirst, this);
        return true;
    }
    // The key is still consumed here, so text is never typed into the material cell.
    if (!current.isValid() || !m_bill->isEditable())
        return true;
    GrdMat->edit(current);
    // The popup is opened on the next pass of the event loop, after the editor has been created
    // and placed; the key itself is not passed on to the combo.
    if (auto *combo = GrdMat->viewport()->findChild<QComboBox *>())
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return true;
}

bool TFrmMDItCP::EvtGrdCordKeyPress(VariantDim dim, QKeyEvent *event)
{
    TVkDBGrid *grid = m_cordGrids[size_t(dim)];
    const QModelIndex current = grid->currentIndex();
    const QString text = event->text();
    if (!current.isValid() || text.isEmpty() ||
        grid->gridModel()->fieldOf(current.column()) != PairingTable::FAmt)
        return false;
    // Only a digit or a '.' typed in the amount column opens the split dialog. For example, '5'
    // opens it, while 'a', or an arrow key with no text, is left to the grid.
    if (!text.at(0).isDigit() && text.at(0) != QLatin1Char('.'))
        return false;
    typeInAmount(dim);
    return true;
}

bool TFrmMDItCP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GrdMat && event->type() == QEvent::KeyPress)
        return EvtGrdMatKeyPress(static_cast<QKeyEvent *>(event));
    // Deferred so the page's new geometry has settled before the connector is placed; the event is
    // not consumed.
    if (watched == TabMaterial &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &TFrmMDItCP::placeCordLinker);
    for (size_t i = 0; i < m_cordGrids.size(); ++i) {
        TVkDBGrid *grid = m_cordGrids[i];
        if (!grid)
            continue;
        if (watched == grid && event->type() == QEvent::KeyPress)
            return EvtGrdCordKeyPress(VariantDim(i), static_cast<QKeyEvent *>(event));
        if (watched == grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            pairByName(VariantDim(i));
            return true;
        }
    }
    // A double click in a variant grid's viewport offers the value picker for that dimension.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < m_grids.size(); ++i) {
            if (m_grids[i] && watched == m_grids[i]->viewport()) {
                pickValues(VariantDim(i));
                return true;
            }
        }
    }
    return TFrmAncReg::eventFilter(watched, event);
}

} // namespace qelvar
