#include "queries/ui/tfrmancqpopro.h"

#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "queries/ui/progresschart.h"
#include "store/storeerror.h"
#include "widgets/griddelegate.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/tvkcheckbox.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>

namespace qelvar {

namespace {

constexpr int kLabelWidth = 40;
constexpr int kListWidth = 180;
constexpr int kListGap = 20;
constexpr int kBoxLeft = 20;
constexpr int kBoxStep = 90;
constexpr int kBoxWidth = 70;
constexpr int kBoxHeight = 20;
// Record numbers and the scroll bar beside the columns; the chart's first
// share of the width.
constexpr int kGridFrame = 50;
constexpr int kChartWidth = 300;
// The width a chart beside the grid needs to be read: names, bars, labels.
constexpr int kRoomBeside = 420;

const QString kMaterialNote =
    QStringLiteral("　　注意：“订单”登记窗口中，必须经过“刷新重算”用料，有正确的用料数据、"
                   "并且各材料入库单正确填写指定了“订单”项时，本统计才正确。");
const QString kProductNote =
    QStringLiteral("　　注意：产品投产、入库及交货三个单据正确填写指定了“订单”项时，本统计才正确。"
                   "产品调拨单无关进度。");

// Paints the rate columns on light grey; the current row keeps the grid's
// own colours.
class RateColumnDelegate : public GridDelegate {
public:
    explicit RateColumnDelegate(DataGrid *grid) : GridDelegate(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridDelegate::initStyleOption(option, index);
        option->backgroundBrush = TFrmAncQpoPro::rateColumnColor();
    }
};

} // namespace

TFrmAncQpoPro::TFrmAncQpoPro(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent), FMatt(def.className.contains(QLatin1String("CL")))
{
    setPageFooterText(QStringLiteral("  第&[page]页，共&[pages]页"));
    createConditions();
    createGroupBoxes();
    createChart();
    connect(this, &TFrmAncQry::resultShown, this, &TFrmAncQpoPro::applyResultLayout);
    // Nothing needs choosing first: every running order is a query.
    setCanQry(true);
}

TFrmAncQpoPro::~TFrmAncQpoPro()
{
    // The result's rows go with the base; the chart lets go of them first.
    if (m_chart)
        m_chart->setResult(nullptr);
}

void TFrmAncQpoPro::createConditions()
{
    QWidget *area = conditionArea();
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(6, 5, 6, 5);
    row->setSpacing(0);

    ConDdCode = newConditionList(QStringLiteral("ConDdCode"), def().orderList, kListWidth, area);
    row->addWidget(newConditionLabel(def().orderList.label, kLabelWidth, area));
    row->addWidget(ConDdCode);
    watchCondition(ConDdCode);
    connect(ConDdCode, &QComboBox::currentIndexChanged, this, &TFrmAncQpoPro::EvtConDdCodeOnChange);

    if (!def().productList.isEmpty()) {
        // Filled when an order is chosen.
        ConCpCode = newConditionList(QStringLiteral("ConCpCode"), QueryList(), kListWidth, area);
        row->addSpacing(kListGap);
        row->addWidget(newConditionLabel(def().productList.label, kLabelWidth, area));
        row->addWidget(ConCpCode);
        watchCondition(ConCpCode);
    }
    row->addStretch(1);
}

void TFrmAncQpoPro::createGroupBoxes()
{
    // Order and article are always the rows' keys; colour, size and model
    // split them further when ticked. The boxes are fixed: the statement
    // knows no other grouping.
    QWidget *area = groupArea();
    struct Box {
        TVkCheckBox *&box;
        const char *name;
        QString caption;
        QString field;
        bool fixed;
    };
    const Box boxes[] = {
        {ChkDdCode, "ChkDdCode", QStringLiteral("订单"), QStringLiteral("ddCode"), true},
        {ChkCargo, "ChkCargo", def().cargoCaption, def().cargoField, true},
        {ChkColor, "ChkColor", QStringLiteral("色号"), QStringLiteral("color"), false},
        {ChkSize, "ChkSize", QStringLiteral("尺码"), QStringLiteral("sizer"), false},
        {ChkModel, "ChkModel", QStringLiteral("型号"), QStringLiteral("model"), false},
    };
    int i = 0;
    for (const Box &b : boxes) {
        b.box = new TVkCheckBox(b.caption, b.field, area);
        b.box->setObjectName(QLatin1String(b.name));
        b.box->setGeometry(kBoxLeft + i * kBoxStep, 4, kBoxWidth, kBoxHeight);
        b.box->setChecked(b.fixed);
        b.box->setEnabled(!b.fixed);
        if (!b.fixed)
            watchCondition(b.box);
        ++i;
    }
    area->setMinimumWidth(kBoxLeft + i * kBoxStep);
    area->setFixedHeight(kBoxHeight + 10);
}

void TFrmAncQpoPro::createChart()
{
    // The grid and the chart share the result area on a splitter, so that
    // the clerk can give either of them more room.
    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("SplResult"));
    m_split->setChildrenCollapsible(false);
    addResultSideWidget(m_split, Qt::Horizontal);
    // Moving the grid into the splitter takes it out of the result row.
    m_split->addWidget(resultGrid());
    m_chart = new ProgressChart(m_split);
    m_chart->setObjectName(QStringLiteral("ChtProgress"));
    m_split->addWidget(m_chart);
    fitSplit();
    connect(m_split, &QSplitter::splitterMoved, this, [this] { m_splitMoved = true; });

    addToolsDivider();
    AcToolChart = addToolsAction(QStringLiteral("AcToolChart"), QStringLiteral("显示进度图"));
    AcToolChart->setCheckable(true);
    AcToolChart->setChecked(true);
    connect(AcToolChart, &QAction::toggled, m_chart, &QWidget::setVisible);
    AcToolChartBelow =
        addToolsAction(QStringLiteral("AcToolChartBelow"), QStringLiteral("进度图放在表格下方"));
    AcToolChartBelow->setCheckable(true);
    connect(AcToolChartBelow, &QAction::triggered, this, [this](bool below) {
        // The clerk's choice stands from now on, whatever the window's size.
        m_chartPlaced = true;
        placeChart(below ? Qt::Vertical : Qt::Horizontal);
    });
}

int TFrmAncQpoPro::gridWidth() const
{
    int columns = 0;
    for (const GridColumn &c : resultGrid()->gridColumns())
        if (c.visible)
            columns += c.width;
    // Before the first query: the columns of a query without splits.
    if (columns == 0)
        columns = FMatt ? 2 * 120 + 3 * 80 : 2 * 100 + 7 * 60;
    return columns + kGridFrame;
}

void TFrmAncQpoPro::placeChart(Qt::Orientation orientation)
{
    {
        const QSignalBlocker quiet(AcToolChartBelow);
        AcToolChartBelow->setChecked(orientation == Qt::Vertical);
    }
    if (m_split->orientation() == orientation)
        return;
    m_split->setOrientation(orientation);
    m_splitMoved = false;
    fitSplit();
}

void TFrmAncQpoPro::fitSplit()
{
    // The splitter shares out its room in the proportions given. Beside,
    // the grid gets its columns' width and keeps it, the chart the rest of
    // the window and whatever a larger one adds; under it, half each.
    if (m_split->orientation() == Qt::Horizontal) {
        m_split->setStretchFactor(0, 0);
        m_split->setStretchFactor(1, 1);
        m_split->setSizes({gridWidth(), std::max(kChartWidth, width() - gridWidth())});
    } else {
        m_split->setStretchFactor(0, 1);
        m_split->setStretchFactor(1, 1);
        m_split->setSizes({1, 1});
    }
}

void TFrmAncQpoPro::resizeEvent(QResizeEvent *event)
{
    TFrmAncQry::resizeEvent(event);
    // Until the clerk places it, the chart goes beside the grid when there
    // is room for both, else under it.
    if (!m_chartPlaced)
        placeChart(width() >= gridWidth() + kRoomBeside ? Qt::Horizontal : Qt::Vertical);
}

void TFrmAncQpoPro::EvtConDdCodeOnChange()
{
    if (!ConCpCode)
        return;
    // Only the products of the chosen order; every product again with all
    // orders. The refill itself is part of the order's change.
    const QSignalBlocker quiet(ConCpCode);
    ConCpCode->clear();
    ConCpCode->addItem(AllItemsText());
    if (ConDdCode->currentIndex() > 0) {
        try {
            ConCpCode->addItems(runner().listItems(def().productList, {ConDdCode->currentText()}));
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
    }
    ConCpCode->setCurrentIndex(0);
}

QueryRequest TFrmAncQpoPro::request() const
{
    QueryRequest r;
    if (ConDdCode->currentIndex() > 0)
        r.order = ConDdCode->currentText();
    if (ConCpCode && ConCpCode->currentIndex() > 0)
        r.product = ConCpCode->currentText();
    for (const TVkCheckBox *box : {ChkDdCode, ChkCargo, ChkColor, ChkSize, ChkModel})
        if (box->isChecked())
            r.groups << box->DBField();
    return r;
}

PrintMacros TFrmAncQpoPro::macrosFromPanels() const
{
    // The product list narrows the rows as well; a printout of one product
    // says so where the counterpart of other queries stands.
    const bool oneProduct = ConCpCode && ConCpCode->currentIndex() > 0;
    return queryPrintMacros(def().caption, QStringLiteral("无"), QStringLiteral("无"),
                            QStringLiteral("订单："), ConDdCode->currentText(),
                            oneProduct ? def().productList.label : QString(),
                            oneProduct ? ConCpCode->currentText() : QString());
}

void TFrmAncQpoPro::DoQuery()
{
    const QueryRequest r = request();
    // The printout names the conditions of the rows shown, not those chosen
    // since.
    const PrintMacros macros = macrosFromPanels();
    if (runAndShow([this, &r] { return runner().run(r); }))
        m_shownMacros = macros;
}

void TFrmAncQpoPro::DoPrint()
{
    printGrid(resultGrid(), m_shownMacros);
}

void TFrmAncQpoPro::DoExport()
{
    exportGrid(resultGrid());
    ConDdCode->setFocus();
}

void TFrmAncQpoPro::applyResultLayout()
{
    TVkQryGrid *grid = resultGrid();
    for (int c : std::as_const(m_rateColumns))
        grid->setItemDelegateForColumn(c, nullptr);
    m_rateColumns.clear();
    if (!m_rateDelegate)
        m_rateDelegate = new RateColumnDelegate(grid);
    const QList<GridColumn> columns = grid->gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).displayFormat.endsWith(QLatin1Char('%'))) {
            grid->setItemDelegateForColumn(c, m_rateDelegate);
            m_rateColumns << c;
        }
    // A split by colour, size or model adds columns: the grid beside the
    // chart widens to show them, unless the clerk has sized it.
    if (!m_splitMoved && m_split->orientation() == Qt::Horizontal)
        fitSplit();
    m_chart->setResult(&result());
}

QString TFrmAncQpoPro::windowHelpText() const
{
    return TFrmAncQry::windowHelpText() + QLatin1Char('\n') +
           (FMatt ? kMaterialNote : kProductNote);
}

// ---------------------------------------------------------------- the two windows

TFrmMDIpoProCL::TFrmMDIpoProCL(Session &session, QWidget *parent)
    : TFrmAncQpoPro(session, QueryWindowDefOf("TFrmMDIpoProCL"), parent)
{
}

TFrmMDIpoProCP::TFrmMDIpoProCP(Session &session, QWidget *parent)
    : TFrmAncQpoPro(session, QueryWindowDefOf("TFrmMDIpoProCP"), parent)
{
}

} // namespace qelvar
