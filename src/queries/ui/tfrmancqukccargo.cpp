/*
 * Builds the stock balance windows for materials, semi-finished goods and products, runs their
 * queries and cross-tabs, and traces one row back to an opening date. A query and a cross-tab both
 * go through runRequest, which clears any trace. Only when the run succeeds does runRequest record
 * the request and the shown warehouse text in m_shown and m_shownPlaceText. The trace action
 * checks HistoryTrace::Refusal and asks for a date, and DoTrace then runs HistoryTrace over the
 * session's book into the side panel. Printing and export take outputGrid, and the printed header
 * follows the recorded conditions, not the live panels.
 */
#include "queries/ui/tfrmancqukccargo.h"

#include "exchange/dataset.h"
#include "queries/historytrace.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "session/session.h"
#include "session/ui/glyphicon.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qelvar {

namespace {

constexpr int kShortLabel = 40;
constexpr int kLabelWidth = 65;
constexpr int kControlWidth = 180;
constexpr int kColumnGap = 20;
constexpr int kCheckWidth = 75;
constexpr int kHistoryWidth = 300;
// Used when the window definition gives no positive count of boxes per row.
constexpr int kBoxesPerRow = 6;

// The caption of the trace: its action, the title strip of the history
// panel and the opening-date dialog.
const QString kHistoryCaption = QStringLiteral("追溯");
const QString kHistoryTitleSuffix = QStringLiteral("（追溯明细）");

} // namespace

TFrmAncQUkcCargo::TFrmAncQUkcCargo(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent)
{
    createConditions();
    buildGroupBoxes(def.boxesPerRow > 0 ? def.boxesPerRow : kBoxesPerRow);

    addToolsDivider();
    AcHistory = addToolsAction(QStringLiteral("AcHistory"), kHistoryCaption,
                               GlyphIcon(QStringLiteral("溯"), QColor(150, 100, 40)));
    AcHistory->setToolTip(QStringLiteral("追溯选中行的期初结存和此后的每一笔增减"));
    connect(AcHistory, &QAction::triggered, this, &TFrmAncQUkcCargo::EvtAcHistoryOnExecute);
    // The cross-tab items follow the trace action and its divider in the toolbar.
    addCrossTabItems();

    PnlHis = new HistoryPanel(kHistoryCaption, QStringLiteral("期初结存"), true, this);
    PnlHis->setFixedWidth(kHistoryWidth);
    addResultSideWidget(PnlHis, Qt::Horizontal);
    PnlHis->hide();
    updateActions();
}

TFrmAncQUkcCargo::~TFrmAncQUkcCargo() = default;

void TFrmAncQUkcCargo::createConditions()
{
    QWidget *area = conditionArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(6, 5, 6, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);

    ConStock = newConditionList(QStringLiteral("ConStock"), def().stockList, kControlWidth, area);
    ConDateE =
        newConditionDate(QDate::currentDate(), QStringLiteral("ConDateE"), kControlWidth, area);
    // To the right edge of the date picker above.
    ConCargo = newArticleEdit(kControlWidth + kColumnGap + kLabelWidth + kControlWidth, area);

    grid->addWidget(newConditionLabel(def().stockList.label, kShortLabel, area), 0, 0);
    grid->addWidget(ConStock, 0, 1);
    grid->addWidget(newConditionLabel(QStringLiteral("截止日期："), kLabelWidth, area), 0, 3);
    grid->addWidget(ConDateE, 0, 4);
    grid->addWidget(newConditionLabel(def().articleLabel, kShortLabel, area), 1, 0);
    // The article box spans columns 1 to 4 at 180 + 20 + 65 + 180 = 445 pixels, so it ends under
    // the date picker.
    grid->addWidget(ConCargo, 1, 1, 1, 4, Qt::AlignLeft);
    grid->setColumnMinimumWidth(2, kColumnGap);
    grid->setColumnMinimumWidth(5, kColumnGap);

    ConCheck = new QGroupBox(QStringLiteral("审核"), area);
    ConCheck->setObjectName(QStringLiteral("ConCheck"));
    ConCheck->setFixedWidth(kCheckWidth);
    auto *checks = new QVBoxLayout(ConCheck);
    checks->setContentsMargins(6, 2, 2, 2);
    checks->setSpacing(2);
    m_checkGroup = addCheckedButtons(ConCheck, checks);
    // The check box spans both rows in column 6, after the gap in column 5, and column 7 absorbs
    // the spare width.
    grid->addWidget(ConCheck, 0, 6, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(7, 1);

    for (QObject *control :
         {static_cast<QObject *>(ConStock), static_cast<QObject *>(ConDateE),
          static_cast<QObject *>(ConCargo), static_cast<QObject *>(m_checkGroup)})
        watchCondition(control);
}

QRadioButton *TFrmAncQUkcCargo::checkedButton(int index) const
{
    return qobject_cast<QRadioButton *>(m_checkGroup->button(index));
}

QueryRequest TFrmAncQUkcCargo::request() const
{
    QueryRequest r;
    r.date = ConDateE->date();
    r.checked = checkedStateOf(m_checkGroup);
    // The first entry means every warehouse and leaves stock empty; the trace later passes that to
    // Refusal and ForRow as no single warehouse.
    r.stock = ConStock->currentIndex() > 0 ? ConStock->currentText() : QString();
    r.article = ConCargo->text();
    r.groups = checkedGroupFields();
    return r;
}

void TFrmAncQUkcCargo::runRequest(const QueryRequest &request)
{
    // A new result has no trace yet.
    PnlHis->hide();
    PnlHis->clearTrace();
    // The warehouse text is read now and kept only together with a successful result, so the
    // printout names the warehouse of the rows fetched.
    const QString placeText = ConStock->currentText();
    if (runAndShow([this, &request] { return runner().run(request); })) {
        m_shown = request;
        m_shownPlaceText = placeText;
    }
}

void TFrmAncQUkcCargo::DoQuery()
{
    runRequest(request());
}

void TFrmAncQUkcCargo::runCrossTab(const QString &pivotField)
{
    // A cross-tab is the current panels plus a pivot field, and it is recorded in m_shown just
    // like a plain query.
    QueryRequest r = request();
    r.pivot = pivotField;
    runRequest(r);
}

void TFrmAncQUkcCargo::EvtAcHistoryOnExecute()
{
    updateActions();
    // The action state is refreshed first, so a stale click does nothing once the panels differ
    // from the shown result or the result is empty.
    if (!AcHistory->isEnabled())
        return;
    // Refusal receives the result and whether a single warehouse was shown; any non-empty text
    // stops the trace with that message.
    const QString refusal = HistoryTrace::Refusal(def(), result(), !m_shown.stock.isEmpty());
    if (!refusal.isEmpty()) {
        MsgInfo(refusal, this);
        return;
    }
    // The dialog proposes thirty days before today; cancelling yields no date and ends here.
    const std::optional<QDate> since =
        AskDate(AcHistory->text(), QStringLiteral("请选择追溯的期初日期："),
                QDate::currentDate().addDays(-30), this);
    if (!since)
        return;
    DoTrace(*since);
}

bool TFrmAncQUkcCargo::DoTrace(const QDate &since)
{
    // The check is repeated here because DoTrace is public and can be reached without the action.
    const QString refusal = HistoryTrace::Refusal(def(), result(), !m_shown.stock.isEmpty());
    if (!refusal.isEmpty()) {
        MsgInfo(refusal, this);
        return false;
    }
    // Movements after the balance date are not in the row; an opening
    // balance taken after it would count them.
    if (since > m_shown.date) {
        MsgInfo(QStringLiteral("追溯的期初日期不能晚于截止日期 %1。")
                    .arg(m_shown.date.toString(QStringLiteral("yyyy-MM-dd"))),
                this);
        return false;
    }
    // The grid's current index is tried first, then the dataset's current row, and either one must
    // lie within the result's rows.
    int row = resultGrid()->currentIndex().row();
    if (row < 0)
        row = result().data().currentRow();
    if (row < 0 || row >= result().rowCount()) {
        MsgInfo(QStringLiteral("请先在查询结果中选中要追溯的行。"), this);
        return false;
    }
    // The shown warehouse goes with the row, so the trace covers the same place as the balance.
    TraceRequest r = HistoryTrace::ForRow(def(), result(), row, m_shown.stock);
    r.since = since;
    // The row counts movements up to the balance date, of all documents or
    // checked ones: the trace lists the same, so that the opening balance and
    // the movements add up to the row.
    r.until = m_shown.date;
    r.checked = m_shown.checked;
    // The wait cursor is restored on both paths; a StoreError shows its message and leaves the
    // panel hidden, as runRequest left it, or as it was before.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TraceResult trace = HistoryTrace(*session().book(), def()).run(r);
        QApplication::restoreOverrideCursor();
        PnlHis->showTrace(std::move(trace), m_shown.date);
        // Date, kind, number and quantity side by side; the rest scrolls.
        PnlHis->setFixedWidth(std::max(kHistoryWidth, PnlHis->fittingWidth(4)));
        PnlHis->show();
        return true;
    } catch (const StoreError &e) {
        QApplication::restoreOverrideCursor();
        MsgWarn(e.message(), this);
        return false;
    }
}

DataGrid *TFrmAncQUkcCargo::outputGrid() const
{
    return PnlHis->outputGrid(resultGrid());
}

void TFrmAncQUkcCargo::setDocumentOpener(DocumentOpener opener)
{
    PnlHis->setDocumentOpener(std::move(opener));
}

PrintMacros TFrmAncQUkcCargo::printMacros() const
{
    const QString balanceDate = m_shown.date.toString(QStringLiteral("yyyy-MM-dd"));
    // A printout of the result names the shown warehouse. A printout of the trace also puts the
    // object and the opening balance on one header line, eight spaces apart.
    if (outputGrid() != PnlHis->grid())
        return queryPrintMacros(def().caption, QStringLiteral("-无-"), balanceDate,
                                def().stockList.label, m_shownPlaceText, QString(), QString());
    // The object and the opening balance share the last header line.
    return queryPrintMacros(def().caption + kHistoryTitleSuffix,
                            QStringLiteral("从 %1 追溯").arg(PnlHis->openingDateText()),
                            balanceDate, def().stockList.label, m_shownPlaceText,
                            PnlHis->objectLabel()->text(),
                            PnlHis->objectText() + QStringLiteral("        ") +
                                PnlHis->balanceLabel()->text() + PnlHis->openingBalanceText());
}

void TFrmAncQUkcCargo::DoPrint()
{
    printGrid(outputGrid(), printMacros());
}

void TFrmAncQUkcCargo::DoExport()
{
    exportGrid(outputGrid());
    // After the export, focus returns to the article box.
    ConCargo->setFocus();
}

void TFrmAncQUkcCargo::updateOwnActions()
{
    if (!AcHistory)
        return; // still being built
    // Tracing needs a result whose conditions are still unchanged (canQry false), mayExecute(),
    // and at least one row.
    const bool current = hasResult() && !canQry() && mayExecute();
    AcHistory->setEnabled(current && result().rowCount() > 0);
}

// ---------------------------------------------------------------- the three windows

TFrmMDIqUCLKC::TFrmMDIqUCLKC(Session &session, QWidget *parent)
    : TFrmAncQUkcCargo(session, QueryWindowDefOf("TFrmMDIqUCLKC"), parent)
{
}

TFrmMDIqUCJKC::TFrmMDIqUCJKC(Session &session, QWidget *parent)
    : TFrmAncQUkcCargo(session, QueryWindowDefOf("TFrmMDIqUCJKC"), parent)
{
}

TFrmMDIqUCPKC::TFrmMDIqUCPKC(Session &session, QWidget *parent)
    : TFrmAncQUkcCargo(session, QueryWindowDefOf("TFrmMDIqUCPKC"), parent)
{
}

} // namespace qelvar
