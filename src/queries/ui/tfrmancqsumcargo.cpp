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

constexpr int kLabelWidth = 65;
constexpr int kControlWidth = 180;
constexpr int kColumnGap = 20;
constexpr int kCheckWidth = 75;
constexpr int kListRows = 20;

QLabel *conditionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(kLabelWidth);
    return label;
}

QDateEdit *dateEdit(const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setFixedWidth(kControlWidth);
    return edit;
}

} // namespace

TFrmAncQSumCargo::TFrmAncQSumCargo(Session &session, const QueryWindowDef &def, QWidget *parent)
    : TFrmAncQry(session, def, parent)
{
    createConditions();
    buildGroupBoxes(def.boxesPerRow);

    addToolsDivider();
    AcCrossSH = addToolsAction(QStringLiteral("AcCrossSH"), QStringLiteral("按色号交叉统计"));
    AcCrossCM = addToolsAction(QStringLiteral("AcCrossCM"), QStringLiteral("按尺码交叉统计"));
    AcCrossXH = addToolsAction(QStringLiteral("AcCrossXH"), QStringLiteral("按型号交叉统计"));
    connect(AcCrossSH, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("shCode")); });
    connect(AcCrossCM, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("cmCode")); });
    connect(AcCrossXH, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("xhCode")); });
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
    ConDateB = dateEdit(today.addDays(-30), area);
    ConDateB->setObjectName(QStringLiteral("ConDateB"));
    ConDateE = dateEdit(today, area);
    ConDateE->setObjectName(QStringLiteral("ConDateE"));

    auto combo = [area](const char *name) {
        auto *box = new QComboBox(area);
        box->setObjectName(QLatin1String(name));
        box->setEditable(false);
        box->setFixedWidth(kControlWidth);
        box->setMaxVisibleItems(kListRows);
        return box;
    };
    ConStock = combo("ConStock");
    ConTrader = combo("ConTrader");
    ConDdCode = combo("ConDdCode");
    ConYgCode = combo("ConYgCode");
    fillList(ConStock, def().stockList);
    fillList(ConTrader, def().traderList);
    fillList(ConDdCode, def().orderList);
    fillList(ConYgCode, def().personList);

    ConCargo = new QLineEdit(area);
    ConCargo->setObjectName(QStringLiteral("ConCargo"));
    ConCargo->setFixedWidth(kControlWidth * 2 + kColumnGap + kLabelWidth);
    ConCargo->setToolTip(def().articleHint());
    ConCargo->setPlaceholderText(def().articleHint().section(QChar(0x3002), 0, 0) + QChar(0x3002));

    // Columns: label, control, gap, label, control, gap, checked state.
    int row = 0;
    auto pair = [&](int column, const QString &label, QWidget *control) {
        grid->addWidget(conditionLabel(label, area), row, column);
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
    grid->addWidget(conditionLabel(def().articleLabel, area), row, 0);
    grid->addWidget(ConCargo, row, 1, 1, 4, Qt::AlignLeft);
    grid->setColumnMinimumWidth(2, kColumnGap);
    grid->setColumnMinimumWidth(5, kColumnGap);

    ConCheck = new QGroupBox(QStringLiteral("审核"), area);
    ConCheck->setObjectName(QStringLiteral("ConCheck"));
    ConCheck->setFixedWidth(kCheckWidth);
    auto *checks = new QVBoxLayout(ConCheck);
    checks->setContentsMargins(6, 2, 2, 2);
    checks->setSpacing(2);
    m_checkGroup = new QButtonGroup(this);
    const QStringList choices = def().checkedChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i), ConCheck);
        button->setObjectName(QStringLiteral("ConCheck%1").arg(i));
        m_checkGroup->addButton(button, i);
        checks->addWidget(button);
    }
    m_checkGroup->button(0)->setChecked(true);
    grid->addWidget(ConCheck, 0, 6, 4, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(7, 1);

    for (QObject *control :
         {static_cast<QObject *>(ConDateB), static_cast<QObject *>(ConDateE),
          static_cast<QObject *>(ConStock), static_cast<QObject *>(ConTrader),
          static_cast<QObject *>(ConDdCode), static_cast<QObject *>(ConYgCode),
          static_cast<QObject *>(ConCargo), static_cast<QObject *>(m_checkGroup)})
        watchCondition(control);
}

void TFrmAncQSumCargo::fillList(QComboBox *combo, const QueryList &list)
{
    combo->clear();
    combo->addItem(AllItemsText());
    if (!list.isEmpty())
        combo->addItems(runner().listItems(list));
    combo->setCurrentIndex(0);
}

QRadioButton *TFrmAncQSumCargo::checkedButton(int index) const
{
    return qobject_cast<QRadioButton *>(m_checkGroup->button(index));
}

QAction *TFrmAncQSumCargo::crossTabAction(const QString &pivotField) const
{
    if (pivotField == QLatin1String("shCode"))
        return AcCrossSH;
    if (pivotField == QLatin1String("cmCode"))
        return AcCrossCM;
    if (pivotField == QLatin1String("xhCode"))
        return AcCrossXH;
    return nullptr;
}

QueryRequest TFrmAncQSumCargo::request() const
{
    auto chosen = [](const QComboBox *combo) {
        return combo->currentIndex() > 0 ? combo->currentText() : QString();
    };
    QueryRequest r;
    r.from = ConDateB->date();
    r.to = ConDateE->date();
    switch (m_checkGroup->checkedId()) {
    case 1:
        r.checked = CheckedState::Checked;
        break;
    case 2:
        r.checked = CheckedState::Unchecked;
        break;
    default:
        r.checked = CheckedState::All;
        break;
    }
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
    if (runAndShow([this, &request] { return runner().run(request); }))
        m_shownMacros = macros;
}

void TFrmAncQSumCargo::DoQuery()
{
    runRequest(request());
}

void TFrmAncQSumCargo::DoCrossTab(const QString &pivotField)
{
    QAction *item = crossTabAction(pivotField);
    updateActions();
    if (!item || !item->isEnabled())
        return;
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
    ConCargo->setFocus();
}

void TFrmAncQSumCargo::updateOwnActions()
{
    if (!AcCrossSH)
        return; // still being built
    const bool current = hasResult() && !canQry() && mayExecute();
    AcCrossSH->setEnabled(current && result().columnOf(QStringLiteral("色号")) >= 0);
    AcCrossCM->setEnabled(current && result().columnOf(QStringLiteral("尺码")) >= 0);
    AcCrossXH->setEnabled(current && result().columnOf(QStringLiteral("型号")) >= 0);
}

// ---------------------------------------------------------------- the seven windows

TFrmMDIqCLRK::TFrmMDIqCLRK(Session &session, QWidget *parent)
    : TFrmAncQSumCargo(session, QueryWindowDefOf("TFrmMDIqCLRK"), parent)
{
}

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
