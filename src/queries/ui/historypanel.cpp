/*
 * Builds and drives the history panel: a title strip, three read-only boxes for the traced object,
 * opening date and opening balance, and a query grid over the trace's rows, which can be split
 * with a balance chart. showTrace takes ownership of a trace and rewrites its kind codes to names
 * in place. It then builds the grid columns from the trace and the per-field looks, and widens
 * columns whose footer or kind names need room. The chart redraws whenever the rows' view changes
 * or the switch is toggled. A double click maps the row's kind name back to a code and opens that
 * document.
 */
#include "queries/ui/historypanel.h"

#include "documents/documentkind.h"
#include "documents/ui/documentwindows.h"
#include "exchange/dataset.h"
#include "queries/balanceseries.h"
#include "queries/ui/balancechart.h"
#include "session/ui/tfrmmain.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkqrygrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace qelvar {

namespace {

// Fixed pixel sizes of the title strip, the three-row info block, the caption column and the body
// margins; fittingWidth adds kMargin twice, so changing it shifts the computed panel width.
constexpr int kTitleHeight = 18;
constexpr int kInfoHeight = 69;
constexpr int kInfoLabelWidth = 65;
constexpr int kMargin = 5;
// What the boxes show with no trace; clearTrace writes both, and showTrace falls back to
// kNoBalance when the opening text is empty.
const QString kNoDate = QStringLiteral("0000-00-00");
const QString kNoBalance = QStringLiteral("0");

// Fixed width so the three captions line up in the info grid's first column.
QLabel *infoLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    label->setFont(f);
    label->setFixedWidth(kInfoLabelWidth);
    return label;
}

// The Ignored horizontal policy keeps a long value from widening the panel; the text is cut
// instead, and the object box carries the full text as its tool tip.
QLabel *sunkenBox(const char *name, QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, Qt::white);
    box->setPalette(p);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setMinimumWidth(40);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return box;
}

// The history lists the kind code of each movement; the clerk reads names.
void showKindNames(DataSet &set, int field)
{
    // A negative field means the set has no such column; with no rows there is nothing to rewrite.
    if (field < 0 || set.recordCount() == 0)
        return;
    // The set is writable only for this rewrite. Each row is posted before the next is made
    // current, and the cursor ends on the first row.
    set.setReadOnly(false);
    for (int row = 0; row < set.recordCount(); ++row) {
        set.setCurrentRow(row);
        // Replaces each row's code with its kind's name, so the grid, its printout and its export
        // read names.
        set.setValue(field, HistoryTrace::KindName(set.valueText(row, field)));
        set.post();
    }
    set.setCurrentRow(0);
    set.setReadOnly(true);
}

// Inverse of the rewrite above: the first kind whose name matches gives its code. An empty or
// unknown name gives an empty code, which documentAt treats as no document.
QString kindCodeOfName(const QString &name)
{
    if (name.isEmpty())
        return {};
    for (const DocumentKind &k : DocumentKinds())
        if (k.name == name)
            return k.code;
    return {};
}

} // namespace

HistoryPanel::HistoryPanel(const QString &title, const QString &balanceLabel, bool withChart,
                           QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PnlHis"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    PnlHisTitle = new QLabel(title, this);
    PnlHisTitle->setObjectName(QStringLiteral("PnlHisTitle"));
    PnlHisTitle->setAlignment(Qt::AlignCenter);
    PnlHisTitle->setFixedHeight(kTitleHeight);
    PnlHisTitle->setAutoFillBackground(true);
    QPalette strip = PnlHisTitle->palette();
    strip.setColor(QPalette::Window, QColor(213, 206, 168));
    PnlHisTitle->setPalette(strip);
    layout->addWidget(PnlHisTitle);

    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("PnlHisInfo"));
    info->setFixedHeight(kInfoHeight);
    auto *rows = new QGridLayout(info);
    rows->setContentsMargins(kMargin, 2, kMargin, 2);
    rows->setHorizontalSpacing(2);
    rows->setVerticalSpacing(2);
    LblHisObj = infoLabel(QStringLiteral("追溯对象："), info);
    LblQCdate = infoLabel(QStringLiteral("期初日期："), info);
    LblQCVal = infoLabel(balanceLabel + QChar(0xFF1A), info);
    TxtHisObj = sunkenBox("TxtHisObj", info);
    TxtQCdate = sunkenBox("TxtQCdate", info);
    TxtQCVal = sunkenBox("TxtQCVal", info);
    rows->addWidget(LblHisObj, 0, 0);
    rows->addWidget(TxtHisObj, 0, 1);
    rows->addWidget(LblQCdate, 1, 0);
    rows->addWidget(TxtQCdate, 1, 1);
    rows->addWidget(LblQCVal, 2, 0);
    rows->addWidget(TxtQCVal, 2, 1);
    rows->setColumnStretch(1, 1);
    layout->addWidget(info);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(kMargin, 0, kMargin, kMargin);
    bodyLayout->setSpacing(2);
    GrdHis = new TVkQryGrid(body);
    GrdHis->setObjectName(QStringLiteral("GrdHis"));
    GrdHis->setReadOnly(true);
    // The footer row holds the column sums whose text showTrace later measures.
    GrdHis->setFooterRowCount(1);
    QHeaderView *titles = GrdHis->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setTextElideMode(Qt::ElideRight);
    // Fills the panel when the columns are narrower; scrolls when wider.
    titles->setStretchLastSection(true);
    GrdHis->setTextElideMode(Qt::ElideRight);
    connect(GrdHis, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { onDoubleClicked(index.row()); });

    // Only panels built with a chart get ChtHis and ChkChart; otherwise both stay null, which is
    // why clearTrace and updateChart check ChtHis first.
    if (withChart) {
        ChkChart = new QCheckBox(QStringLiteral("显示结存曲线"), body);
        ChkChart->setObjectName(QStringLiteral("ChkChart"));
        ChkChart->setChecked(true);
        ChtHis = new BalanceChart(body);
        ChtHis->setObjectName(QStringLiteral("ChtHis"));
        ChtHis->setMinimumHeight(100);
        // The list comes first: it keeps room for a few rows and the footer.
        GrdHis->setMinimumHeight(100);
        m_split = new QSplitter(Qt::Vertical, body);
        // Neither pane can be dragged to nothing; of any extra height the grid takes three parts
        // to the chart's two.
        m_split->setChildrenCollapsible(false);
        m_split->addWidget(GrdHis);
        m_split->addWidget(ChtHis);
        m_split->setStretchFactor(0, 3);
        m_split->setStretchFactor(1, 2);
        bodyLayout->addWidget(m_split, 1);
        bodyLayout->addWidget(ChkChart);
        // Turning the chart on redraws it, because updateChart skips a hidden chart and its points
        // may be out of date.
        connect(ChkChart, &QCheckBox::toggled, this, [this](bool on) {
            ChtHis->setVisible(on);
            updateChart();
        });
    } else {
        bodyLayout->addWidget(GrdHis, 1);
    }
    layout->addWidget(body, 1);
    // Starts in the empty state, with the placeholders in the boxes.
    clearTrace();
}

HistoryPanel::~HistoryPanel()
{
    // The grid lets go of the rows before the trace goes.
    GrdHis->setDataSet(nullptr);
}

void HistoryPanel::clearTrace()
{
    // The grid lets go of the data set before the trace that holds it is reset, so it never shows
    // freed rows.
    GrdHis->setDataSet(nullptr);
    GrdHis->setGridColumns({});
    m_trace.reset();
    m_widths.clear();
    TxtHisObj->clear();
    TxtQCdate->setText(kNoDate);
    TxtQCVal->setText(kNoBalance);
    if (ChtHis)
        ChtHis->clear();
}

void HistoryPanel::showTrace(TraceResult &&trace, const QDate &until,
                             const QHash<QString, HistoryColumnLook> &looks)
{
    // Drops any earlier trace first, so the grid, boxes and chart never mix two traces.
    clearTrace();
    m_trace = std::make_unique<TraceResult>(std::move(trace));
    m_until = until;
    DataSet &set = m_trace->rows.data();
    // Names replace codes before the grid attaches, so the grid and the widening below measure
    // names.
    showKindNames(set, set.fieldIndex(QStringLiteral("sheetName")));

    // The boxes keep a leading blank; objectText and the other getters trim it off again.
    TxtHisObj->setText(QLatin1Char(' ') + m_trace->object);
    TxtHisObj->setToolTip(m_trace->object);
    TxtQCdate->setText(QLatin1Char(' ') + m_trace->since.toString(QStringLiteral("yyyy-MM-dd")));
    const QString opening = m_trace->openingText();
    TxtQCVal->setText(QLatin1Char(' ') + (opening.isEmpty() ? kNoBalance : opening));

    QList<GridColumn> columns;
    for (const QueryColumn &c : m_trace->rows.columns()) {
        GridColumn g{c.field};
        g.title = c.caption;
        // A trace column without a width gets 60. A look overrides the title only with a non-empty
        // caption, and the width only with a positive one.
        g.width = c.width > 0 ? c.width : 60;
        if (const auto look = looks.constFind(c.field); look != looks.constEnd()) {
            if (!look->caption.isEmpty())
                g.title = look->caption;
            if (look->width > 0)
                g.width = look->width;
        }
        g.displayFormat = c.format;
        g.footerSum = c.footerSum;
        g.footerFormat = c.footerFormat();
        g.readOnly = true;
        columns << g;
        // m_widths holds one entry per column in grid order; the widening loop and fittingWidth
        // index it by column.
        m_widths << g.width;
    }
    GrdHis->setDataSet(&set);
    GrdHis->setGridColumns(columns);
    // The fresh rows start with no sort shown in the header.
    GrdHis->gridModel()->clearSortMarkers();
    // A sum and a kind's name are read whole: their columns widen when the
    // text needs it.
    const QFontMetrics metrics(GrdHis->font());
    // The widest name of any document kind, so the kind column fits every kind, not just those in
    // this trace.
    int kindWidth = 0;
    for (const DocumentKind &k : DocumentKinds())
        kindWidth = std::max(kindWidth, metrics.horizontalAdvance(k.name));
    for (int c = 0; c < m_widths.size(); ++c) {
        // Ten pixels pad the measured text. With a footer sum 72 wide, the column needs 82: a
        // 60-wide column grows to 82 and m_widths records it, while a 90-wide one is left alone.
        int needed = metrics.horizontalAdvance(GrdHis->footerText(c)) + 10;
        if (columns.at(c).field == QLatin1String("sheetName"))
            needed = std::max(needed, kindWidth + 10);
        if (needed > m_widths.at(c)) {
            m_widths[c] = needed;
            GrdHis->setColumnWidth(c, needed);
        }
    }
    // Sorting or filtering the grid changes the view, and the chart then redraws from the rows the
    // grid shows.
    connect(&set, &DataSet::viewChanged, this, &HistoryPanel::updateChart);
    updateChart();
}

int HistoryPanel::rowCount() const
{
    return m_trace ? m_trace->rows.rowCount() : 0;
}

int HistoryPanel::fittingWidth(int columns) const
{
    // A negative count means every column, and a count beyond the columns is clamped. With widths
    // 60, 80 and 120 and a count of 2, the columns add up to 140 before the extras.
    const int n = columns < 0 ? int(m_widths.size()) : std::min(columns, int(m_widths.size()));
    int width = 0;
    for (int c = 0; c < n; ++c)
        width += m_widths.at(c);
    // The record numbers' column is sized to the count when the rows come.
    width += GrdHis->verticalHeader()->width() + 2 * GrdHis->frameWidth() +
             GrdHis->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GrdHis);
    // The body's margins, then the panel's own frame and layout margins.
    return width + 2 * kMargin + 2 * frameWidth() + 2;
}

QString HistoryPanel::objectText() const
{
    // Drops the blank that showTrace puts in front of the text.
    return TxtHisObj->text().trimmed();
}

QString HistoryPanel::openingDateText() const
{
    return TxtQCdate->text().trimmed();
}

QString HistoryPanel::openingBalanceText() const
{
    return TxtQCVal->text().trimmed();
}

std::optional<std::pair<QString, qint64>> HistoryPanel::documentAt(int row) const
{
    // A missing trace or a row outside the shown rows gives no document.
    if (!m_trace || row < 0 || row >= rowCount())
        return std::nullopt;
    const QueryResult &rows = m_trace->rows;
    const int kind = rows.columnOfField(QStringLiteral("sheetName"));
    const int number = rows.columnOfField(QStringLiteral("sheetID"));
    if (kind < 0 || number < 0)
        return std::nullopt;
    // The number must parse as a whole number above zero, and the name must match a kind;
    // otherwise the row names no document.
    const QString code = kindCodeOfName(rows.valueText(row, kind));
    bool ok = false;
    const qint64 id = rows.valueText(row, number).toLongLong(&ok);
    if (code.isEmpty() || !ok || id <= 0)
        return std::nullopt;
    return std::make_pair(code, id);
}

void HistoryPanel::onDoubleClicked(int row)
{
    const auto document = documentAt(row);
    if (!document)
        return;
    // An installed opener comes first. Without one the panel needs a TFrmMain as its top-level
    // window, and it does nothing if there is none.
    if (m_openDocument)
        m_openDocument(document->first, document->second);
    else if (auto *main = qobject_cast<TFrmMain *>(window()))
        OpenDocumentWindow(*main, document->first, document->second);
}

DataGrid *HistoryPanel::outputGrid(DataGrid *result) const
{
    // The history grid is used only while the panel is shown, the grid has focus and it has rows;
    // otherwise the caller's grid is returned unchanged.
    if (isVisible() && grid()->hasFocus() && rowCount() > 0)
        return grid();
    return result;
}

void HistoryPanel::updateChart()
{
    // isVisibleTo(this) looks only at the chart within the panel, so a chart that is switched on
    // still draws while the panel itself is hidden.
    if (!ChtHis || !ChtHis->isVisibleTo(this))
        return;
    if (!m_trace) {
        ChtHis->clear();
        return;
    }
    // BalanceSeries builds the points from the trace; m_until ends the last level stretch, and
    // openingFormat sets the number pattern of the axis and tips.
    ChtHis->setPoints(BalanceSeries(*m_trace), m_until, m_trace->openingFormat);
}

} // namespace qelvar
