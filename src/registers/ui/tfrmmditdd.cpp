/*
 * Shows a customer order's detail in three tabs: the goods lines, the computed material list and
 * the remark. Four read-only data sets are filled by code rather than queried. Opening the detail
 * fills the product and material summaries from OrderLines and MaterialRequirement, and each
 * summary's current-row change refills its lines set, whose code goes into a bold footer caption.
 * The edit, delete, recompute and export handlers work through those same store classes and then
 * rebuild the affected summary, which also resets the buttons by the register's rights. A helper
 * scales the declared column widths to each grid's viewport.
 */
#include "registers/ui/tfrmmditdd.h"

#include "exchange/dataset.h"
#include "registers/materialrequirement.h"
#include "registers/orderlines.h"
#include "registers/productorderdefs.h"
#include "registers/ruleerror.h"
#include "registers/ui/fieldbinder.h"
#include "registers/ui/tfrmmodeditdddtl.h"
#include "session/session.h"
#include "store/storeerror.h"
#include "widgets/exportgrid.h"
#include "widgets/gridfooter.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/tvkqrygrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The material list goes to the export under the titles of the register.
const QString kExportYL = QStringLiteral(
    "SELECT clCode AS 材料, shCode AS 色号, cmCode AS 尺码, xhCode AS 型号, amt AS 数量, "
    "price AS 单价, costMoney AS 金额 FROM tDDyl WHERE ddCode = ? ORDER BY clCode, shCode");

// The hourglass while the material list is computed.
struct WaitCursor {
    // The destructor restores the cursor, so an exception out of the computation still clears the
    // hourglass; copying is deleted so each instance pushes and pops the override exactly once.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The footer row of a grid, which a caption lies on; the grid itself when it
// has none.
QWidget *footerOf(DataGrid *grid)
{
    // Parenting to the grid's GridFooter child, when there is one, makes the caption paint over
    // the footer row rather than over the cells.
    if (auto *footer = grid->findChild<GridFooter *>())
        return footer;
    return grid;
}

// The footer cell under the first column of a line grid names what the
// lines belong to: a blank and the code, in bold. It lives on the grid's
// footer row and follows the column when the grid changes size.
class FooterCaption : public QLabel {
public:
    // Clicks pass through the label to the footer beneath, and the grid's own resizes and shows,
    // as well as every header section resize, re-place it.
    explicit FooterCaption(DataGrid *grid) : QLabel(footerOf(grid)), m_grid(grid)
    {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->installEventFilter(this);
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { place(); });
    }

    void setCode(const QString &code)
    {
        // An empty code empties the text, which place() turns into a hidden label; any other code
        // gets one leading blank, so P01 shows as " P01".
        setText(code.isEmpty() ? QString() : QLatin1Char(' ') + code);
        place();
    }

    void place()
    {
        // After the grid has laid out its viewport and footer.
        QTimer::singleShot(0, this, [this] {
            QRect cell = m_grid->footerCellRect(0);
            // footerCellRect is in grid coordinates; when the label lives on the footer widget the
            // rect is shifted by the footer's top-left so both use the same origin.
            if (parentWidget() != m_grid)
                cell.translate(-m_grid->footerRect().topLeft());
            setVisible(!cell.isNull() && !text().isEmpty());
            // One pixel in from the left, top and right keeps the cell's grid lines visible around
            // the label.
            setGeometry(cell.adjusted(1, 1, -1, 0));
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        // The filter only watches: returning the base result lets the grid handle each event as
        // usual.
        return QLabel::eventFilter(watched, event);
    }

private:
    DataGrid *m_grid;
};

// Columns fitted to the grid's width: the declared widths are kept as
// proportions, so a narrow grid needs no horizontal scrolling. The room is
// the viewport's, which a vertical scroll bar narrows without the grid
// changing size, and the last column takes what is left to the pixel.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(DataGrid *grid) : QObject(grid), m_grid(grid)
    {
        // Since the fitted widths always add up to the viewport width, a horizontal scroll bar is
        // never needed.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            QTimer::singleShot(0, this, [this] { fit(); });
        return QObject::eventFilter(watched, event);
    }

private:
    // For declared visible widths 100, 65, 75 and 90 (sum 330) and a 300-pixel viewport, integer
    // scaling gives 90, 59 and 68, and the last visible column takes 300 - 217 = 83, so rounding
    // losses never leave a gap.
    void fit()
    {
        const QList<GridColumn> columns = m_grid->gridModel()->columns();
        int declared = 0;
        int last = -1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).visible) {
                declared += columns.at(c).width;
                last = c;
            }
        const int room = m_grid->viewport()->width();
        // No visible columns, an all-zero declaration or a viewport not yet sized leaves the
        // widths untouched; this also covers last staying -1.
        if (declared <= 0 || room <= 0)
            return;
        int used = 0;
        for (int c = 0; c < last; ++c)
            if (columns.at(c).visible) {
                // Each scaled width is floored at one pixel so a very narrow viewport never
                // collapses a column to zero.
                const int width = std::max(1, columns.at(c).width * room / declared);
                m_grid->setColumnWidth(c, width);
                used += width;
            }
        m_grid->setColumnWidth(last, std::max(1, room - used));
    }

    DataGrid *m_grid;
};

// A data set owned by parent, with the given field list and no rows yet.
DataSet *makeSet(QObject *parent, const QList<DataField> &fields)
{
    auto *set = new DataSet(parent);
    set->setFields(fields);
    return set;
}

QPushButton *button(const QString &text, const char *name, QSize size, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(size);
    return b;
}

} // namespace

TFrmMDItDD::TFrmMDItDD(Session &session, QWidget *parent)
    : TFrmAncReg(session, ProductOrderDefs::orders(), parent)
{
    // Product summary: one row per product with its total quantity; its current product picks what
    // the product lines set shows.
    tdCpMain = makeSet(
        this, {DataField{QStringLiteral("cpCode"), ColType::Text, 20, QStringLiteral("产品号")},
               DataField{QStringLiteral("sqty"), ColType::Integer, 0, QStringLiteral("数量"),
                         QStringLiteral("0")}});
    // Product lines: the colour, size and model breakdown of the current product's quantity.
    tdCpDtl = makeSet(
        this, {DataField{QStringLiteral("shCode"), ColType::Text, 10, QStringLiteral("色号")},
               DataField{QStringLiteral("cmCode"), ColType::Text, 10, QStringLiteral("尺码")},
               DataField{QStringLiteral("xhCode"), ColType::Text, 10, QStringLiteral("型号")},
               DataField{QStringLiteral("qty"), ColType::Integer, 0, QStringLiteral("数量"),
                         QStringLiteral("0")}});
    // Material summary: one row per material with its amount, unit price and cost, the money
    // fields as Currency.
    tdClMain = makeSet(
        this, {DataField{QStringLiteral("clCode"), ColType::Text, 20, QStringLiteral("材料号")},
               DataField{QStringLiteral("samt"), ColType::Double, 0, QStringLiteral("数量"),
                         QStringLiteral("#.##")},
               DataField{QStringLiteral("price"), ColType::Currency, 19, QStringLiteral("单价"),
                         QStringLiteral("0.00")},
               DataField{QStringLiteral("scostMoney"), ColType::Currency, 19,
                         QStringLiteral("金额"), QStringLiteral("0.00")}});
    // Material lines: the amounts of the current material per colour, size and model.
    tdClDtl = makeSet(
        this, {DataField{QStringLiteral("shCode"), ColType::Text, 10, QStringLiteral("色号")},
               DataField{QStringLiteral("cmCode"), ColType::Text, 10, QStringLiteral("尺码")},
               DataField{QStringLiteral("xhCode"), ColType::Text, 10, QStringLiteral("型号")},
               DataField{QStringLiteral("amt"), ColType::Double, 0, QStringLiteral("数量"),
                         QStringLiteral("#.##")}});
    // The sets are filled only by code through addRecord, never edited from their grids.
    for (DataSet *set : {tdCpMain, tdCpDtl, tdClMain, tdClDtl})
        set->setReadOnly(true);

    auto *layout = new QVBoxLayout(PnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    PgcDtl = new QTabWidget(PnlDtl);
    PgcDtl->setObjectName(QStringLiteral("PgcDtl"));
    PgcDtl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 200px; }"));
    PgcDtl->addTab(createGoodsPage(), QStringLiteral("货品明细"));
    PgcDtl->addTab(createMaterialPage(), QStringLiteral("用料清单"));
    PgcDtl->addTab(createRemarkPage(), QStringLiteral("备注记录"));
    layout->addWidget(PgcDtl);

    // Moving in a summary grid refills the matching lines set; the summary refills also call these
    // directly.
    connect(tdCpMain, &DataSet::currentChanged, this, &TFrmMDItDD::openProductLines);
    connect(tdClMain, &DataSet::currentChanged, this, &TFrmMDItDD::openMaterialLines);
    // All four sets are still closed here, so every button starts disabled until a detail opens.
    updateButtons();
}

TFrmMDItDD::~TFrmMDItDD() = default;

TVkQryGrid *TFrmMDItDD::createGrid(QWidget *parent, DataSet *set, const char *name)
{
    // Every grid here gets one footer row, where the column sums and the caption go, and a column
    // fitter parented to the grid so it is deleted with it.
    auto *grid = new TVkQryGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setDataSet(set);
    grid->setFooterRowCount(1);
    new ColumnFitter(grid);
    return grid;
}

QWidget *TFrmMDItDD::createGoodsPage()
{
    auto *page = new QWidget(PgcDtl);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(page);
    // A 280-pixel grid column plus the 10-pixel right margin set below, which forms the gap to the
    // lines grid.
    left->setFixedWidth(280 + 10);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 10, 0);
    leftColumn->setSpacing(0);
    GrdCpMain = createGrid(left, tdCpMain, "GrdCpMain");
    GridColumn product{QStringLiteral("cpCode"), QStringLiteral("产品号"), 90};
    product.readOnly = true;
    GridColumn total{QStringLiteral("sqty"), QStringLiteral("数量"), 40};
    total.displayFormat = QStringLiteral("0");
    GrdCpMain->setGridColumns({product, total});
    leftColumn->addWidget(GrdCpMain, 1);
    auto *strip = new QWidget(left);
    strip->setFixedHeight(28);
    auto *buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(12, 2, 0, 2);
    buttons->setSpacing(6);
    BtnEditDtl = button(QStringLiteral("添加编辑"), "BtnEditDtl", QSize(100, 24), strip);
    BtnDelDtl = button(QStringLiteral("删除"), "BtnDelDtl", QSize(70, 24), strip);
    buttons->addWidget(BtnEditDtl);
    buttons->addWidget(BtnDelDtl);
    buttons->addStretch(1);
    leftColumn->addWidget(strip);
    row->addWidget(left);

    GrdCpDtl = createGrid(page, tdCpDtl, "GrdCpDtl");
    GrdCpDtl->setGridColumns(
        {GridColumn{QStringLiteral("shCode"), QStringLiteral("色号"), 80},
         GridColumn{QStringLiteral("cmCode"), QStringLiteral("尺码"), 60},
         GridColumn{QStringLiteral("xhCode"), QStringLiteral("型号"), 40},
         GridColumn{QStringLiteral("qty"), QStringLiteral("数量"), 50, true, QStringLiteral("0")}});
    // The caption sits under the colour column and names the product whose lines are shown.
    m_cpCaption = new FooterCaption(GrdCpDtl);
    row->addWidget(GrdCpDtl, 1);

    // Key presses reach the grid widget while mouse double-clicks reach its viewport, so both are
    // filtered for the editing shortcuts in eventFilter.
    for (DataGrid *grid : {static_cast<DataGrid *>(GrdCpMain), static_cast<DataGrid *>(GrdCpDtl)}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }
    connect(BtnEditDtl, &QPushButton::clicked, this, &TFrmMDItDD::BtnEditDtlClick);
    connect(BtnDelDtl, &QPushButton::clicked, this, &TFrmMDItDD::BtnDelDtlClick);
    return page;
}

QWidget *TFrmMDItDD::createMaterialPage()
{
    auto *page = new QWidget(PgcDtl);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(page);
    // A 350-pixel grid column plus the 10-pixel gap to the material lines grid.
    left->setFixedWidth(350 + 10);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 10, 0);
    leftColumn->setSpacing(0);
    GrdClMain = createGrid(left, tdClMain, "GrdClMain");
    GridColumn price{QStringLiteral("price"), QStringLiteral("单价"), 75};
    price.displayFormat = QStringLiteral("0.00");
    price.footerSum = false; // prices do not add up
    GrdClMain->setGridColumns({GridColumn{QStringLiteral("clCode"), QStringLiteral("材料号"), 100},
                               GridColumn{QStringLiteral("samt"), QStringLiteral("数量"), 65, true,
                                          QStringLiteral("#.##")},
                               price,
                               GridColumn{QStringLiteral("scostMoney"), QStringLiteral("金额"), 90,
                                          true, QStringLiteral("0.00")}});
    leftColumn->addWidget(GrdClMain, 1);
    auto *strip = new QWidget(left);
    strip->setFixedHeight(28);
    auto *buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(20, 2, 0, 2);
    buttons->setSpacing(20);
    BtnReCalc = button(QStringLiteral("刷新重算用料"), "BtnReCalc", QSize(120, 24), strip);
    BtnExpYL = button(QStringLiteral("导出用料清单"), "BtnExpYL", QSize(120, 24), strip);
    buttons->addWidget(BtnReCalc);
    buttons->addWidget(BtnExpYL);
    buttons->addStretch(1);
    leftColumn->addWidget(strip);
    row->addWidget(left);

    GrdClDtl = createGrid(page, tdClDtl, "GrdClDtl");
    GrdClDtl->setGridColumns({GridColumn{QStringLiteral("shCode"), QStringLiteral("色号"), 80},
                              GridColumn{QStringLiteral("cmCode"), QStringLiteral("尺码"), 60},
                              GridColumn{QStringLiteral("xhCode"), QStringLiteral("型号"), 40},
                              GridColumn{QStringLiteral("amt"), QStringLiteral("数量"), 50, true,
                                         QStringLiteral("#.##")}});
    // Names the material whose per-variant amounts are shown.
    m_clCaption = new FooterCaption(GrdClDtl);
    row->addWidget(GrdClDtl, 1);

    connect(BtnReCalc, &QPushButton::clicked, this, &TFrmMDItDD::BtnReCalcClick);
    connect(BtnExpYL, &QPushButton::clicked, this, &TFrmMDItDD::BtnExpYLClick);
    return page;
}

QWidget *TFrmMDItDD::createRemarkPage()
{
    auto *page = new QWidget(PgcDtl);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_memo = new QPlainTextEdit(page);
    m_memo->setObjectName(def().detail.memoField);
    column->addWidget(m_memo);
    // The editor carries the memo field's name, and the binder ties it to that field of the order
    // table.
    m_binder = new FieldBinder(table(), this);
    m_binder->bindMemo(m_memo, def().detail.memoField);
    return page;
}

// ---------------------------------------------------------------- detail sets

QString TFrmMDItDD::orderCode() const
{
    // A row being inserted has no stored key yet; the empty code then keeps every detail set
    // closed for a new order.
    return table().isInserting() ? QString() : table().currentKey();
}

QString TFrmMDItDD::productLinesCaption() const
{
    return m_cpCaption->text();
}

QString TFrmMDItDD::materialLinesCaption() const
{
    return m_clCaption->text();
}

void TFrmMDItDD::openProductSummary(const QString &positionOn)
{
    // Without an explicit product the current one is kept, so a refill returns to the same row
    // when it still exists.
    QString keep = positionOn;
    if (keep.isEmpty() && tdCpMain->currentRow() >= 0)
        keep = tdCpMain->value(tdCpMain->currentRow(), 0).toString();
    tdCpMain->close();
    const QString code = orderCode();
    if (!code.isEmpty()) {
        try {
            const OrderLines lines(*session().book(), code, session().LoginUser);
            for (const OrderProductTotal &t : lines.productTotals())
                tdCpMain->addRecord({t.cpCode, t.qty});
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
        // Opened even after a store failure, with whatever rows were added before it, possibly
        // none.
        tdCpMain->open();
        // Rows are matched by product code; when none matches, for example after that product was
        // deleted, the set keeps the current row that opening gave it.
        for (int row = 0; row < tdCpMain->recordCount(); ++row) {
            if (tdCpMain->value(row, 0).toString() == keep) {
                tdCpMain->setCurrentRow(row);
                break;
            }
        }
    }
    // Called even without an order code, so the lines set and its caption are emptied as well.
    openProductLines();
    updateButtons();
}

void TFrmMDItDD::openProductLines()
{
    tdCpDtl->close();
    // A closed summary counts as having no current row, which leaves the lines set closed and the
    // caption empty.
    const int row = tdCpMain->isOpen() ? tdCpMain->currentRow() : -1;
    const QString product = row >= 0 ? tdCpMain->value(row, 0).toString() : QString();
    if (!product.isEmpty()) {
        try {
            // A new OrderLines is built on each call for this order and the login user.
            const OrderLines lines(*session().book(), orderCode(), session().LoginUser);
            for (const OrderLine &l : lines.lines(product))
                tdCpDtl->addRecord({l.shCode, l.cmCode, l.xhCode, l.qty});
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
        tdCpDtl->open();
    }
    // m_cpCaption is always created as a FooterCaption in createGoodsPage, which this cast relies
    // on.
    static_cast<FooterCaption *>(m_cpCaption)->setCode(product);
    updateButtons();
}

void TFrmMDItDD::openMaterialSummary()
{
    // There is no explicit position here: the current material is what is kept across the refill.
    QString keep;
    if (tdClMain->currentRow() >= 0)
        keep = tdClMain->value(tdClMain->currentRow(), 0).toString();
    tdClMain->close();
    const QString code = orderCode();
    if (!code.isEmpty()) {
        try {
            const MaterialRequirement requirement(*session().book(), code);
            for (const RequirementMaterial &m : requirement.materials())
                tdClMain->addRecord(
                    {m.clCode, m.amt, qint64(m.price.raw()), qint64(m.costMoney.raw())});
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
        tdClMain->open();
        for (int row = 0; row < tdClMain->recordCount(); ++row) {
            if (tdClMain->value(row, 0).toString() == keep) {
                tdClMain->setCurrentRow(row);
                break;
            }
        }
    }
    // Called even without an order code, so the material lines and caption are emptied too.
    openMaterialLines();
    updateButtons();
}

void TFrmMDItDD::openMaterialLines()
{
    tdClDtl->close();
    const int row = tdClMain->isOpen() ? tdClMain->currentRow() : -1;
    const QString material = row >= 0 ? tdClMain->value(row, 0).toString() : QString();
    if (!material.isEmpty()) {
        try {
            const MaterialRequirement requirement(*session().book(), orderCode());
            for (const RequirementRow &r : requirement.materialRows(material))
                tdClDtl->addRecord({r.shCode, r.cmCode, r.xhCode, r.amt});
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
        tdClDtl->open();
    }
    static_cast<FooterCaption *>(m_clCaption)->setCode(material);
    updateButtons();
}

void TFrmMDItDD::closeDetailSets()
{
    for (DataSet *set : {tdCpDtl, tdCpMain, tdClDtl, tdClMain})
        set->close();
    // Both captions are emptied, which their place() turns into hidden labels.
    static_cast<FooterCaption *>(m_cpCaption)->setCode({});
    static_cast<FooterCaption *>(m_clCaption)->setCode({});
    updateButtons();
}

void TFrmMDItDD::DoOpenDetail()
{
    // Goods first, then materials; each refill also refills its lines set and the buttons.
    openProductSummary();
    openMaterialSummary();
}

void TFrmMDItDD::DoCloseDetail()
{
    closeDetailSets();
}

void TFrmMDItDD::updateButtons()
{
    // Until the goods page has created the buttons there is nothing to enable.
    if (!BtnEditDtl)
        return;
    // The lines and the material list belong to the order: changing them
    // takes the right to change orders.
    const bool edit = table().rights().edit;
    // An open product summary stands for a stored order, since orderCode() is empty for a new row
    // and the summary then stays closed.
    const bool hasOrder = tdCpMain->isOpen();
    BtnEditDtl->setEnabled(hasOrder && edit);
    // Deleting also needs at least one product row to delete.
    BtnDelDtl->setEnabled(hasOrder && edit && tdCpMain->recordCount() > 0);
    BtnReCalc->setEnabled(tdClMain->isOpen() && edit);
    // Export needs rows to write and the separate export right, not the edit right.
    BtnExpYL->setEnabled(tdClMain->isOpen() && tdClMain->recordCount() > 0 &&
                         table().rights().exportt);
}

// ---------------------------------------------------------------- goods lines

void TFrmMDItDD::BtnEditDtlClick()
{
    const QString code = orderCode();
    // The enabled check makes the double-click and typing shortcuts in eventFilter obey the same
    // rights and state as the button.
    if (code.isEmpty() || !BtnEditDtl->isEnabled())
        return;
    QString product;
    // The product current before editing, used for positioning when the editor confirms nothing.
    if (tdCpMain->currentRow() >= 0)
        product = tdCpMain->value(tdCpMain->currentRow(), 0).toString();
    try {
        OrderLines lines(*session().book(), code, session().LoginUser);
        TFrmModEditDDdtl editor(*session().book(), lines, this);
        editor.setWindowTitle(QStringLiteral("编辑订单明细"));
        editor.setOrderCode(code);
        // Each confirmed product shows at once, and becomes the current one.
        connect(&editor, &TFrmModEditDDdtl::linesConfirmed, this,
                [this, &product](const QString &item) {
                    // product is captured by reference; the lambda cannot outlive it, because the
                    // editor is destroyed at the end of this try block.
                    product = item;
                    openProductSummary(item);
                });
        editor.exec();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    // Refilled once more after the dialog, even after a store error, positioned on the last
    // confirmed product or else the one current before.
    openProductSummary(product);
}

void TFrmMDItDD::BtnDelDtlClick()
{
    const int row = tdCpMain->currentRow();
    if (!BtnDelDtl->isEnabled() || row < 0)
        return;
    if (!MsgAsk(QStringLiteral("确定要删除该明细吗？"), this))
        return;
    try {
        OrderLines lines(*session().book(), orderCode(), session().LoginUser);
        // Removes every line of that product through OrderLines for this order and user.
        lines.removeProduct(tdCpMain->value(row, 0).toString());
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    // The material list stays as it was computed.
    openProductSummary();
}

// ---------------------------------------------------------------- material list

void TFrmMDItDD::BtnReCalcClick()
{
    const QString code = orderCode();
    if (code.isEmpty() || !BtnReCalc->isEnabled())
        return;
    // The requirement is created before the dialog exists so its progress callback can be attached
    // to it.
    MaterialRequirement requirement(*session().book(), code);
    // A large order takes a moment: the dialog comes up when it does.
    QProgressDialog progress(QStringLiteral("正在重算用料……"), QString(), 0, 0, this);
    // A null cancel text gives a dialog with no cancel button, and the zero range shows a busy bar
    // until the first callback sets the maximum.
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Without this the dialog would close as soon as the value reached the maximum; it now stays
    // up until the explicit close below.
    progress.setAutoClose(false);
    requirement.setProgress([&progress](qsizetype done, qsizetype total) {
        // The maximum is reset only when the total changes, for example from 0 to 250 on the first
        // call.
        if (progress.maximum() != int(total))
            progress.setMaximum(int(total));
        progress.setValue(int(done));
    });
    try {
        // The hourglass lasts only for the computation: the scoped guard is destroyed before
        // either catch shows its message.
        const WaitCursor wait;
        requirement.recompute();
    } catch (const RuleError &e) {
        // A broken rule is shown as information, a store failure as a warning.
        MsgInfo(e.message(), this);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    progress.close();
    // The summary is refilled whether or not the recomputation succeeded.
    openMaterialSummary();
}

void TFrmMDItDD::BtnExpYLClick()
{
    const QString code = orderCode();
    if (code.isEmpty() || !BtnExpYL->isEnabled())
        return;
    // The export runs the fixed query above with the order code as its only parameter.
    ExportSqlToFile(*session().book(), kExportYL, this, {code});
}

// ---------------------------------------------------------------- events

bool TFrmMDItDD::eventFilter(QObject *watched, QEvent *event)
{
    const bool goodsGrid = watched == GrdCpMain || watched == GrdCpDtl;
    const bool goodsCells =
        GrdCpMain && (watched == GrdCpMain->viewport() || watched == GrdCpDtl->viewport());
    // A double-click anywhere in either goods grid opens the editor and is consumed.
    if (goodsCells && event->type() == QEvent::MouseButtonDblClick) {
        BtnEditDtlClick();
        return true;
    }
    if (goodsGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A character typed into the goods lines means editing them.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The typed character is consumed rather than passed on; spaces, non-printing keys and
            // Ctrl or Alt chords go on to the base class filter.
            BtnEditDtlClick();
            return true;
        }
    }
    return TFrmAncReg::eventFilter(watched, event);
}

} // namespace qelvar
