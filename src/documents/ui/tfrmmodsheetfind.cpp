/*
 * Searches, sorts and filters documents through a SheetFinder and shows its rows in a
 * single-selection grid, returning the picked document's number in FPickSheetID. ResultModel reads
 * rows straight from the finder and keeps only a snapshot of its columns, so it must be reset
 * after every change to the finder. Every search, sort and filter goes through runStep. runStep
 * shows any StoreError, rebuilds the model and column visibility, and then reselects the previous
 * row within the new row count. Showing the dialog clears the pick, reloads the finder's dates and
 * searches at once if a kind is set. Hiding it writes the dates back.
 */
#include "documents/ui/tfrmmodsheetfind.h"

#include "documents/documentkind.h"
#include "store/storeerror.h"
#include "widgets/datefield.h"
#include "widgets/legibility.h"
#include "widgets/msgbox.h"
#include "widgets/resbitmap.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qelvar {

// The finder's rows as the result grid shows them.
class TFrmModSheetFind::ResultModel : public QAbstractTableModel {
public:
    // Keeps a reference to the finder rather than a copy of its rows, so the row count and cells
    // are always read live; only the column list is copied.
    explicit ResultModel(SheetFinder &finder, QObject *parent)
        : QAbstractTableModel(parent), m_finder(finder)
    {
    }

    // Copies the columns inside begin/endResetModel so that attached views drop every cached index
    // before the row and column counts change.
    void reset()
    {
        beginResetModel();
        m_columns = m_finder.columns();
        endResetModel();
    }
    const std::vector<FinderColumn> &columns() const { return m_columns; }

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_finder.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    // Only the row is checked against the live count; the column is trusted because columnCount
    // limits the view to m_columns. sqty and sMoney are formatted with their column's format,
    // other fields use the finder's text, and UserRole carries checkk for the delegate.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const FinderRow &row = m_finder.rows()[size_t(index.row())];
        const FinderColumn &column = m_columns[size_t(index.column())];
        const bool number =
            column.field == QLatin1String("sqty") || column.field == QLatin1String("sMoney");
        switch (role) {
        case Qt::DisplayRole:
            if (column.field == QLatin1String("sqty"))
                return row.sqty.format(column.format);
            if (column.field == QLatin1String("sMoney"))
                return row.sMoney.format(column.format);
            return m_finder.fieldText(row, column.field);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (number || column.field == QLatin1String("sheetID")
                                            ? Qt::AlignRight
                                            : Qt::AlignLeft));
        case Qt::UserRole:
            return row.checkk;
        default:
            return {};
        }
    }
    // Vertical headers and out-of-range sections fall back to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }

private:
    SheetFinder &m_finder;
    std::vector<FinderColumn> m_columns;
};

namespace {

// Paints a row in the finder's colours: checked documents pink, the
// selected row green, the two mixed for a selected checked document.
class ResultDelegate : public QStyledItemDelegate {
public:
    // Keeps the view so paint can ask whether it has focus, since the finder's row colour depends
    // on that.
    explicit ResultDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    // Fills the row colour itself and clears Selected and HasFocus from the copied option, so the
    // style does not paint its own highlight over the colour. An invalid colour means no fill and
    // black text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QColor colour =
            SheetFinder::rowColor(index.data(Qt::UserRole).toBool(), selected, m_view->hasFocus());
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_Selected;
        plain.state &= ~QStyle::State_HasFocus;
        if (colour.isValid())
            painter->fillRect(option.rect, colour);
        // Whichever of black and white reads on the row's colour: white on
        // the light olive of a selected checked row would not.
        plain.palette.setColor(QPalette::Text,
                               colour.isValid() ? ReadableTextOn(colour) : QColor(Qt::black));
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    QTableView *m_view;
};

} // namespace

// Every control used by updateButtons (BtnOpen, BtnFindLast, LblTotals) is created before the
// final call, which reads them through their pointers.
TFrmModSheetFind::TFrmModSheetFind(Book &book, QWidget *parent) : QDialog(parent), m_finder(book)
{
    setObjectName(QStringLiteral("FrmModSheetFind"));
    setWindowTitle(QStringLiteral("查找单据"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    resize(634, 418);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto date = [this](const QDate &value) { return new DateField(value, this); };
    top->addWidget(new QLabel(QStringLiteral("从"), this));
    CbbDateB = date(m_finder.dateFrom());
    CbbDateB->setObjectName(QStringLiteral("CbbDateB"));
    top->addWidget(CbbDateB);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    CbbDateE = date(m_finder.dateTo());
    CbbDateE->setObjectName(QStringLiteral("CbbDateE"));
    top->addWidget(CbbDateE);
    BtnFind = new QPushButton(QStringLiteral("查找"), this);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFindLast = new QPushButton(QStringLiteral("按上次筛选条件查找"), this);
    BtnFindLast->setObjectName(QStringLiteral("BtnFindLast"));
    top->addWidget(BtnFind);
    top->addWidget(BtnFindLast);
    top->addStretch(1);
    layout->addLayout(top);

    // The model wraps the finder, so it can be built here, before any kind is set; it shows no
    // columns until resetResult.
    m_model = new ResultModel(m_finder, this);
    GrdMain = new QTableView(this);
    GrdMain->setObjectName(QStringLiteral("GrdMain"));
    GrdMain->setModel(m_model);
    GrdMain->setItemDelegate(new ResultDelegate(GrdMain));
    GrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdMain->verticalHeader()->setDefaultSectionSize(20);
    GrdMain->verticalHeader()->hide();
    QHeaderView *titles = GrdMain->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    // Section -1 shows no sort arrow until the first sort.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setTextElideMode(Qt::ElideRight);
    titles->setSectionResizeMode(QHeaderView::Stretch);
    GrdMain->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(GrdMain, 1);

    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    QAction *sortA =
        PopupGrid->addAction(LoadResIcon(QStringLiteral("pop_sorta")), QStringLiteral("升序排列"));
    QAction *sortD =
        PopupGrid->addAction(LoadResIcon(QStringLiteral("pop_sortd")), QStringLiteral("降序排列"));
    PopupGrid->addSeparator();
    QAction *keep = PopupGrid->addAction(LoadResIcon(QStringLiteral("pop_filterin")),
                                         QStringLiteral("选中筛选"));
    QAction *drop = PopupGrid->addAction(LoadResIcon(QStringLiteral("pop_filterex")),
                                         QStringLiteral("剔除筛选"));
    QAction *none = PopupGrid->addAction(LoadResIcon(QStringLiteral("pop_filterun")),
                                         QStringLiteral("取消筛选"));
    sortA->setObjectName(QStringLiteral("PopSortA"));
    sortD->setObjectName(QStringLiteral("PopSortD"));
    keep->setObjectName(QStringLiteral("PopFilterIn"));
    drop->setObjectName(QStringLiteral("PopFilterEx"));
    none->setObjectName(QStringLiteral("PopFilterUn"));

    LblTotals = new QLabel(this);
    LblTotals->setObjectName(QStringLiteral("LblTotals"));
    layout->addWidget(LblTotals);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BtnOpen = new QPushButton(QStringLiteral("打开"), this);
    BtnOpen->setObjectName(QStringLiteral("BtnOpen"));
    BtnOpen->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    bottom->addWidget(BtnOpen);
    bottom->addWidget(BtnCancel);
    layout->addLayout(bottom);

    connect(BtnFind, &QPushButton::clicked, this, &TFrmModSheetFind::BtnFindClick);
    connect(BtnFindLast, &QPushButton::clicked, this, &TFrmModSheetFind::BtnFindLastClick);
    // With no current cell, row 0 is tried. pickRow ignores a row outside the result, so on an
    // empty grid nothing happens.
    connect(BtnOpen, &QPushButton::clicked, this, [this] {
        pickRow(GrdMain->currentIndex().isValid() ? GrdMain->currentIndex().row() : 0);
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrdMain, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { pickRow(index.row()); });
    // For example, the first click on column 2 sorts ascending and a second click descending;
    // clicking column 3 next sorts it ascending again.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        // The first click sorts ascending, a further click on the same title reverses.
        sortByColumn(column, column == m_sortColumn ? !m_ascending : true);
    });
    // The menu opens only over a cell, so the sort and filter actions always have a current cell
    // to work on, unless the click lands on a hidden area.
    connect(GrdMain, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (GrdMain->indexAt(at).isValid())
            PopupGrid->popup(GrdMain->viewport()->mapToGlobal(at));
    });
    // The menu's sort actions use the current cell's column, not a clicked title.
    const auto column = [this] { return GrdMain->currentIndex().column(); };
    connect(sortA, &QAction::triggered, this, [this, column] { sortByColumn(column(), true); });
    connect(sortD, &QAction::triggered, this, [this, column] { sortByColumn(column(), false); });
    connect(keep, &QAction::triggered, this, [this] { filterSelected(false); });
    connect(drop, &QAction::triggered, this, [this] { filterSelected(true); });
    // Cancelling the filter also goes through runStep, so an error is reported and the grid is
    // rebuilt.
    connect(none, &QAction::triggered, this,
            [this] { runStep([this] { m_finder.cancelFilter(); }); });
    updateButtons();
}

TFrmModSheetFind::~TFrmModSheetFind() = default;

// A new kind brings a new column set, so the remembered sort column and the header arrow are
// forgotten before the model is reset.
void TFrmModSheetFind::setKind(const DocumentKind &kind)
{
    m_finder.setKind(kind);
    m_sortColumn = -1;
    GrdMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    resetResult();
}

// Hidden flags are applied after the reset because the column count and order may have changed.
void TFrmModSheetFind::resetResult()
{
    m_model->reset();
    const std::vector<FinderColumn> &columns = m_model->columns();
    for (int c = 0; c < int(columns.size()); ++c)
        GrdMain->setColumnHidden(c, columns[size_t(c)].hidden);
    updateButtons();
}

// Returns an empty string for any column outside the list, including -1 from an invalid index;
// callers treat that as "do nothing".
QString TFrmModSheetFind::fieldOfColumn(int column) const
{
    const std::vector<FinderColumn> &columns = m_model->columns();
    return column >= 0 && column < int(columns.size()) ? columns[size_t(column)].field : QString();
}

// The row is saved before the step because the reset drops the current index. Even when the step
// throws, the grid is rebuilt. For example, row 7 with 5 rows left selects row 4, and no earlier
// selection (-1) selects row 0.
void TFrmModSheetFind::runStep(const std::function<void()> &step)
{
    const int row = GrdMain->currentIndex().row();
    try {
        step();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    resetResult();
    if (m_model->rowCount() > 0)
        GrdMain->selectRow(std::clamp(row, 0, m_model->rowCount() - 1));
}

void TFrmModSheetFind::updateButtons()
{
    BtnOpen->setEnabled(m_finder.canOpen());
    BtnFindLast->setEnabled(m_finder.canSearchWithLastFilter());
    LblTotals->setText(totalsText());
}

// Empty until a kind is set. Money documents leave out the quantity. Quantities use two decimals
// for material documents and whole numbers otherwise; money always uses two decimals.
QString TFrmModSheetFind::totalsText() const
{
    if (!m_finder.kind())
        return QString();
    QString text = QStringLiteral("共 %1 张单据").arg(m_finder.rows().size());
    if (!m_finder.isMoney())
        text += QStringLiteral("，数量合计 %1")
                    .arg(m_finder.totalQuantity().format(
                        m_finder.isMaterial() ? QStringLiteral("0.00") : QStringLiteral("0")));
    return text + QStringLiteral("，金额合计 %1")
                      .arg(m_finder.totalMoney().format(QStringLiteral("0.00")));
}

// The dates in the controls are handed to the finder before each search, so a search always uses
// what the clerk sees.
void TFrmModSheetFind::BtnFindClick()
{
    runStep([this] {
        m_finder.setDates(CbbDateB->date(), CbbDateE->date());
        m_finder.search();
    });
}

void TFrmModSheetFind::BtnFindLastClick()
{
    runStep([this] {
        m_finder.setDates(CbbDateB->date(), CbbDateE->date());
        m_finder.searchWithLastFilter();
    });
}

// The column and direction are stored before the step, so the next click on the same title
// reverses the order even if the sort fails.
void TFrmModSheetFind::sortByColumn(int column, bool ascending)
{
    const QString field = fieldOfColumn(column);
    if (field.isEmpty())
        return;
    m_sortColumn = column;
    m_ascending = ascending;
    runStep([&] { m_finder.sortBy(field, ascending); });
    GrdMain->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder
                                                                    : Qt::DescendingOrder);
}

// The value is read from the clicked row before the step changes the rows. exclude selects
// filterExcludeSelectedValue, otherwise only rows with that value are kept.
void TFrmModSheetFind::filterSelected(bool exclude)
{
    const QModelIndex current = GrdMain->currentIndex();
    const QString field = fieldOfColumn(current.column());
    if (!current.isValid() || field.isEmpty())
        return;
    const QString value = m_finder.fieldText(m_finder.rows()[size_t(current.row())], field);
    runStep([&] {
        if (exclude)
            m_finder.filterExcludeSelectedValue(field, value);
        else
            m_finder.filterBySelectedValue(field, value);
    });
}

// A row outside the current result leaves the pick and the dialog unchanged. Otherwise the row's
// sheetID becomes the pick and the dialog closes with OK.
void TFrmModSheetFind::pickRow(int row)
{
    if (row < 0 || row >= int(m_finder.rows().size()))
        return;
    FPickSheetID = m_finder.rows()[size_t(row)].sheetID;
    accept();
}

// The pick is cleared first, so closing with Cancel leaves 0. The dialog is then centred on the
// parent's top-level window, the search runs only once a kind is set, and focus goes to the grid
// so the keys work on the result.
void TFrmModSheetFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FPickSheetID = 0;
    CbbDateB->setDate(m_finder.dateFrom());
    CbbDateE->setDate(m_finder.dateTo());
    if (parentWidget()) {
        const QWidget *window = parentWidget()->window();
        move(window->geometry().center() - rect().center());
    }
    if (m_finder.kind())
        BtnFindClick();
    GrdMain->setFocus();
}

void TFrmModSheetFind::hideEvent(QHideEvent *event)
{
    // The dates stay for the next search; the result does not.
    m_finder.setDates(CbbDateB->date(), CbbDateE->date());
    QDialog::hideEvent(event);
}

} // namespace qelvar
