/*
 * The base for query windows that sum by article. It lays out a condition panel with two dates,
 * four fixed lists, an article box and a checked-state group, then turns those controls into a
 * QueryRequest that the runner executes. DoQuery and runCrossTab share request() and runRequest,
 * and the cross-tab call differs only by its pivot field. runRequest takes the print header before
 * running and keeps it only when the result is shown, so DoPrint names the conditions of the rows
 * on screen. The seven windows at the end differ only in the definition they look up by name.
 */
#include "queries/ui/tfrmancqsumcargo.h"

#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// Widths in pixels. The article box is 180*2 + 20 + 65 = 425 px wide, so it reaches from the first
// control column to the end of the second one.
constexpr int kLabelWidth = 65;
constexpr int kControlWidth = 180;
constexpr int kColumnGap = 20;
constexpr int kCheckWidth = 75;

} // namespace

TFrmAncQSumCargo::TFrmAncQSumCargo(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent)
{
    createConditions();
    buildGroupBoxes(def.boxesPerRow);

    // Runs after the conditions and group boxes exist; updateActions comes last so the new
    // cross-tab items get their enabled state at once.
    addCrossTabItems();
    updateActions();
}

TFrmAncQSumCargo::~TFrmAncQSumCargo() = default;

void TFrmAncQSumCargo::createConditions()
{
    QWidget *area = conditionArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(6, 5, 6, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);

    const QDate today = QDate::currentDate();
    // The default range is the 30 days up to today; both pickers are 180 px wide.
    ConDateB =
        newConditionDate(today.addDays(-30), QStringLiteral("ConDateB"), kControlWidth, area);
    ConDateE = newConditionDate(today, QStringLiteral("ConDateE"), kControlWidth, area);
    ConStock = newConditionList(QStringLiteral("ConStock"), def().stockList, kControlWidth, area);
    ConTrader =
        newConditionList(QStringLiteral("ConTrader"), def().traderList, kControlWidth, area);
    ConDdCode = newConditionList(QStringLiteral("ConDdCode"), def().orderList, kControlWidth, area);
    ConYgCode =
        newConditionList(QStringLiteral("ConYgCode"), def().personList, kControlWidth, area);
    ConCargo = newArticleEdit(kControlWidth * 2 + kColumnGap + kLabelWidth, area);

    // Columns: label, control, gap, label, control, gap, checked state.
    int row = 0;
    // Places a fixed-width label in `column` and its control in `column + 1`. Pairs at column 3
    // sit to the right of the gap column 2.
    auto pair = [&](int column, const QString &label, QWidget *control) {
        grid->addWidget(newConditionLabel(label, kLabelWidth, area), row, column);
        grid->addWidget(control, row, column + 1);
    };
    pair(0, QStringLiteral("开始日期："), ConDateB);
    pair(3, QStringLiteral("截止日期："), ConDateE);
    ++row;
    pair(0, def().stockList.label, ConStock);
    pair(3, def().traderList.label, ConTrader);
    ++row;
    pair(0, def().orderList.label, ConDdCode);
    pair(3, def().personList.label, ConYgCode);
    ++row;
    grid->addWidget(newConditionLabel(def().articleLabel, kLabelWidth, area), row, 0);
    // Spans columns 1–4, the first control, the gap and the second pair, and is left-aligned at
    // its own 425 px.
    grid->addWidget(ConCargo, row, 1, 1, 4, Qt::AlignLeft);
    grid->setColumnMinimumWidth(2, kColumnGap);
    grid->setColumnMinimumWidth(5, kColumnGap);

    ConCheck = new QGroupBox(QStringLiteral("审核"), area);
    ConCheck->setObjectName(QStringLiteral("ConCheck"));
    ConCheck->setFixedWidth(kCheckWidth);
    auto *checks = new QVBoxLayout(ConCheck);
    checks->setContentsMargins(6, 2, 2, 2);
    checks->setSpacing(2);
    m_checkGroup = addCheckedButtons(ConCheck, checks);
    // The 审核 box fills all four rows of column 6. Stretch on column 7 takes any spare width, so
    // the fixed columns stay packed at the left.
    grid->addWidget(ConCheck, 0, 6, 4, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(7, 1);

    // Every control that request() reads marks the shown result stale when it changes.
    for (QObject *control :
         {static_cast<QObject *>(ConDateB), static_cast<QObject *>(ConDateE),
          static_cast<QObject *>(ConStock), static_cast<QObject *>(ConTrader),
          static_cast<QObject *>(ConDdCode), static_cast<QObject *>(ConYgCode),
          static_cast<QObject *>(ConCargo), static_cast<QObject *>(m_checkGroup)})
        watchCondition(control);
}

QRadioButton *TFrmAncQSumCargo::checkedButton(int index) const
{
    // The group's ids are the choices' indexes. QButtonGroup returns nullptr for an id it does not
    // have.
    return qobject_cast<QRadioButton *>(m_checkGroup->button(index));
}

QueryRequest TFrmAncQSumCargo::request() const
{
    auto chosen = [](const QComboBox *combo) {
        // Index 0 is "----全部----", which becomes an empty string; any other pick passes its text.
        return combo->currentIndex() > 0 ? combo->currentText() : QString();
    };
    QueryRequest r;
    r.from = ConDateB->date();
    r.to = ConDateE->date();
    r.checked = checkedStateOf(m_checkGroup);
    r.stock = chosen(ConStock);
    r.trader = chosen(ConTrader);
    r.order = chosen(ConDdCode);
    r.person = chosen(ConYgCode);
    r.article = ConCargo->text();
    r.groups = checkedGroupFields();
    return r;
}

PrintMacros TFrmAncQSumCargo::macrosFromPanels() const
{
    return queryPrintMacros(def().caption, ConDateB->date().toString(Qt::ISODate),
                            ConDateE->date().toString(Qt::ISODate), def().stockList.label,
                            ConStock->currentText(), def().traderList.label,
                            ConTrader->currentText());
}

void TFrmAncQSumCargo::runRequest(const QueryRequest &request)
{
    // The printout names the conditions of the rows shown, not those typed
    // since.
    const PrintMacros macros = macrosFromPanels();
    // The header is replaced only on success. A failed query empties the grid but keeps the
    // previous header.
    if (runAndShow([this, &request] { return runner().run(request); }))
        m_shownMacros = macros;
}

void TFrmAncQSumCargo::DoQuery()
{
    runRequest(request());
}

void TFrmAncQSumCargo::runCrossTab(const QString &pivotField)
{
    // Uses the same conditions and grouping as DoQuery, plus the pivot field chosen from the tools
    // menu.
    QueryRequest r = request();
    r.pivot = pivotField;
    runRequest(r);
}

void TFrmAncQSumCargo::DoPrint()
{
    printGrid(resultGrid(), m_shownMacros);
}

void TFrmAncQSumCargo::DoExport()
{
    exportGrid(resultGrid());
    // Focus returns to the article box after the export dialog closes.
    ConCargo->setFocus();
}

// ---------------------------------------------------------------- the seven windows

TFrmMDIqCLRK::TFrmMDIqCLRK(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCLRK"), parent)
{
}

// Each window passes its own definition name; QueryWindowDefOf throws QueryError when that name
// has no definition.
TFrmMDIqCLDB::TFrmMDIqCLDB(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCLDB"), parent)
{
}

TFrmMDIqCLTC::TFrmMDIqCLTC(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCLTC"), parent)
{
}

TFrmMDIqCPTC::TFrmMDIqCPTC(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCPTC"), parent)
{
}

TFrmMDIqCPRK::TFrmMDIqCPRK(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCPRK"), parent)
{
}

TFrmMDIqCPDB::TFrmMDIqCPDB(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCPDB"), parent)
{
}

TFrmMDIqCPJH::TFrmMDIqCPJH(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCPJH"), parent)
{
}

} // namespace qelvar
