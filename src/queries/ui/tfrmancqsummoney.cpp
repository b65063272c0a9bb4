/*
 * Builds the condition panel for the two money-document summary windows and runs their queries.
 * The constructor lays out the date range, the party list and the checked-state buttons, then the
 * grouping boxes, and then refreshes the actions. DoQuery reads the panels into a request and runs
 * it through the base class. Only when that run succeeds does it keep the header macros built from
 * the same panels. DoPrint prints with those kept macros, so anything typed after the query does
 * not reach the printout.
 */
#include "queries/ui/tfrmancqsummoney.h"

#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "widgets/tvkqrygrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace qelvar {

namespace {

// Pixel widths shared by the condition rows, so that each label and each control lines up in its
// column.
constexpr int kLabelWidth = 65;
constexpr int kControlWidth = 180;
constexpr int kColumnGap = 20;

} // namespace

TFrmAncQSumMoney::TFrmAncQSumMoney(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent)
{
    createConditions();
    buildGroupBoxes(def.boxesPerRow);
    // Actions are refreshed last, once both the conditions and the grouping boxes exist.
    updateActions();
}

TFrmAncQSumMoney::~TFrmAncQSumMoney() = default;

void TFrmAncQSumMoney::createConditions()
{
    QWidget *area = conditionArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(6, 5, 6, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);

    const QDate today = QDate::currentDate();
    // The range opens thirty days back: on 31 March it starts on 1 March and ends that day.
    ConDateB =
        newConditionDate(today.addDays(-30), QStringLiteral("ConDateB"), kControlWidth, area);
    ConDateE = newConditionDate(today, QStringLiteral("ConDateE"), kControlWidth, area);
    ConTrader =
        newConditionList(QStringLiteral("ConTrader"), def().traderList, kControlWidth, area);

    grid->addWidget(newConditionLabel(QStringLiteral("开始日期："), kLabelWidth, area), 0, 0);
    grid->addWidget(ConDateB, 0, 1);
    grid->addWidget(newConditionLabel(QStringLiteral("截止日期："), kLabelWidth, area), 0, 3);
    grid->addWidget(ConDateE, 0, 4);
    grid->addWidget(newConditionLabel(def().traderList.label, kLabelWidth, area), 1, 0);
    grid->addWidget(ConTrader, 1, 1);
    // Column 2 is an empty gap between the two label and control pairs; columns 3 and 4 hold the
    // end-date pair and, below it, the check box.
    grid->setColumnMinimumWidth(2, kColumnGap);

    // Beside the party list: every document, checked ones or unchecked ones.
    ConGroupCheck = new QGroupBox(area);
    ConGroupCheck->setObjectName(QStringLiteral("ConGroupCheck"));
    auto *checks = new QHBoxLayout(ConGroupCheck);
    checks->setContentsMargins(6, 0, 6, 0);
    checks->setSpacing(12);
    m_checkGroup = addCheckedButtons(ConGroupCheck, checks,
                                     {QStringLiteral("ConCheckAll"), QStringLiteral("ConCheckON"),
                                      QStringLiteral("ConCheckUn")});
    // The box takes the width of the end-date label and picker above it, and the height of the
    // party list beside it, so the second row stays even.
    ConGroupCheck->setFixedWidth(kLabelWidth + kControlWidth);
    ConGroupCheck->setFixedHeight(ConTrader->sizeHint().height());
    grid->addWidget(ConGroupCheck, 1, 3, 1, 2, Qt::AlignLeft);
    // Column 5 takes all spare width, which keeps the conditions packed at the left.
    grid->setColumnStretch(5, 1);

    for (QObject *control :
         {static_cast<QObject *>(ConDateB), static_cast<QObject *>(ConDateE),
          static_cast<QObject *>(ConTrader), static_cast<QObject *>(m_checkGroup)})
        watchCondition(control);
}

QRadioButton *TFrmAncQSumMoney::checkedButton(int index) const
{
    // Null when no button has that id, or when the button is not a QRadioButton.
    return qobject_cast<QRadioButton *>(m_checkGroup->button(index));
}

QueryRequest TFrmAncQSumMoney::request() const
{
    QueryRequest r;
    r.from = ConDateB->date();
    r.to = ConDateE->date();
    r.checked = checkedStateOf(m_checkGroup);
    // The first entry means no filter and leaves trader empty; any other entry sends its text.
    r.trader = ConTrader->currentIndex() > 0 ? ConTrader->currentText() : QString();
    r.groups = checkedGroupFields();
    return r;
}

PrintMacros TFrmAncQSumMoney::macrosFromPanels() const
{
    // Dates go out as yyyy-MM-dd, and the party text is taken as the list shows it, first entry
    // included.
    return queryPrintMacros(def().caption, ConDateB->date().toString(Qt::ISODate),
                            ConDateE->date().toString(Qt::ISODate), def().traderList.label,
                            ConTrader->currentText(), QString(), QString());
}

void TFrmAncQSumMoney::DoQuery()
{
    const QueryRequest r = request();
    // The printout names the conditions of the rows shown, not those typed
    // since.
    const PrintMacros macros = macrosFromPanels();
    // A failed run leaves m_shownMacros as it was, so the printout keeps the header of the rows
    // still on screen.
    if (runAndShow([this, &r] { return runner().run(r); }))
        m_shownMacros = macros;
}

void TFrmAncQSumMoney::DoPrint()
{
    // Before any successful query this prints with default-constructed macros.
    printGrid(resultGrid(), m_shownMacros);
}

void TFrmAncQSumMoney::DoExport()
{
    exportGrid(resultGrid());
    // After the export, focus returns to the start date.
    ConDateB->setFocus();
}

// ---------------------------------------------------------------- the two windows

TFrmMDIqHKSQ::TFrmMDIqHKSQ(Session &session, QWidget *parent)
    : TFrmAncQSumMoney(session, QueryWindowDefOf("TFrmMDIqHKSQ"), parent)
{
}

TFrmMDIqHKZF::TFrmMDIqHKZF(Session &session, QWidget *parent)
    : TFrmAncQSumMoney(session, QueryWindowDefOf("TFrmMDIqHKZF"), parent)
{
}

} // namespace qelvar
