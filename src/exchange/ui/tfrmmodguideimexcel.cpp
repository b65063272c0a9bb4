/*
 * A three-page wizard that pairs the columns of an import target with the columns of one
 * worksheet, then runs the import. FormShow opens the spreadsheet and has to succeed before exec.
 * BtnPriorClick and BtnNextClick then move through the pages (worksheet, first data row, column
 * matching) via showPage. The shared state is the open book, the sampled sheet index and a copy of
 * the target's columns, whose 1-based sheetColumn (0 when unmatched) records each pairing; the
 * sample grid, field list and labels are redrawn from that state. Finishing checks the first
 * column, asks for confirmation and calls ImportRows, keeping the report and accepting only when
 * it returns.
 */
#include "exchange/ui/tfrmmodguideimexcel.h"

#include "exchange/spreadsheet.h"
#include "store/helpers.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The same green marks a matched field in the list and the selected worksheet column in the
// sample, so the two read as a pair.
const QColor kMatchedColour(0xD0, 0xF0, 0xB9);
const QColor kHeadingLine(0xA0, 0xA0, 0xA4);
const QColor kBarColour(0xE6, 0xE3, 0xDD);

// Item data of the field list.
constexpr int kDataFieldRole = Qt::UserRole;
// Both roles are set on every field item when the list is built. DoRefreshFieldItem updates
// kMatchedRole after each change of a pairing.
constexpr int kMatchedRole = Qt::UserRole + 1;

// Row height of the sample grid in pixels; the letter header is set 3 pixels lower than this.
constexpr int kSampleRowHeight = 20;

// The cursor is restored when the object leaves scope, including when Spreadsheet::Open or
// ImportRows throws. Copying is deleted so each object pushes and pops the override exactly once.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The field list: red on white while a field has no worksheet column, black
// on green once it has one, grey for the columns that are never written;
// the selected field in bold.
class FieldItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool dataField = index.data(kDataFieldRole).toBool();
        const bool matched = index.data(kMatchedRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The delegate does not call the base paint, so it fills the background, draws the text
        // and draws the focus frame itself.
        painter->fillRect(option.rect, matched ? kMatchedColour : QColor(Qt::white));
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(!dataField ? QColor(128, 128, 128)
                        : matched  ? QColor(Qt::black)
                                   : QColor(Qt::red));
        // The text is inset 6 px on the left, 2 px on the right and 3 px from the top. A title too
        // long for what is left is cut with an ellipsis.
        const QRect text = option.rect.adjusted(6, 3, -2, 0);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // A dotted frame marks the current item when the list has focus, in place of the style's
        // focus rectangle.
        if (selected && (option.state & QStyle::State_HasFocus)) {
            painter->setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width is measured in bold so that the selected field, drawn bold, still fits. The
        // height uses "Wg" so ascenders and descenders are covered, plus 6 px.
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        return {metrics.horizontalAdvance(index.data().toString()) + 12,
                metrics.boundingRect(QStringLiteral("Wg")).height() + 6};
    }
};

// The cells of the sample: grey heading rows with a line on their right,
// the selected worksheet column on green.
class SampleCellDelegate : public QStyledItemDelegate {
public:
    // The delegate's parent is the grid, so m_grid outlives the delegate that reads it.
    explicit SampleCellDelegate(SampleGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Heading rows are those the grid counts above the data. They never take the selected
        // colour.
        const bool heading = m_grid->isHeadingRow(index.row());
        // Table columns are 0-based while selectedColumn is a 1-based worksheet column, hence the
        // +1. A selectedColumn of 0 therefore matches no cell.
        const bool selected = !heading && index.column() + 1 == m_grid->selectedColumn();
        painter->save();
        QRect r = option.rect;
        if (heading) {
            painter->fillRect(r, option.palette.color(QPalette::Button));
            painter->setPen(kHeadingLine);
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->setPen(option.palette.color(QPalette::ButtonText));
        } else {
            painter->fillRect(r, selected ? kMatchedColour : option.palette.color(QPalette::Base));
            painter->setPen(selected ? QColor(Qt::black) : option.palette.color(QPalette::Text));
        }
        r.adjust(2, 0, -2, 0);
        QString text = index.data().toString();
        // A line break inside a cell would spoil single-line drawing, so breaks become spaces and
        // carriage returns are dropped.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.remove(QLatin1Char('\r'));
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
        painter->restore();
    }

private:
    SampleGrid *m_grid;
};

// The row numbers of the sample, centred, each under a black line.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // The base section is painted first, so the black line lies over it along the section's
        // top edge.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->save();
        painter->setPen(QColor(Qt::black));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->restore();
    }
};

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The summary lines line up their second part: a text of odd width gets a
// "-", then dashes up to 19 half-width places (a Chinese character taking
// two).
QString padSummaryTitle(QString text)
{
    // Padding to an even width first keeps the dashes in step with each other. The loop stops at
    // the first length of 19 or more, so a title already that long gets no dashes at all.
    if (AnsiByteLength(text) % 2 != 0)
        text += QLatin1Char('-');
    while (AnsiByteLength(text) < 19)
        text += QStringLiteral("—");
    return text;
}

// Types whose unmatched column the confirmation text announces as importing 0.
bool importsNumber(ColType type)
{
    switch (type) {
    case ColType::Integer:
    case ColType::AutoNumber:
    case ColType::Currency:
    case ColType::Decimal:
    case ColType::Double:
    case ColType::Boolean:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- sample grid

SampleGrid::SampleGrid(QWidget *parent) : QTableWidget(parent)
{
    // The custom header draws the line above each row number.
    setVerticalHeader(new RowNumberHeader(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling per item makes the horizontal scroll bar's value a count of columns, which
    // showSheetColumn relies on.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setItemDelegate(new SampleCellDelegate(this));

    QHeaderView *letters = horizontalHeader();
    letters->setDefaultAlignment(Qt::AlignCenter);
    letters->setSectionResizeMode(QHeaderView::Fixed);
    letters->setSectionsClickable(true);
    letters->setHighlightSections(false);
    // A small minimum lets columns that are hidden in the worksheet stay narrow; DoSampleSheet
    // keeps every column at 16 px or more.
    letters->setMinimumSectionSize(4);
    // The letters' row is a little lower than the sample's rows.
    letters->setFixedHeight(kSampleRowHeight - 3);

    QHeaderView *numbers = verticalHeader();
    numbers->setDefaultAlignment(Qt::AlignCenter);
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setMinimumSectionSize(kSampleRowHeight);
    numbers->setDefaultSectionSize(kSampleRowHeight);
    numbers->setHighlightSections(false);
    numbers->setSectionsClickable(false);
    numbers->setFixedWidth(24);

    // A click on a cell or on a column letter both emit the 1-based worksheet column. Because the
    // sample can be neither edited nor selected, clicks serve only to pick a column.
    connect(this, &QTableWidget::cellClicked, this,
            [this](int, int column) { Q_EMIT sheetColumnClicked(column + 1); });
    connect(letters, &QHeaderView::sectionClicked, this,
            [this](int column) { Q_EMIT sheetColumnClicked(column + 1); });
}

void SampleGrid::setFixedRows(int rows)
{
    // Values below 1 are raised to 1. The viewport is repainted because only the delegate shows
    // which rows are headings.
    m_fixedRows = std::max(1, rows);
    viewport()->update();
}

void SampleGrid::setSelectedColumn(int column)
{
    // Any column outside 1..columnCount becomes 0, which means no column is selected.
    m_selectedColumn = column >= 1 && column <= columnCount() ? column : 0;
    viewport()->update();
}

void SampleGrid::showSheetColumn(int column)
{
    // Columns that fit from the first one on.
    int visible = 0;
    int used = 0;
    const int room = viewport()->width();
    for (int c = 0; c < columnCount(); ++c) {
        used += columnWidth(c);
        if (used > room)
            break;
        ++visible;
    }
    // At least 1, so that even a column wider than the viewport gets scrolled to.
    visible = std::max(1, visible);
    horizontalScrollBar()->setValue(column > visible ? column - visible : 0);
}

// ---------------------------------------------------------------- wizard

TFrmModGuideImExcel::TFrmModGuideImExcel(const QString &file, ImportTarget &target, QWidget *parent)
    : QDialog(parent), FFile(file), m_target(target), m_columns(target.columns())
{
    setObjectName(QStringLiteral("FrmModGuideImExcel"));
    setWindowTitle(QStringLiteral("EXCEL导入向导"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(QFont(QStringLiteral("Arial"), 9));
    // Every data column starts unmatched; the others are never written.
    for (ImportColumn &c : m_columns)
        c.sheetColumn = 0;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Order matters. createSample reaches the dialog's layout through layout(), so the pages must
    // be added first; the sample panel then sits between the pages and the bottom bar.
    createPages();
    layout->addWidget(PageTab);
    createSample();
    createBottomBar();
    layout->addWidget(PnlBottom);
    resize(612, 475);
    // showPage uses the bottom buttons and the field list, so it can only run after all three
    // builders.
    showPage(PageSheet);
}

TFrmModGuideImExcel::~TFrmModGuideImExcel() = default;

void TFrmModGuideImExcel::createPages()
{
    // Only the current page's tab shows: one tab whose caption follows the
    // page, over the stack of pages.
    PageTab = new QTabWidget(this);
    PageTab->setObjectName(QStringLiteral("PageTab"));
    PageTab->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 220px; height: 30px; }"));
    // Neither the tab widget nor its bar takes focus, so Tab moves between the page's controls and
    // the buttons.
    PageTab->setFocusPolicy(Qt::NoFocus);
    PageTab->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The fixed height leaves all the stretch to the sample panel below.
    PageTab->setFixedHeight(178);
    // The whole stack lives in the one tab; showPage renames that tab as the pages change.
    PageControl = new QStackedWidget(PageTab);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Page 1: the worksheet.
    TabSheet1 = new QWidget(PageControl);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    {
        auto *v = new QVBoxLayout(TabSheet1);
        v->setContentsMargins(12, 8, 12, 8);
        v->addWidget(wrappedLabel(
            QStringLiteral("电子表格如果含有一个以上工作表，请指定要导入数据所在的工作表："),
            TabSheet1));
        LBoxSheets = new QListWidget(TabSheet1);
        LBoxSheets->setObjectName(QStringLiteral("LBoxSheets"));
        LBoxSheets->setFixedWidth(260);
        v->addWidget(LBoxSheets, 1);
        connect(LBoxSheets, &QListWidget::currentRowChanged, this, [this](int row) {
            // -1 arrives when the list has no current row. Picking the sheet already sampled does
            // nothing, which keeps its pairings, because DoSampleSheet clears them.
            if (row >= 0 && row != m_sheet)
                DoSampleSheet(row);
        });
    }
    // showPage uses each page's window title as the tab caption.
    TabSheet1->setWindowTitle(QStringLiteral("第一步：选择工作表"));
    PageControl->addWidget(TabSheet1);

    // Page 2: where the data begins.
    TabSheet2 = new QWidget(PageControl);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    {
        auto *v = new QVBoxLayout(TabSheet2);
        v->setContentsMargins(12, 12, 12, 8);
        auto *row = new QHBoxLayout;
        row->addWidget(
            new QLabel(QStringLiteral("参见下面表格示例，正式数据从第几行开始？"), TabSheet2));
        SetDataFrom = new QSpinBox(TabSheet2);
        SetDataFrom->setObjectName(QStringLiteral("SetDataFrom"));
        // The first data row can be 1 to 9 and starts at 2, which leaves one heading row for the
        // titles.
        SetDataFrom->setRange(1, 9);
        SetDataFrom->setValue(2);
        SetDataFrom->setFixedWidth(56);
        // Changed by its buttons (and arrow keys) only.
        if (auto *edit = SetDataFrom->findChild<QLineEdit *>())
            edit->setReadOnly(true);
        row->addWidget(SetDataFrom);
        row->addStretch(1);
        v->addLayout(row);
        auto *note = wrappedLabel(
            QStringLiteral("（注意不要将标题行作为数据。非导入数据部分在下面的示例表格中，"
                           "以灰色显示。）"),
            TabSheet2);
        note->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));
        v->addWidget(note);
        v->addStretch(1);
        // A new value re-shades the sample and, on the matching page, re-reads the shown column
        // title, which comes from the row above the data.
        connect(SetDataFrom, &QSpinBox::valueChanged, this, &TFrmModGuideImExcel::DoChangeDataFrom);
    }
    TabSheet2->setWindowTitle(QStringLiteral("第二步：确定数据区"));
    PageControl->addWidget(TabSheet2);

    // Page 3: the matching of columns.
    TabSheet3 = new QWidget(PageControl);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    {
        auto *grid = new QGridLayout(TabSheet3);
        grid->setContentsMargins(12, 6, 12, 4);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(4);
        grid->addWidget(
            new QLabel(QStringLiteral("请分别指定本软件中每列的数据，分别在电子表格中的哪一列？"),
                       TabSheet3),
            0, 0, 1, 3);

        LBoxFields = new QListWidget(TabSheet3);
        LBoxFields->setObjectName(QStringLiteral("LBoxFields"));
        LBoxFields->setItemDelegate(new FieldItemDelegate(LBoxFields));
        LBoxFields->setFixedWidth(190);
        LBoxFields->setUniformItemSizes(true);
        LBoxFields->setToolTip(QStringLiteral("按 Delete 键取消选中列的配对"));
        // The dialog filters this list's key presses so that Delete or Backspace unmatches the
        // current field.
        LBoxFields->installEventFilter(this);
        for (const ImportColumn &c : m_columns) {
            // Fields that are not data fields get a suffix and are drawn grey. They can be
            // selected but never paired.
            auto *item = new QListWidgetItem(
                c.dataField ? c.title : c.title + QStringLiteral("（不导入）"), LBoxFields);
            item->setData(kDataFieldRole, c.dataField);
            item->setData(kMatchedRole, false);
        }
        grid->addWidget(LBoxFields, 1, 0, 2, 1);
        // currentRowChanged gives -1 when no row is current, which DoSelectField answers by
        // clearing the field label.
        connect(LBoxFields, &QListWidget::currentRowChanged, this,
                &TFrmModGuideImExcel::DoSelectField);

        LblSelectedField = new QLabel(TabSheet3);
        LblSelectedField->setObjectName(QStringLiteral("LblSelectedField"));
        LblSelectedField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LblSelectedField->setMinimumWidth(140);
        QFont bold = LblSelectedField->font();
        bold.setBold(true);
        LblSelectedField->setFont(bold);
        BtnPairByName = new QPushButton(QStringLiteral("<-同名自动配对->"), TabSheet3);
        BtnPairByName->setObjectName(QStringLiteral("BtnPairByName"));
        BtnPairByName->setToolTip(
            QStringLiteral("把标题相同的电子表格列配给每一列（数据须从第2行或以后开始）"));
        connect(BtnPairByName, &QPushButton::clicked, this,
                &TFrmModGuideImExcel::BtnPairByNameClick);
        auto *middle = new QVBoxLayout;
        middle->addStretch(1);
        middle->addWidget(LblSelectedField);
        middle->addSpacing(12);
        middle->addWidget(BtnPairByName);
        middle->addStretch(1);
        grid->addLayout(middle, 1, 1, 2, 1);

        GrpColumn = new QGroupBox(QStringLiteral("电子表格列"), TabSheet3);
        GrpColumn->setObjectName(QStringLiteral("GrpColumn"));
        auto *g = new QVBoxLayout(GrpColumn);
        g->setContentsMargins(10, 6, 10, 6);
        auto *names = new QHBoxLayout;
        LblColName = new QLabel(QStringLiteral("?"), GrpColumn);
        LblColName->setObjectName(QStringLiteral("LblColName"));
        QFont big = LblColName->font();
        big.setPointSize(16);
        big.setBold(true);
        LblColName->setFont(big);
        LblColName->setMinimumWidth(40);
        LblColName->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));
        LblColTitle = new QLabel(QStringLiteral("?"), GrpColumn);
        LblColTitle->setObjectName(QStringLiteral("LblColTitle"));
        LblColTitle->setMinimumWidth(100);
        names->addWidget(LblColName);
        names->addWidget(LblColTitle, 1);
        g->addLayout(names);
        auto *hint = new QLabel(QStringLiteral("（请在示例表格中用鼠标点选）"), GrpColumn);
        hint->setStyleSheet(QStringLiteral("color: gray;"));
        g->addWidget(hint);
        grid->addWidget(GrpColumn, 1, 2);
        grid->setColumnStretch(2, 1);

        auto *note = wrappedLabel(
            QStringLiteral("=> 未指定EXCEL匹配列的，显示红色，该列将导入空格或0。"), TabSheet3);
        note->setStyleSheet(QStringLiteral("color: red;"));
        grid->addWidget(note, 2, 2, Qt::AlignTop);
        grid->setRowStretch(2, 1);
    }
    TabSheet3->setWindowTitle(QStringLiteral("第三步：匹配列名"));
    PageControl->addWidget(TabSheet3);
    // A single tab, whose caption starts as the first page's title.
    PageTab->addTab(PageControl, TabSheet1->windowTitle());
}

void TFrmModGuideImExcel::createSample()
{
    // The cast relies on the constructor having set a QVBoxLayout on the dialog before calling
    // this.
    auto *box = qobject_cast<QVBoxLayout *>(layout());
    auto *panel = new QWidget(this);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(2);
    LblSample = new QLabel(panel);
    LblSample->setObjectName(QStringLiteral("LblSample"));
    v->addWidget(LblSample);
    sgrdE = new SampleGrid(panel);
    sgrdE->setObjectName(QStringLiteral("sgrdE"));
    v->addWidget(sgrdE, 1);
    box->addWidget(panel, 1);
    // Column clicks in the sample reach SampleColumnClick, which ignores them outside the matching
    // page.
    connect(sgrdE, &SampleGrid::sheetColumnClicked, this, &TFrmModGuideImExcel::SampleColumnClick);
}

void TFrmModGuideImExcel::createBottomBar()
{
    PnlBottom = new QWidget(this);
    PnlBottom->setObjectName(QStringLiteral("PnlBottom"));
    PnlBottom->setAutoFillBackground(true);
    QPalette p = PnlBottom->palette();
    p.setColor(QPalette::Window, kBarColour);
    PnlBottom->setPalette(p);
    auto *h = new QHBoxLayout(PnlBottom);
    h->setContentsMargins(10, 6, 10, 6);
    h->addStretch(1);
    BtnPrior = new QPushButton(QStringLiteral("上一步"), PnlBottom);
    BtnPrior->setObjectName(QStringLiteral("BtnPrior"));
    BtnNext = new QPushButton(QStringLiteral("下一步"), PnlBottom);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnNext->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), PnlBottom);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *b : {BtnPrior, BtnNext, BtnCancel}) {
        b->setMinimumWidth(80);
        h->addWidget(b);
    }
    // The stretch, Prior, Next and Cancel make four items, so the gap goes just before Cancel.
    h->insertSpacing(h->count() - 1, 16);
    connect(BtnPrior, &QPushButton::clicked, this, &TFrmModGuideImExcel::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmModGuideImExcel::BtnNextClick);
    // Cancel rejects the dialog, so exec returns Rejected and the caller gets no report.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---------------------------------------------------------------- opening

bool TFrmModGuideImExcel::FormShow()
{
    // Only StoreError from opening is caught and shown here. The busy cursor is restored either
    // way.
    try {
        const BusyCursor busy;
        m_book = Spreadsheet::Open(FFile);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), parentWidget());
        return false;
    }
    const QStringList names = m_book->sheetNames();
    if (names.isEmpty()) {
        MsgWarn(QStringLiteral("电子表格“%1”中没有工作表，无法导入。").arg(FFile), parentWidget());
        return false;
    }
    {
        // Blocked so that filling the list does not reach DoSampleSheet through currentRowChanged;
        // the sample is built once below instead.
        const QSignalBlocker block(LBoxSheets);
        LBoxSheets->clear();
        LBoxSheets->addItems(names);
        LBoxSheets->setCurrentRow(0);
    }
    // DoSampleSheet then sets m_sheet to 0.
    m_sheet = -1;
    DoSampleSheet(0);
    showPage(PageSheet);
    return true;
}

// ---------------------------------------------------------------- pages

int TFrmModGuideImExcel::currentPage() const
{
    // Pages are numbered by their place in the stack.
    return PageControl->currentIndex();
}

QString TFrmModGuideImExcel::pageCaption() const
{
    return PageTab->tabText(0);
}

void TFrmModGuideImExcel::showPage(int page)
{
    PageControl->setCurrentIndex(page);
    PageTab->setTabText(0, PageControl->currentWidget()->windowTitle());
    // The first page has no previous step, and the last page's Next button finishes.
    BtnPrior->setEnabled(page != PageSheet);
    BtnNext->setText(page == PageMatch ? QStringLiteral("完成") : QStringLiteral("下一步"));
    if (page == PageMatch) {
        // Entering the matching page always selects the first field. When it is already current,
        // setCurrentRow would emit nothing, so DoSelectField is called directly to refresh the
        // labels and the sample.
        if (LBoxFields->count() > 0) {
            if (LBoxFields->currentRow() == 0)
                DoSelectField(0);
            else
                LBoxFields->setCurrentRow(0);
        }
        LBoxFields->setFocus();
    } else {
        // Leaving the matching page clears the green column and scrolls back to the first column.
        sgrdE->setSelectedColumn(0);
        sgrdE->horizontalScrollBar()->setValue(0);
        BtnNext->setFocus();
    }
}

void TFrmModGuideImExcel::BtnPriorClick()
{
    if (currentPage() > PageSheet)
        showPage(currentPage() - 1);
}

void TFrmModGuideImExcel::BtnNextClick()
{
    switch (currentPage()) {
    case PageSheet:
        // m_book is empty when FormShow failed or never ran, and then the wizard cannot go on.
        if (!m_book)
            return;
        sgrdE->setFixedRows(SetDataFrom->value());
        showPage(PageDataFrom);
        break;
    case PageDataFrom:
        showPage(PageMatch);
        break;
    default:
        // Finishing first needs the first column matched, then the clerk's confirmation of the
        // summary. Declining leaves the wizard on this page with its pairings kept.
        if (!confirmKeyColumn())
            return;
        if (MsgAsk(confirmationText(), this))
            DoImport();
        break;
    }
}

// ---------------------------------------------------------------- sample

void TFrmModGuideImExcel::DoSampleSheet(int sheet)
{
    // A missing book or an out-of-range sheet index is ignored.
    if (!m_book || sheet < 0 || sheet >= m_book->sheetCount())
        return;
    const BusyCursor busy;
    m_sheet = sheet;
    m_sampleColumns = SampleColumnCount(*m_book, sheet);

    sgrdE->clear();
    sgrdE->setRowCount(SampleRowCount);
    sgrdE->setColumnCount(m_sampleColumns);
    // Worksheet widths are counted in characters of the sheet's font; here
    // a character is the sample font's average letter.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Example: if the 52 letters span 364 px, a character is 7 px wide, and a worksheet column of
    // width 10 becomes 70 px.
    const double charWidth = QFontMetricsF(sgrdE->font()).horizontalAdvance(letters) / 52.0;
    QStringList numbers;
    for (int r = 1; r <= SampleRowCount; ++r)
        numbers << QString::number(r);
    sgrdE->setVerticalHeaderLabels(numbers);
    for (int c = 1; c <= m_sampleColumns; ++c) {
        // Adding 0.5 before truncating rounds to the nearest pixel.
        const int width = int(m_book->columnWidth(sheet, c) * charWidth + 0.5);
        // A column hidden in the worksheet stays narrow here but can be clicked.
        sgrdE->setColumnWidth(c - 1, std::max(16, width));
        sgrdE->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(Spreadsheet::ColumnLetter(c)));
        for (int r = 1; r <= SampleRowCount; ++r) {
            auto *item = new QTableWidgetItem(m_book->cell(sheet, r, c).toText());
            // Only enabled: the cells cannot be selected or edited.
            item->setFlags(Qt::ItemIsEnabled);
            sgrdE->setItem(r - 1, c - 1, item);
        }
    }
    LblSample->setText(QStringLiteral("示例表格（工作表“%1”的前%2行）：")
                           .arg(m_book->sheetNames().value(sheet))
                           .arg(SampleRowCount));

    // A new worksheet starts afresh: data from row 2, nothing matched.
    {
        // Blocked so DoChangeDataFrom does not run halfway through; the grid's heading rows are
        // set directly below.
        const QSignalBlocker block(SetDataFrom);
        SetDataFrom->setValue(2);
    }
    sgrdE->setFixedRows(2);
    sgrdE->setSelectedColumn(0);
    // Pairings made for the previous sheet would point at unrelated data.
    for (ImportColumn &c : m_columns)
        c.sheetColumn = 0;
    for (int i = 0; i < LBoxFields->count(); ++i)
        DoRefreshFieldItem(i);
}

void TFrmModGuideImExcel::DoChangeDataFrom(int row)
{
    sgrdE->setFixedRows(row);
    // Only the matching page shows a column title, and that title is read from the row above the
    // data, so it is refreshed.
    if (currentPage() == PageMatch)
        DoShowMatch();
}

QString TFrmModGuideImExcel::sheetColumnTitle(int column) const
{
    if (!m_book || column < 1)
        return {};
    // The title row is the one just above the first data row, or row 1 when data starts there.
    // Example: data from row 3 takes titles from row 2.
    const int titleRow = std::max(1, SetDataFrom->value() - 1);
    return m_book->cell(m_sheet, titleRow, column).toText().trimmed();
}

// ---------------------------------------------------------------- matching

void TFrmModGuideImExcel::DoRefreshFieldItem(int index)
{
    QListWidgetItem *item = LBoxFields->item(index);
    // Both the list item and the column index must exist.
    if (!item || index >= int(m_columns.size()))
        return;
    // The delegate paints from this role, so the colour follows the pairing.
    item->setData(kMatchedRole, m_columns[size_t(index)].isMatched());
}

void TFrmModGuideImExcel::DoSelectField(int index)
{
    // -1, meaning no current row, clears the label.
    if (index < 0 || index >= int(m_columns.size())) {
        LblSelectedField->clear();
        return;
    }
    LblSelectedField->setText(m_columns[size_t(index)].title + QStringLiteral(">>>"));
    DoShowMatch();
}

void TFrmModGuideImExcel::DoShowMatch()
{
    // Reads the list's current row rather than a parameter, so callers must make the wanted field
    // current before calling this.
    const int index = LBoxFields->currentRow();
    if (index < 0 || index >= int(m_columns.size()))
        return;
    const ImportColumn &c = m_columns[size_t(index)];
    // A field computed by the system shows a dash and selects no sample column.
    if (!c.dataField) {
        LblColName->setText(QStringLiteral("-"));
        LblColTitle->setText(QStringLiteral("（这一列由系统得出，不导入）"));
        sgrdE->setSelectedColumn(0);
        return;
    }
    // An unmatched field shows question marks and returns the sample to its first column.
    if (!c.isMatched()) {
        LblColName->setText(QStringLiteral("?"));
        LblColTitle->setText(QStringLiteral("?"));
        sgrdE->setSelectedColumn(0);
        sgrdE->horizontalScrollBar()->setValue(0);
        return;
    }
    LblColName->setText(Spreadsheet::ColumnLetter(c.sheetColumn));
    LblColTitle->setText(sheetColumnTitle(c.sheetColumn));
    // Brings the paired column into view, then marks it green.
    sgrdE->showSheetColumn(c.sheetColumn);
    sgrdE->setSelectedColumn(c.sheetColumn);
}

void TFrmModGuideImExcel::SampleColumnClick(int column)
{
    // Clicks count only on the matching page and within the sampled columns.
    if (currentPage() != PageMatch || column < 1 || column > m_sampleColumns)
        return;
    const int index = LBoxFields->currentRow();
    // Only data fields can be paired; a click while a computed field is current does nothing.
    if (index < 0 || index >= int(m_columns.size()) || !m_columns[size_t(index)].dataField)
        return;
    // A new click replaces the earlier pairing. Nothing here stops two fields from taking the same
    // worksheet column.
    m_columns[size_t(index)].sheetColumn = column;
    DoRefreshFieldItem(index);
    DoShowMatch();
}

void TFrmModGuideImExcel::DoUnmatchField()
{
    const int index = LBoxFields->currentRow();
    // Works on whichever field is current, and only on the matching page, where the key filter is
    // useful.
    if (currentPage() != PageMatch || index < 0 || index >= int(m_columns.size()))
        return;
    m_columns[size_t(index)].sheetColumn = 0;
    DoRefreshFieldItem(index);
    DoShowMatch();
}

void TFrmModGuideImExcel::BtnPairByNameClick()
{
    if (!m_book)
        return;
    try {
        // Pairing by title uses the chosen data start row and the sampled column count and writes
        // into m_columns. A refusal comes as StoreError and is shown as information.
        MatchColumnsByTitle(*m_book, m_sheet, SetDataFrom->value(), m_sampleColumns, m_columns);
    } catch (const StoreError &e) {
        MsgInfo(e.message(), this);
        return;
    }
    // All marks are refreshed, because any number of fields may have been paired.
    for (int i = 0; i < LBoxFields->count(); ++i)
        DoRefreshFieldItem(i);
    DoShowMatch();
    LBoxFields->viewport()->update();
}

// ---------------------------------------------------------------- import

QString TFrmModGuideImExcel::confirmationText() const
{
    QStringList lines;
    // The heading line goes through the same padding so that both parts line up with the rows
    // below.
    lines << padSummaryTitle(QStringLiteral("本软件中的列")) + QStringLiteral("电子表格中的列");
    for (const ImportColumn &c : m_columns) {
        QString line = padSummaryTitle(c.title);
        // Each field's line explains what will happen to it: computed, paired with a worksheet
        // column and its title, or unmatched, in which case the result depends on its type.
        if (!c.dataField)
            line += QStringLiteral("（由系统得出，不导入）");
        else if (c.isMatched())
            line += Spreadsheet::ColumnLetter(c.sheetColumn) + QStringLiteral("列 :") +
                    sheetColumnTitle(c.sheetColumn);
        else if (c.type == ColType::Date || c.type == ColType::DateTime)
            line += QStringLiteral("（未指定，将空着）");
        else if (c.type == ColType::Binary)
            line += QStringLiteral("（未指定，不导入）");
        else if (importsNumber(c.type))
            line += QStringLiteral("（未指定，将导入0）");
        else
            line += QStringLiteral("（未指定，将导入空格）");
        lines << line;
    }
    // The summary is followed by the first data row and the log path where refused rows will be
    // listed.
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n\n") +
           QStringLiteral("确定按以上配对，从第%1行开始导入数据吗？").arg(SetDataFrom->value()) +
           QStringLiteral("\n\n") + QStringLiteral("不能导入的行及其原因将记入日志文件：") +
           ImportLogPath();
}

// The first column holds the code that tells where the data ends: without
// its worksheet column nothing could be imported.
bool TFrmModGuideImExcel::confirmKeyColumn()
{
    // A target with no columns has nothing to import.
    if (m_columns.empty()) {
        MsgInfo(QStringLiteral("这个表格没有可以导入的列。"), this);
        return false;
    }
    if (m_columns.front().isMatched())
        return true;
    MsgInfo(QStringLiteral("请先为“%1”指定电子表格中的列。\n\n这一列是判断数据到哪一行结束的"
                           "依据，不能不指定。")
                .arg(m_columns.front().title),
            this);
    // Making the first field current shows its pairing panel, and the focus lets the clerk pick
    // its column straight away.
    LBoxFields->setCurrentRow(0);
    LBoxFields->setFocus();
    return false;
}

void TFrmModGuideImExcel::DoImport()
{
    ImportOptions options;
    options.sheet = m_sheet;
    options.firstRow = SetDataFrom->value();

    // A minimum and maximum of 0 show a busy bar until step sets a real maximum.
    QProgressDialog progress(QStringLiteral("正在导入数据……"), QStringLiteral("停止导入"), 0, 0,
                             this);
    progress.setWindowTitle(QStringLiteral("导入电子表格"));
    progress.setWindowModality(Qt::WindowModal);
    // Imports that finish quickly never show the dialog.
    progress.setMinimumDuration(400);
    // Without auto reset and close, reaching the maximum would not hide the dialog; it is closed
    // explicitly on every path.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Called by ImportRows with rows done and total. It returns false once Stop has been pressed.
    const auto step = [&progress](int done, int total) {
        // The maximum is only changed when the total changes, and it is never set below done.
        // Example: done 120 with total 100 sets the maximum to 120.
        if (progress.maximum() != total)
            progress.setMaximum(std::max(total, done));
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    try {
        const BusyCursor busy;
        // m_report is only written when ImportRows returns.
        m_report = ImportRows(*m_book, m_target, m_columns, options, step);
    } catch (const StoreError &e) {
        progress.close();
        MsgWarn(e.message(), this);
        return;
    } catch (const std::exception &e) {
        progress.close();
        MsgWarn(QStringLiteral("导入失败：%1").arg(QString::fromLocal8Bit(e.what())), this);
        return;
    }
    progress.close();
    // Accepting makes exec return Accepted, which is when ImportSpreadsheetToGrid reads the
    // report.
    accept();
}

bool TFrmModGuideImExcel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LBoxFields && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed so the list does not also handle it.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            DoUnmatchField();
            return true;
        }
    }
    // All other events go on as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace qelvar
