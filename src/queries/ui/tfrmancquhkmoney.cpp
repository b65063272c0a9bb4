/*
 * Builds the receivable and payable balance windows and traces one party's balance back in time.
 * The conditions are only a balance date and the checked state, and the grouping panel is hidden.
 * DoQuery runs the request and, on success, stores it in m_shown; DoTrace and printMacros read
 * m_shown rather than the live panels. The trace action opens the history dialog. DoTrace then
 * checks the date and the row, runs HistoryTrace over the session's book, fills the side panel and
 * widens the window to fit it. Print and export use outputGrid, where the panel chooses between
 * its own grid and the result grid.
 */
#include "queries/ui/tfrmancquhkmoney.h"

#include "documents/historycondition.h"
#include "documents/ui/tfrmmodhistorycon.h"
#include "exchange/dataset.h"
#include "printing/printmacros.h"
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
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <algorithm>

namespace qelvar {

namespace {

constexpr int kLabelWidth = 65;
constexpr int kControlWidth = 180;
constexpr int kColumnGap = 20;
// Fixed width of the 审核 box that sits beside the date.
constexpr int kCheckWidth = 150;
// The history panel is as wide as its columns and this much more (the row
// numbers, the amount and the margins); the window keeps this much beside it.
constexpr int kPanelExtra = 120;
constexpr int kWindowExtra = 220;

// Used for the action caption and the panel title; the suffix is added to the window caption when
// the trace is printed.
const QString kHistoryCaption = QStringLiteral("追溯");
const QString kHistoryTitleSuffix = QStringLiteral("（追溯明细）");

} // namespace

TFrmAncQUhkMoney::TFrmAncQUhkMoney(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent)
{
    createConditions();
    // A balance per party: nothing to group by.
    groupPanel()->hide();

    addToolsDivider();
    AcHistory = addToolsAction(QStringLiteral("AcHistory"), kHistoryCaption,
                               GlyphIcon(QStringLiteral("溯"), QColor(150, 100, 40)));
    AcHistory->setToolTip(QStringLiteral("追溯选中往来单位的期初余额和此后的每一笔业务"));
    connect(AcHistory, &QAction::triggered, this, &TFrmAncQUhkMoney::EvtAcHistoryOnExecute);

    PnlHis = new HistoryPanel(kHistoryCaption, QStringLiteral("期初余额"), false, this);
    // The panel starts 300 pixels wide and hidden; DoTrace resizes it and shows it only after a
    // trace succeeds.
    PnlHis->setFixedWidth(300);
    addResultSideWidget(PnlHis, Qt::Horizontal);
    PnlHis->hide();
    // "查询" is always offered here.
    setCanQry(true);
}

TFrmAncQUhkMoney::~TFrmAncQUhkMoney() = default;

void TFrmAncQUhkMoney::createConditions()
{
    QWidget *area = conditionArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(6, 5, 6, 5);
    grid->setHorizontalSpacing(0);

    // Only an end date is needed, since a balance has no start.
    ConDateE =
        newConditionDate(QDate::currentDate(), QStringLiteral("ConDateE"), kControlWidth, area);
    grid->addWidget(newConditionLabel(QStringLiteral("截止日期："), kLabelWidth, area), 0, 0);
    grid->addWidget(ConDateE, 0, 1);
    grid->setColumnMinimumWidth(2, kColumnGap);

    ConCheck = new QGroupBox(QStringLiteral("审核"), area);
    ConCheck->setObjectName(QStringLiteral("ConCheck"));
    ConCheck->setFixedWidth(kCheckWidth);
    auto *checks = new QHBoxLayout(ConCheck);
    checks->setContentsMargins(6, 2, 2, 2);
    m_checkGroup = addCheckedButtons(ConCheck, checks);
    grid->addWidget(ConCheck, 0, 3, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnStretch(4, 1);

    watchCondition(ConDateE);
    watchCondition(m_checkGroup);
}

QRadioButton *TFrmAncQUhkMoney::checkedButton(int index) const
{
    return qobject_cast<QRadioButton *>(m_checkGroup->button(index));
}

QueryRequest TFrmAncQUhkMoney::request() const
{
    QueryRequest r;
    r.date = ConDateE->date();
    r.checked = checkedStateOf(m_checkGroup);
    return r;
}

void TFrmAncQUhkMoney::DoQuery()
{
    // Any earlier trace belongs to the old result, so it is hidden and cleared before the run,
    // even if the run then fails.
    PnlHis->hide();
    PnlHis->clearTrace();
    const QueryRequest r = request();
    // m_shown is replaced only on success, which keeps the trace tied to the rows on screen.
    if (runAndShow([this, &r] { return runner().run(r); }))
        m_shown = r;
    // Called after every run, whatever its outcome, just as in the constructor.
    setCanQry(true);
}

void TFrmAncQUhkMoney::EvtAcHistoryOnExecute()
{
    // The action state is refreshed first, so a click that arrives once tracing is no longer
    // allowed does nothing.
    updateActions();
    if (!AcHistory->isEnabled())
        return;
    TFrmModHistoryCon dialog(this);
    dialog.setCargo(def().cargoCaption, def().cargoField);
    // Cancelling the dialog ends here without a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    DoTrace(dialog.condition());
}

bool TFrmAncQUhkMoney::DoTrace(const HistoryCondition &condition)
{
    const QDate since = condition.openingDate();
    // The check is strictly later: with a balance date of 31 March, an opening date of 31 March
    // passes and 1 April is refused.
    if (since > m_shown.date) {
        MsgInfo(QStringLiteral("追溯的期初日期不能晚于截止日期 %1。")
                    .arg(m_shown.date.toString(QStringLiteral("yyyy-MM-dd"))),
                this);
        return false;
    }
    // The grid's current index is tried first; if it gives -1, the dataset's current row is used
    // instead, and either one must lie within the result's rows.
    int row = resultGrid()->currentIndex().row();
    if (row < 0)
        row = result().data().currentRow();
    if (row < 0 || row >= result().rowCount()) {
        MsgInfo(QStringLiteral("请先在查询结果中选中要追溯的行。"), this);
        return false;
    }
    TraceRequest r = HistoryTrace::ForRow(def(), result(), row);
    // A row whose party is blank or only spaces cannot be traced; the message names that field by
    // its caption.
    if (r.place.trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("选中的行没有%1，无法追溯。").arg(def().placeCaption), this);
        return false;
    }
    r.since = since;
    // The balance counts amounts up to its date, of all documents or checked
    // ones: the trace lists the same, so that the opening balance and the
    // amounts add up to the row.
    r.until = m_shown.date;
    r.checked = m_shown.checked;
    QHash<QString, HistoryColumnLook> looks;
    // Each column checked in the dialog adds its field to the trace, its caption and width to the
    // looks, and its width to the panel. With columns of 80 and 100, panelWidth becomes 120 + 80 +
    // 100 = 300.
    int panelWidth = kPanelExtra;
    for (const HistoryBox *box : condition.checkedBoxes()) {
        r.fields << box->field;
        looks.insert(box->field, HistoryColumnLook{box->caption, box->width});
        panelWidth += box->width;
    }

    // The wait cursor is restored on both paths. A StoreError reports its message and returns
    // false before anything is resized or shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TraceResult trace = HistoryTrace(*session().book(), def()).run(r);
        QApplication::restoreOverrideCursor();
        PnlHis->showTrace(std::move(trace), m_shown.date, looks);
    } catch (const StoreError &e) {
        QApplication::restoreOverrideCursor();
        MsgWarn(e.message(), this);
        return false;
    }
    // Every column side by side, however wide the platform's scroll bar.
    panelWidth = std::max(panelWidth, PnlHis->fittingWidth());
    PnlHis->setFixedWidth(panelWidth);
    // The window needs the panel plus kWindowExtra, so a 300-pixel panel asks for 520. A
    // non-maximized MDI sub-window grows by the shortfall, a window without one is resized
    // directly, and a maximized sub-window is left as it is.
    const int wanted = panelWidth + kWindowExtra;
    if (width() < wanted) {
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (sub && !sub->isMaximized())
            sub->resize(sub->width() + wanted - width(), sub->height());
        else if (!sub)
            resize(wanted, height());
    }
    PnlHis->show();
    return true;
}

DataGrid *TFrmAncQUhkMoney::outputGrid() const
{
    // The panel decides between its own grid and resultGrid().
    return PnlHis->outputGrid(resultGrid());
}

void TFrmAncQUhkMoney::setDocumentOpener(DocumentOpener opener)
{
    PnlHis->setDocumentOpener(std::move(opener));
}

PrintMacros TFrmAncQUhkMoney::printMacros() const
{
    const QString balanceDate = m_shown.date.toString(QStringLiteral("yyyy-MM-dd"));
    // A printout of the result shows -无- as the start and the balance date as the end. A printout
    // of the trace adds the suffix to the title, and adds the opening date, the party and the
    // opening balance.
    if (outputGrid() != PnlHis->grid())
        return queryPrintMacros(def().caption, QStringLiteral("-无-"), balanceDate, QString(),
                                QString(), QString(), QString());
    return queryPrintMacros(def().caption + kHistoryTitleSuffix,
                            QStringLiteral("从 %1 追溯").arg(PnlHis->openingDateText()),
                            balanceDate, PnlHis->objectLabel()->text(), PnlHis->objectText(),
                            PnlHis->balanceLabel()->text(), PnlHis->openingBalanceText());
}

void TFrmAncQUhkMoney::DoPrint()
{
    printGrid(outputGrid(), printMacros());
}

void TFrmAncQUhkMoney::DoExport()
{
    exportGrid(outputGrid());
    // After the export, focus returns to the balance date.
    ConDateE->setFocus();
}

void TFrmAncQUhkMoney::updateOwnActions()
{
    if (!AcHistory)
        return; // still being built
    // Tracing needs a shown result with at least one row and mayExecute(); canQry is not
    // consulted, because this window keeps it true.
    AcHistory->setEnabled(hasResult() && result().rowCount() > 0 && mayExecute());
}

// ---------------------------------------------------------------- the two windows

TFrmMDIqUYSHK::TFrmMDIqUYSHK(Session &session, QWidget *parent)
    : TFrmAncQUhkMoney(session, QueryWindowDefOf("TFrmMDIqUYSHK"), parent)
{
}

TFrmMDIqUYFHK::TFrmMDIqUYFHK(Session &session, QWidget *parent)
    : TFrmAncQUhkMoney(session, QueryWindowDefOf("TFrmMDIqUYFHK"), parent)
{
}

} // namespace qelvar
