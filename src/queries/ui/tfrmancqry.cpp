/*
 * Builds the common body of the query windows: a toolbar with query, print, export, help and tools
 * actions, a condition panel and a grouping panel that subclasses fill, and a result grid bound to
 * the current result's data set. Subclasses create their controls, pass them to watchCondition,
 * and implement DoQuery, which typically hands a query to runAndShow. runAndShow clears the old
 * rows, runs the query and passes the result to setResult, which swaps the data set under the
 * grid, rebuilds the columns and emits resultShown. updateActions derives every action's enabled
 * state from the result's rows, the session's rights and m_canQry. It runs on a 200 ms timer while
 * the window is shown, again before each action executes, and whenever the grid's view changes.
 * Printing turns the grid's visible columns, in screen order, into a GridPrintLayout headed by
 * macros filled into kQueryHeader.
 */
#include "queries/ui/tfrmancqry.h"

#include "documents/ui/printpreview.h"
#include "exchange/dataset.h"
#include "printing/gridprintlayout.h"
#include "printing/printfonts.h"
#include "printing/printmacros.h"
#include "queries/queryerror.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "session/session.h"
#include "session/ui/glyphicon.h"
#include "session/ui/guidepanel.h"
#include "session/ui/tfrmmain.h"
#include "store/appfolders.h"
#include "store/inifile.h"
#include "store/storeerror.h"
#include "widgets/actionkeys.h"
#include "widgets/datefield.h"
#include "widgets/exportgrid.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/resbitmap.h"
#include "widgets/tvkcheckbox.h"
#include "widgets/tvkdropbutton.h"
#include "widgets/tvkhelper.h"
#include "widgets/tvkqrygrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// Colour of the single-character glyphs on the query, print and export buttons.
const QColor kToolGlyph(40, 90, 150);
constexpr int kPanelTitleWidth = 70;
// Vertical pitch of the grouping rows; each box is drawn two pixels shorter, so neighbouring rows
// never touch.
constexpr int kGroupRowHeight = 22;
// Caps the drop-down height of every condition list made by newConditionList.
constexpr int kConditionListRows = 20;
constexpr int kIdleInterval = 200; // ms between two idle checks of the actions

// Query printout header: the title, the date range, then the two label and
// value pairs. Blank runs are part of the layout.
const QString kQueryHeader = QStringLiteral(
    "<html><body style=\"font-family:'宋体'\">"
    "<p align=\"center\" style=\"margin:0; white-space:pre\"><span "
    "style=\"font-size:18pt\">%[sheetTitle]</span></p>"
    "<p style=\"margin:0; white-space:pre; font-size:10pt\">开始日期：%[conDateB]        "
    "截止日期：%[conDateE]</p>"
    "<p style=\"margin:0; margin-bottom:4pt; white-space:pre; font-size:10pt\">"
    "%[LblStock]%[conStock]        %[LblTrader]%[conTrader]</p>"
    "</body></html>");

// A label printed through %[LblStock] or %[LblTrader] ends in exactly one
// "：", whatever the screen label carried; blanks inside it stay.
QString printLabel(const QString &label)
{
    // Trailing blanks, full-width colons and ASCII colons are stripped repeatedly from the end,
    // then exactly one full-width colon is added. For example, "仓库 : " loses ' ', ':' and ' ' and
    // becomes "仓库：", while an inner blank, as in "仓 库", is kept.
    QString text = label;
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar(0xFF1A) ||
                               text.back() == QLatin1Char(':')))
        text.chop(1);
    // A label that is empty, or made only of blanks, yields an empty string, so the header prints
    // no stray colon.
    if (text.trimmed().isEmpty())
        return {};
    return text + QChar(0xFF1A);
}

// An 11-pixel-wide holder carries a one-pixel grey line, inset 3 pixels at top and bottom. The max
// keeps the line at least one pixel high: a height of 6 would otherwise give 0.
QWidget *toolDivider(QWidget *parent, int height)
{
    auto *holder = new QWidget(parent);
    holder->setFixedSize(11, height);
    auto *line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("background-color: rgb(128,128,128); border: none;"));
    line->setGeometry(5, 3, 1, std::max(1, height - 6));
    return holder;
}

// Bold, top-left title of fixed width at the left edge of the condition and grouping panels.
QLabel *panelTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setFixedWidth(kPanelTitleWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(6, 6, 0, 0);
    return label;
}

} // namespace

TFrmAncQry::TFrmAncQry(Session &session, const QueryWindowDef &def, QWidget *parent)
    : QWidget(parent), m_session(session), m_def(def),
      m_pageFooter(QStringLiteral("    第 &[page] 页，共 &[pages] 页"))
{
    // Fails before any widget is built. The caller gets a StoreError instead of a window when the
    // session has no open book.
    if (!session.book())
        throw StoreError(QStringLiteral("没有打开账册。"));
    setObjectName(def.className.mid(1)); // FrmMDIqCLRK
    setWindowTitle(def.caption);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    setFont(f);
    // Reads the grouping boxes of the window's source: a book that cannot
    // give them cannot be queried either, and the window is not opened.
    m_runner = std::make_unique<QueryRunner>(*session.book(), def);

    // The order of the calls below matters. createActions must come before createToolBar, because
    // the buttons take the actions and the tools button takes PopupTools. BtnMainInfo exists only
    // after createToolBar, so SetLinkButton follows it. GrdMain, used by the tool lambdas, is
    // created by createPanels before any of those lambdas can fire.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createActions();
    MainInfo = new TVkHelper(this);
    MainInfo->setObjectName(QStringLiteral("MainInfo"));
    // This is the same ini file that AcInfoExecute writes its show-help flag to.
    MainInfo->UseLogFile = GetIndexIniFile();
    layout->addWidget(MainInfo);
    createToolBar(layout);
    MainInfo->SetLinkButton(BtnMainInfo);
    createPanels(layout);

    // The minimum comes from the definition when valid, otherwise 640×455. The first size is never
    // below 731×528 nor below that minimum: a minimum of 800×400 gives 800×528.
    const QSize minimum = def.minClientSize.isValid() ? def.minClientSize : QSize(640, 455);
    setMinimumSize(minimum);
    resize(std::max(731, minimum.width()), std::max(528, minimum.height()));

    // The timer is only created here. showEvent starts it and closeEvent stops it, so hidden
    // windows do no idle checks. The direct call gives the actions a consistent state before the
    // first show.
    m_idle = new QTimer(this);
    m_idle->setInterval(kIdleInterval);
    connect(m_idle, &QTimer::timeout, this, &TFrmAncQry::updateActions);
    updateActions();
}

TFrmAncQry::~TFrmAncQry()
{
    // The grid must let go of the result's rows before they go.
    if (GrdMain)
        GrdMain->setDataSet(nullptr);
}

// ---------------------------------------------------------------- creation

void TFrmAncQry::createActions()
{
    // Every action is parented to the window, which is what lets action() find it by object name.
    auto make = [this](QAction *&action, const char *name, const QString &caption,
                       const QIcon &icon) {
        action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
    };
    auto glyph = [](const char *text) { return GlyphIcon(QString::fromUtf8(text), kToolGlyph); };
    make(AcQuery, "AcQuery", QStringLiteral("查询"), glyph("查"));
    make(AcPrint, "AcPrint", QStringLiteral("打印"), glyph("印"));
    make(AcExport, "AcExport", QStringLiteral("导出"), glyph("出"));
    make(AcHelp, "AcHelp", QStringLiteral("帮助"), QIcon());
    make(AcInfo, "AcInfo", QString(), LoadResIcon(QStringLiteral("bmp_drop")));
    AcInfo->setToolTip(QStringLiteral("点此再次查看帮助"));
    make(AcToolSortA, "AcToolSortA", QStringLiteral("按选中列升序排列"),
         LoadResIcon(QStringLiteral("pop_sorta")));
    make(AcToolSortD, "AcToolSortD", QStringLiteral("按选中列降序排列"),
         LoadResIcon(QStringLiteral("pop_sortd")));
    make(AcToolFilterIn, "AcToolFilterIn", QStringLiteral("只留与选中格相同的行"),
         LoadResIcon(QStringLiteral("pop_filterin")));
    make(AcToolFilterEx, "AcToolFilterEx", QStringLiteral("剔除与选中格相同的行"),
         LoadResIcon(QStringLiteral("pop_filterex")));
    make(AcToolFilterUn, "AcToolFilterUn", QStringLiteral("取消筛选"),
         LoadResIcon(QStringLiteral("pop_filterun")));

    // WidgetWithChildrenShortcut makes F5 fire only while focus is inside this window, so several
    // open query windows do not compete for the key.
    SetActionKeys(AcQuery, {QKeySequence(Qt::Key_F5)});
    AcQuery->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(AcQuery);

    connect(AcQuery, &QAction::triggered, this, [this] {
        // The idle check may lag behind the last change; never run a query
        // the window would not offer now.
        updateActions();
        if (AcQuery->isEnabled())
            DoQuery();
    });
    // Print and export follow the query's pattern: refresh the enabling, then run only if the
    // action is still enabled.
    connect(AcPrint, &QAction::triggered, this, [this] {
        updateActions();
        if (AcPrint->isEnabled())
            DoPrint();
    });
    connect(AcExport, &QAction::triggered, this, [this] {
        updateActions();
        if (AcExport->isEnabled())
            DoExport();
    });
    // Help and the info button are never disabled by updateActions, so they run without a check.
    connect(AcHelp, &QAction::triggered, this, [this] { DoHelp(); });
    connect(AcInfo, &QAction::triggered, this, &TFrmAncQry::AcInfoExecute);
    // These lambdas call GrdMain directly; the constructor creates it in createPanels before the
    // window can be shown or the menu opened.
    connect(AcToolSortA, &QAction::triggered, this, [this] { GrdMain->sortAscending(); });
    connect(AcToolSortD, &QAction::triggered, this, [this] { GrdMain->sortDescending(); });
    connect(AcToolFilterIn, &QAction::triggered, this,
            [this] { GrdMain->filterBySelectedValue(); });
    connect(AcToolFilterEx, &QAction::triggered, this,
            [this] { GrdMain->filterExcludeSelectedValue(); });
    connect(AcToolFilterUn, &QAction::triggered, this, [this] { GrdMain->cancelFilter(); });

    // Holds the five grid tools. Subclasses append their own items through addToolsDivider and
    // addToolsAction, and addCrossTabItems appends the three cross tabs.
    PopupTools = new QMenu(this);
    PopupTools->setObjectName(QStringLiteral("PopupTools"));
    for (QAction *a : {AcToolSortA, AcToolSortD, AcToolFilterIn, AcToolFilterEx, AcToolFilterUn})
        PopupTools->addAction(a);
    // The enabling may be a moment behind; it is right when the menu opens.
    connect(PopupTools, &QMenu::aboutToShow, this, &TFrmAncQry::updateActions);
}

void TFrmAncQry::createToolBar(QVBoxLayout *layout)
{
    PnlMainBar = new QWidget(this);
    PnlMainBar->setObjectName(QStringLiteral("PnlMainBar"));
    auto *bar = new QHBoxLayout(PnlMainBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // A button's name is "Btn" plus the action name without its first two characters, so AcQuery
    // gives BtnQuery. NoFocus keeps keyboard focus in the conditions when a button is clicked.
    auto button = [this](QAction *action) {
        auto *b = new QToolButton(PnlMainBar);
        b->setObjectName(QStringLiteral("Btn") + action->objectName().mid(2));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setDefaultAction(action);
        return b;
    };
    for (QAction *a : {AcQuery, AcPrint, AcExport})
        bar->addWidget(button(a));
    // The query button's height sets the strip. Dividers, the tools button, the info button and
    // the bar itself all take it, so the strip lines up.
    const int stripHeight = bar->itemAt(0)->widget()->sizeHint().height();
    bar->addWidget(toolDivider(PnlMainBar, stripHeight));
    BtnMainTools = new TVkDropButton(PnlMainBar);
    BtnMainTools->setObjectName(QStringLiteral("BtnMainTools"));
    BtnMainTools->SetVkCaption(QStringLiteral("工具"));
    BtnMainTools->SetIconName(QStringLiteral("bmp_tools"));
    BtnMainTools->FPopupMM = PopupTools;
    // The tools button is 24 pixels wider than the query button, leaving room for its drop arrow.
    BtnMainTools->setFixedSize(bar->itemAt(0)->widget()->sizeHint().width() + 24, stripHeight);
    bar->addWidget(BtnMainTools);
    bar->addWidget(toolDivider(PnlMainBar, stripHeight));
    // Both buttons start hidden. BtnMainInfo is linked to MainInfo in the constructor, and
    // AcInfoExecute hides it again when the help is reopened.
    BtnMainHelp = button(AcHelp);
    BtnMainHelp->hide();
    bar->addWidget(BtnMainHelp);
    BtnMainInfo = button(AcInfo);
    BtnMainInfo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BtnMainInfo->setFixedSize(stripHeight + 1, stripHeight);
    BtnMainInfo->hide();
    bar->addWidget(BtnMainInfo);
    bar->addStretch(1);
    PnlMainBar->setFixedHeight(stripHeight);
    layout->addWidget(PnlMainBar);
}

void TFrmAncQry::createPanels(QVBoxLayout *layout)
{
    // Fills three out-parameters at once: the frame, its title, and the empty area right of the
    // title, which takes all spare width and which subclasses populate.
    auto panel = [this](QWidget *&holder, QLabel *&title, QWidget *&area, const QString &caption,
                        const char *name) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(1, 1, 1, 1);
        row->setSpacing(0);
        title = panelTitle(caption, frame);
        row->addWidget(title);
        area = new QWidget(frame);
        area->setObjectName(QLatin1String(name) + QStringLiteral("Area"));
        row->addWidget(area, 1);
        holder = frame;
    };
    panel(PnlCondition, LblConTitle, PnlConArea, QStringLiteral("查询条件"), "PnlCondition");
    panel(PnlGroup, LblGroupTitle, PnlGroupArea, QStringLiteral("分组项目"), "PnlGroup");
    // A fixed vertical policy lets every extra pixel of height go to the result panel, added with
    // stretch 1 below.
    PnlCondition->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PnlGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(PnlCondition);
    layout->addWidget(PnlGroup);

    PnlResult = new QWidget(this);
    PnlResult->setObjectName(QStringLiteral("PnlResult"));
    // The column holds a row. The row holds the grid and any side widgets placed beside it;
    // widgets placed below go into the column under the row.
    m_resultColumn = new QVBoxLayout(PnlResult);
    m_resultColumn->setContentsMargins(0, 0, 0, 0);
    m_resultColumn->setSpacing(0);
    m_resultRow = new QHBoxLayout;
    m_resultRow->setContentsMargins(0, 0, 0, 0);
    m_resultRow->setSpacing(0);
    m_resultColumn->addLayout(m_resultRow, 1);

    GrdMain = new TVkQryGrid(PnlResult);
    GrdMain->setObjectName(QStringLiteral("GrdMain"));
    GrdMain->setReadOnly(true);
    GrdMain->setFooterRowCount(1);
    // The grid is bound to m_result's data set from the start. setResult and clearResult unbind it
    // before replacing m_result and rebind it afterwards.
    GrdMain->setDataSet(&m_result.data());
    QHeaderView *titles = GrdMain->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setTextElideMode(Qt::ElideRight);
    GrdMain->setTextElideMode(Qt::ElideRight);
    m_resultRow->addWidget(GrdMain, 1);
    layout->addWidget(PnlResult, 1);
}

// A linear search over every QAction child, including those that subclasses parent to the window.
// It returns the first name match, or nullptr.
QAction *TFrmAncQry::action(const QString &name) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QAction *TFrmAncQry::addToolsDivider()
{
    return PopupTools->addSeparator();
}

// Reparenting makes the action findable through action() and ties its lifetime to the window.
void TFrmAncQry::addToolsAction(QAction *action)
{
    if (action->parent() != this)
        action->setParent(this);
    PopupTools->addAction(action);
}

QAction *TFrmAncQry::addToolsAction(const QString &name, const QString &caption, const QIcon &icon)
{
    auto *a = new QAction(icon, caption, this);
    a->setObjectName(name);
    PopupTools->addAction(a);
    return a;
}

// Opt-in: until this runs, the three AcCross pointers stay null. updateActions tests AcCrossSH
// before touching them, and crossTabAction then yields nullptr.
void TFrmAncQry::addCrossTabItems()
{
    addToolsDivider();
    AcCrossSH = addToolsAction(QStringLiteral("AcCrossSH"), QStringLiteral("按色号交叉统计"));
    AcCrossCM = addToolsAction(QStringLiteral("AcCrossCM"), QStringLiteral("按尺码交叉统计"));
    AcCrossXH = addToolsAction(QStringLiteral("AcCrossXH"), QStringLiteral("按型号交叉统计"));
    connect(AcCrossSH, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("shCode")); });
    connect(AcCrossCM, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("cmCode")); });
    connect(AcCrossXH, &QAction::triggered, this, [this] { DoCrossTab(QStringLiteral("xhCode")); });
}

// Any field other than shCode, cmCode or xhCode gives nullptr, which DoCrossTab treats as "do
// nothing".
QAction *TFrmAncQry::crossTabAction(const QString &pivotField) const
{
    if (pivotField == QLatin1String("shCode"))
        return AcCrossSH;
    if (pivotField == QLatin1String("cmCode"))
        return AcCrossCM;
    if (pivotField == QLatin1String("xhCode"))
        return AcCrossXH;
    return nullptr;
}

// The enabling is refreshed first because the idle check may lag. An unknown field or a disabled
// item runs nothing.
void TFrmAncQry::DoCrossTab(const QString &pivotField)
{
    QAction *item = crossTabAction(pivotField);
    updateActions();
    if (!item || !item->isEnabled())
        return;
    runCrossTab(pivotField);
}

// ---------------------------------------------------------------- conditions

QLabel *TFrmAncQry::newConditionLabel(const QString &text, int width, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(width);
    return label;
}

QDateEdit *TFrmAncQry::newConditionDate(const QDate &date, const QString &name, int width,
                                        QWidget *parent)
{
    auto *edit = new DateField(date, parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

// Index 0 is always AllItemsText(), and the real entries follow it. Callers therefore read index 0
// as "no restriction", and an empty list leaves only that entry.
QComboBox *TFrmAncQry::newConditionList(const QString &name, const QueryList &list, int width,
                                        QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->setFixedWidth(width);
    box->setMaxVisibleItems(kConditionListRows);
    box->addItem(AllItemsText());
    if (!list.isEmpty())
        box->addItems(runner().listItems(list));
    box->setCurrentIndex(0);
    return box;
}

QLineEdit *TFrmAncQry::newArticleEdit(int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("ConCargo"));
    edit->setFixedWidth(width);
    edit->setToolTip(m_def.articleHint());
    // The placeholder is the hint up to its first "。", with the "。" added back. For example,
    // "输入货号。可用通配符。" gives "输入货号。", and a hint without "。" is shown whole plus "。".
    edit->setPlaceholderText(m_def.articleHint().section(QChar(0x3002), 0, 0) + QChar(0x3002));
    return edit;
}

// Buttons take the ids 0, 1, 2… in the order of the definition's checked choices. When names are
// given, their count caps the buttons: 3 choices and 2 names give 2 buttons. Without names, the
// buttons are called ConCheck0, ConCheck1 and so on. The first button starts checked.
QButtonGroup *TFrmAncQry::addCheckedButtons(QWidget *box, QBoxLayout *layout,
                                            const QStringList &names)
{
    auto *group = new QButtonGroup(this);
    const QStringList choices = m_def.checkedChoices();
    for (int i = 0; i < choices.size() && (names.isEmpty() || i < names.size()); ++i) {
        auto *button = new QRadioButton(choices.at(i), box);
        button->setObjectName(names.isEmpty() ? QStringLiteral("ConCheck%1").arg(i) : names.at(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return group;
}

// Relies on the ids from addCheckedButtons: 1 is Checked and 2 is Unchecked. Id 0, and -1 when no
// button is checked, both mean All.
CheckedState TFrmAncQry::checkedStateOf(const QButtonGroup *group)
{
    switch (group->checkedId()) {
    case 1:
        return CheckedState::Checked;
    case 2:
        return CheckedState::Unchecked;
    default:
        return CheckedState::All;
    }
}

// The widget is reparented to the result panel. Horizontal places it right of the grid, in the
// grid's row; vertical places it under that row.
void TFrmAncQry::addResultSideWidget(QWidget *widget, Qt::Orientation orientation)
{
    widget->setParent(PnlResult);
    if (orientation == Qt::Horizontal)
        m_resultRow->addWidget(widget);
    else
        m_resultColumn->addWidget(widget);
}

// ---------------------------------------------------------------- rights

bool TFrmAncQry::mayExecute() const
{
    // A qryIndex outside 0..QueryWinCount-1 denies the right instead of indexing RightsQuery;
    // mayPrint and mayExport apply the same bound.
    const int i = m_def.qryIndex;
    return i >= 0 && i < QueryWinCount && m_session.rights.RightsQuery[size_t(i)][Rights::QueryExe];
}

bool TFrmAncQry::mayPrint() const
{
    const int i = m_def.qryIndex;
    return i >= 0 && i < QueryWinCount &&
           m_session.rights.RightsQuery[size_t(i)][Rights::QueryPrint];
}

bool TFrmAncQry::mayExport() const
{
    const int i = m_def.qryIndex;
    return i >= 0 && i < QueryWinCount &&
           m_session.rights.RightsQuery[size_t(i)][Rights::QueryExport];
}

// ---------------------------------------------------------------- grouping

QList<TVkCheckBox *> TFrmAncQry::buildGroupBoxes(int perRow, int step, int boxWidth, int left)
{
    // Previous boxes are deleted first, so the method may be called again; perRow is forced to at
    // least 1. Worked example, with 7 fields, perRow 3, step 90 and left 20: the fifth box (i=4)
    // sits at x=20+1*90=110 and y=4+1*22=26. That gives 3 rows, a height of 3*22+8=74 and a
    // minimum width of 20+3*90=290.
    qDeleteAll(m_groupBoxes);
    m_groupBoxes.clear();
    perRow = std::max(1, perRow);
    const std::vector<QueryField> &fields = m_runner->fields().groups();
    int i = 0;
    for (const QueryField &f : fields) {
        auto *box = new TVkCheckBox(f.caption, f.field, PnlGroupArea);
        box->setObjectName(QStringLiteral("Chk_") + f.field);
        box->setToolTip(f.caption);
        box->setGeometry(left + (i % perRow) * step, 4 + (i / perRow) * kGroupRowHeight, boxWidth,
                         kGroupRowHeight - 2);
        box->setChecked(false);
        box->show();
        // Ticking or unticking any grouping box marks the shown result as stale.
        connect(box, &QCheckBox::toggled, this, &TFrmAncQry::markStale);
        m_groupBoxes << box;
        ++i;
    }
    const int rows = (i + perRow - 1) / perRow;
    const int height = std::max(1, rows) * kGroupRowHeight + 8;
    // With fewer fields than perRow, only the occupied slots count toward the width. With no
    // fields, the height stays at one row (30) and the width at left.
    PnlGroupArea->setMinimumWidth(left + std::min(i, perRow) * step);
    PnlGroupArea->setFixedHeight(height);
    return m_groupBoxes;
}

QStringList TFrmAncQry::checkedGroupFields() const
{
    QStringList fields;
    for (const TVkCheckBox *box : m_groupBoxes)
        if (box->isChecked())
            fields << box->DBField();
    return fields;
}

TVkCheckBox *TFrmAncQry::groupBox(const QString &field) const
{
    // Field names are matched case-insensitively, and the first match wins.
    for (TVkCheckBox *box : m_groupBoxes)
        if (box->DBField().compare(field, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

// ---------------------------------------------------------------- result

bool TFrmAncQry::hasResult() const
{
    // A result counts only while its data set is open; printing, export and the grid tools all
    // hinge on this.
    return m_result.data().isOpen();
}

void TFrmAncQry::setResult(QueryResult &&result)
{
    // Unbinding before the move keeps the grid from holding rows that the assignment replaces.
    GrdMain->setDataSet(nullptr);
    m_result = std::move(result);
    GrdMain->setDataSet(&m_result.data());
    // Sorting and filtering in the grid change what the tools may do.
    connect(&m_result.data(), &DataSet::viewChanged, this, &TFrmAncQry::updateActions);
    applyResultColumns();
    // Once a result is shown, the query is not offered again until a watched condition changes or
    // a subclass calls setCanQry. Cross tabs, on the other hand, need this flag to be false.
    m_canQry = false;
    updateActions();
    // Emitted last, so listeners such as the progress window see the new columns already applied.
    Q_EMIT resultShown();
}

void TFrmAncQry::clearResult()
{
    // m_canQry is left as it is, so after a failed query the query action stays offered for
    // another try.
    GrdMain->setDataSet(nullptr);
    m_result = QueryResult();
    GrdMain->setDataSet(&m_result.data());
    GrdMain->setGridColumns({});
    updateActions();
}

// A width of zero or less falls back to QueryFields::kDefaultWidth. Sort markers are cleared
// because a fresh result arrives unsorted.
void TFrmAncQry::applyResultColumns()
{
    QList<GridColumn> columns;
    for (const QueryColumn &c : m_result.columns()) {
        GridColumn g{c.field};
        g.title = c.caption;
        g.width = c.width > 0 ? c.width : QueryFields::kDefaultWidth;
        g.displayFormat = c.format;
        g.footerSum = c.footerSum;
        g.footerFormat = c.footerFormat();
        g.readOnly = true;
        columns << g;
    }
    GrdMain->setGridColumns(columns);
    GrdMain->gridModel()->clearSortMarkers();
}

void TFrmAncQry::setCanQry(bool canQry)
{
    m_canQry = canQry;
    updateActions();
}

void TFrmAncQry::watchCondition(QObject *control)
{
    // The order of the tests matters little, since the types do not overlap; other objects are
    // ignored silently. An editable combo also marks the result stale on typed text, and a
    // QDateEdit is caught as a QDateTimeEdit.
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this, &TFrmAncQry::markStale);
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, &TFrmAncQry::markStale);
    } else if (auto *date = qobject_cast<QDateTimeEdit *>(control)) {
        connect(date, &QDateTimeEdit::dateTimeChanged, this, &TFrmAncQry::markStale);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::textChanged, this, &TFrmAncQry::markStale);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        connect(button, &QAbstractButton::toggled, this, &TFrmAncQry::markStale);
    } else if (auto *group = qobject_cast<QButtonGroup *>(control)) {
        connect(group, &QButtonGroup::idToggled, this, &TFrmAncQry::markStale);
    }
}

// The query needs m_canQry and the execute right. Print and export need at least one row plus
// their right. Sorting and the two filters need at least two rows. Cancelling a filter needs only
// an open result, since a filter may have left no rows.
void TFrmAncQry::updateActions()
{
    const bool open = hasResult();
    const int rows = open ? m_result.rowCount() : 0;
    AcQuery->setEnabled(m_canQry && mayExecute());
    AcPrint->setEnabled(open && rows > 0 && mayPrint());
    AcExport->setEnabled(open && rows > 0 && mayExport());
    for (QAction *a : {AcToolSortA, AcToolSortD, AcToolFilterIn, AcToolFilterEx})
        a->setEnabled(open && rows > 1);
    AcToolFilterUn->setEnabled(open);
    if (AcCrossSH) {
        // Cross tabs are offered only for an up-to-date result that has a column with the matching
        // caption. For example, a result with a "色号" column enables AcCrossSH until a condition
        // changes.
        const bool current = open && !m_canQry && mayExecute();
        AcCrossSH->setEnabled(current && m_result.columnOf(QStringLiteral("色号")) >= 0);
        AcCrossCM->setEnabled(current && m_result.columnOf(QStringLiteral("尺码")) >= 0);
        AcCrossXH->setEnabled(current && m_result.columnOf(QStringLiteral("型号")) >= 0);
    }
    // Runs after the common actions, so subclasses may override or extend their state.
    updateOwnActions();
}

// ---------------------------------------------------------------- running

bool TFrmAncQry::runAndShow(const std::function<QueryResult()> &query)
{
    // The previous result goes first: whatever happens, no stale rows stay
    // on screen under new conditions.
    clearResult();
    // The cursor is restored on both paths before any message, so a warning never appears under
    // the wait cursor. Only std::exception and its subclasses are caught here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QueryResult r = query();
        QApplication::restoreOverrideCursor();
        setResult(std::move(r));
        // The main window's guide panel is put away only after a query succeeds.
        hideGuidePanel();
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        reportQueryError(e);
        return false;
    }
}

void TFrmAncQry::reportQueryError(const std::exception &error)
{
    // Clears again in case it is called from outside runAndShow. A StoreError shows its own
    // message; any other exception shows its what() text, read as UTF-8.
    clearResult();
    if (const auto *storeError = dynamic_cast<const StoreError *>(&error))
        MsgWarn(storeError->message(), this);
    else
        MsgWarn(QString::fromUtf8(error.what()), this);
}

void TFrmAncQry::hideGuidePanel()
{
    // Does nothing unless the top-level window is a TFrmMain that has a guide panel.
    if (auto *main = qobject_cast<TFrmMain *>(window()))
        if (main->guidePanel())
            main->guidePanel()->hide();
}

// ---------------------------------------------------------------- output

PrintMacros TFrmAncQry::queryPrintMacros(const QString &title, const QString &dateB,
                                         const QString &dateE, const QString &lblStock,
                                         const QString &conStock, const QString &lblTrader,
                                         const QString &conTrader)
{
    // Fills the seven macros that kQueryHeader names, with both labels normalised by printLabel.
    PrintMacros m;
    m.set(QStringLiteral("sheetTitle"), title);
    m.set(QStringLiteral("conDateB"), dateB);
    m.set(QStringLiteral("conDateE"), dateE);
    m.set(QStringLiteral("LblStock"), printLabel(lblStock));
    m.set(QStringLiteral("conStock"), conStock);
    m.set(QStringLiteral("LblTrader"), printLabel(lblTrader));
    m.set(QStringLiteral("conTrader"), conTrader);
    return m;
}

GridPrintLayout TFrmAncQry::printLayout(DataGrid *grid, const PrintMacros &macros) const
{
    // Works on a copy, so the caller's macros, such as m_shownMacros, keep their labels as given.
    PrintMacros m = macros;
    // Whoever filled the labels, each ends in one "：".
    for (const char *name : {"LblStock", "LblTrader"}) {
        const QString key = QLatin1String(name);
        m.set(key, printLabel(m.value(key)));
    }

    GridModel *model = grid->gridModel();
    const QList<GridColumn> columns = grid->gridColumns();
    std::vector<PrintColumn> printed;
    std::vector<int> shown; // grid columns printed, in the order the grid shows them
    const QHeaderView *titles = grid->horizontalHeader();
    // Walks the header in visual order, so the printout follows columns the clerk has dragged.
    // Hidden columns and columns outside the column list are skipped. Numeric fields print
    // right-aligned, and each column keeps its grid width.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int c = titles->logicalIndex(visual);
        if (c < 0 || c >= columns.size() || !columns.at(c).visible)
            continue;
        const DataSet *set = grid->dataSet();
        const int field = model->fieldOf(c);
        const bool numeric = set && field >= 0 && set->field(field).isNumeric();
        printed.push_back(PrintColumn{model->columnTitle(c), columns.at(c).width,
                                      numeric ? Qt::AlignRight : Qt::AlignLeft});
        shown.push_back(c);
    }
    std::vector<QStringList> rows;
    const int rowCount = model->rowCount();
    rows.reserve(size_t(rowCount));
    // Cells come from the model's DisplayRole, so the printout carries the grid's formatted text.
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (int c : shown)
            cells << model->data(model->index(r, c), Qt::DisplayRole).toString();
        rows.push_back(cells);
    }
    QStringList footer;
    bool anyFooter = false;
    for (int c : shown) {
        const QString text = grid->footerRowCount() > 0 ? grid->footerText(c) : QString();
        anyFooter = anyFooter || !text.isEmpty();
        footer << text;
    }
    // "合计" fills the first footer cell only when some footer has text and the first is empty. For
    // example, footers "", "", "120" print as "合计", "", "120".
    if (anyFooter && !footer.isEmpty() && footer.first().isEmpty())
        footer.first() = QStringLiteral("合计");

    GridPrintLayout layout;
    layout.setColumns(std::move(printed));
    layout.setRows(std::move(rows));
    if (anyFooter)
        layout.setFooterRow(footer);
    layout.setTextBefore(m.applyToHtml(kQueryHeader));
    layout.setPageFooter(windowTitle() + m_pageFooter);
    layout.setFitToWidth(true);
    // The print fonts must be ensured before SongFont(10) is taken for the grid.
    EnsurePrintFonts();
    layout.setGridFont(SongFont(10));
    return layout;
}

void TFrmAncQry::printGrid(DataGrid *grid, const PrintMacros &macros)
{
    // Rights are checked before the result. Unlike export, printing also refuses an open result
    // with no rows.
    if (!mayPrint()) {
        MsgInfo(QStringLiteral("您没有打印%1的权限。").arg(windowTitle()), this);
        return;
    }
    if (!grid || !grid->dataSet() || !grid->dataSet()->isOpen() ||
        grid->gridModel()->rowCount() == 0) {
        MsgInfo(QStringLiteral("没有可打印的查询结果，请先查询。"), this);
        return;
    }
    const GridPrintLayout layout = printLayout(grid, macros);
    ShowPrintPreview(this, windowTitle(), [&layout](QPrinter &printer) { layout.print(printer); });
}

QString TFrmAncQry::exportGrid(DataGrid *grid)
{
    if (!mayExport()) {
        MsgInfo(QStringLiteral("您没有导出%1的权限。").arg(windowTitle()), this);
        return {};
    }
    if (!grid || !grid->dataSet() || !grid->dataSet()->isOpen()) {
        MsgInfo(QStringLiteral("没有可导出的查询结果，请先查询。"), this);
        return {};
    }
    // Returns whatever ExportGridToFile gives; both refusals above return an empty string.
    return ExportGridToFile(grid, true, this);
}

// ---------------------------------------------------------------- events

const QueryWindowDef &QueryWindowDefOf(const char *name)
{
    // An unknown name throws a QueryError instead of returning null, so subclass constructors
    // never receive a missing definition.
    const QueryWindowDef *def = FindQueryWindow(QLatin1String(name));
    if (!def)
        throw QueryError(QStringLiteral("没有名为 %1 的查询窗口。").arg(QLatin1String(name)));
    return *def;
}

QString TFrmAncQry::windowHelpText() const
{
    // The definition's own help comes first, then the general query help built from the same
    // definition.
    return m_def.helpText() + QLatin1Char('\n') + GeneralQueryHelp(m_def);
}

void TFrmAncQry::AcInfoExecute()
{
    // The help is shown even when saving the flag fails; the failure only produces a warning.
    BtnMainInfo->hide();
    MainInfo->show();
    try {
        IniWriteBool(GetIndexIniFile(), TVkHelper::settingSection(), windowTitle(), true);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

void TFrmAncQry::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restarted on every show, matching the stop in closeEvent.
    m_idle->start();
    if (m_shownOnce)
        return;
    // The help, the placement and the watch on the work area happen on the first show only.
    m_shownOnce = true;
    MainInfo->ShowHelp(windowHelpText(), false);
    placeInWorkArea();
    // Opening a window puts the main window's guide panel away, which widens
    // the work area once the main window's layout has run: centre again then,
    // once.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea()) {
        // The first resize of the work area within one second triggers one re-centring in
        // eventFilter. The timer removes the filter if no resize arrives.
        m_placingIn = sub->mdiArea();
        m_placingIn->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] {
            if (m_placingIn)
                m_placingIn->removeEventFilter(this);
            m_placingIn = nullptr;
        });
    }
    updateActions();
}

void TFrmAncQry::placeInWorkArea()
{
    // Opened in the main window: the default size, centred in the work area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || sub->isMaximized() || sub->isMinimized() || !sub->mdiArea())
        return;
    // The frame is the sub-window's size beyond the widget: its borders and title. Adding it makes
    // the client area, not the outer frame, get the default size.
    const QSize frame = sub->size() - size();
    const QSize wanted = QSize(std::max(731, minimumWidth()), std::max(528, minimumHeight())) +
                         (frame.isValid() ? frame : QSize());
    const QSize area = sub->mdiArea()->viewport()->size();
    // The size is capped by the viewport but never below the sub-window's minimum size hint. It is
    // then centred and clamped at 0: a 1000×600 area and a 745×560 window give move(127, 20).
    sub->resize(wanted.boundedTo(area).expandedTo(sub->minimumSizeHint()));
    sub->move(std::max(0, (area.width() - sub->width()) / 2),
              std::max(0, (area.height() - sub->height()) / 2));
}

bool TFrmAncQry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_placingIn && event->type() == QEvent::Resize) {
        // The filter is removed at once, so only one re-centring happens. The placing is queued
        // with a zero delay so it runs after the area's layout has settled.
        m_placingIn->removeEventFilter(this);
        m_placingIn = nullptr;
        QTimer::singleShot(0, this, &TFrmAncQry::placeInWorkArea);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmAncQry::closeEvent(QCloseEvent *event)
{
    // Stopped here so that a closed window does no more idle checks; showEvent restarts it.
    m_idle->stop();
    QWidget::closeEvent(event);
}

} // namespace qelvar
