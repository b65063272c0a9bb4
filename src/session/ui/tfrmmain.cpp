/*
 * Runs the main window: menus and a left guide panel built from the kActions table, an MDI area
 * for child windows, a status bar and a clickable hint strip. An action is enabled only when it
 * has an entry in m_openers (given here for built-in commands, or by setWindowOpener) and
 * actionAllowed approves it against the session's rights. This is rechecked whenever rights load,
 * the session closes or an opener is added. OpenForm reuses or adds child windows and hides the
 * guide panel; the panel returns when the last child closes or the mouse reaches the snap strip.
 */
#include "session/ui/tfrmmain.h"

#include "session/bookmaintenance.h"
#include "session/dateformat.h"
#include "session/session.h"
#include "session/sysparams.h"
#include "session/ui/applicationsetup.h"
#include "session/ui/autobackupstatus.h"
#include "session/ui/glyphicon.h"
#include "session/ui/guidepanel.h"
#include "session/ui/tfrmhelpabout.h"
#include "session/ui/tfrmhelphowuse.h"
#include "session/ui/tfrmmoddbpass.h"
#include "session/ui/tfrmsetclassdef.h"
#include "session/ui/tfrmsetpassword.h"
#include "session/ui/tfrmsetuserrights.h"
#include "session/ui/windowmenu.h"
#include "store/appfolders.h"
#include "store/backuprunner.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/errlog.h"
#include "store/helpers.h"
#include "store/inifile.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace qelvar {

namespace {

// When an action may be used during a session.
enum class Rule { Always, Session, Super, InfoRead, SheetRead, QueryExe, JJB, GZB };

// One row of the action table. The name is the key for action(), findDef and m_openers; the rule
// and row decide when the action is enabled.
struct ActionDef {
    const char *name;
    const char *caption;
    Rule rule;
    // Index into the rights table that `rule` picks; the table rows use 0 for Always, Session and
    // Super, which read no table.
    int row;   // row of the rights table the rule reads
    char kind; // icon colour: F file, S settings, R register, D document, Q query, H help
};

// The menu table: every action with its caption and when it is enabled.
const std::array<ActionDef, 46> kActions = {{
    {"AcFileLogin", "登录向导(&Z)...", Rule::Always, 0, 'F'},
    {"AcFileInfo", "文件信息(&Y)", Rule::Super, 0, 'F'},
    {"AcFileSave", "整理另存备份(&X)", Rule::Super, 0, 'F'},
    {"AcFileExit", "退出(&W)", Rule::Always, 0, 'F'},
    {"AcSetPassword", "更换登录密码(&Z)", Rule::Session, 0, 'S'},
    {"AcSetUserRight", "用户与权限(&Y)", Rule::Session, 0, 'S'},
    {"AcSetCLclassDef", "材料分类(&X)", Rule::Super, 0, 'S'},
    {"AcSetCPclassDef", "产品分类(&W)", Rule::Super, 0, 'S'},
    {"AcSetComName", "公司名称(&V)", Rule::Super, 0, 'S'},
    {"AcRegCK", "仓库(&Z)", Rule::InfoRead, InfoCK, 'R'},
    {"AcRegYG", "员工(&Y)", Rule::InfoRead, InfoYG, 'R'},
    {"AcRegCS", "厂商(&X)", Rule::InfoRead, InfoCS, 'R'},
    {"AcRegKH", "客户(&W)", Rule::InfoRead, InfoKH, 'R'},
    {"AcRegCL", "材料(&V)", Rule::InfoRead, InfoCL, 'R'},
    {"AcRegCP", "产品(&U)", Rule::InfoRead, InfoCP, 'R'},
    {"AcRegDD", "订单(&T)", Rule::InfoRead, InfoDD, 'R'},
    {"AcRegProcess", "计件工序(&S)", Rule::JJB, Rights::JJBProcess, 'R'},
    {"AcDatCLRK", "材料入库单(&Z)", Rule::SheetRead, SheetCLRK, 'D'},
    {"AcDatCLDB", "材料调拨单(&Y)", Rule::SheetRead, SheetCLDB, 'D'},
    {"AcDatCLTC", "材料投产单(&X)", Rule::SheetRead, SheetCLTC, 'D'},
    {"AcDatCPTC", "产品投产单(&W)", Rule::SheetRead, SheetCPTC, 'D'},
    {"AcDatCPRK", "产品入库单(&V)", Rule::SheetRead, SheetCPRK, 'D'},
    {"AcDatCPDB", "产品调拨单(&U)", Rule::SheetRead, SheetCPDB, 'D'},
    {"AcDatCPJH", "产品交货单(&T)", Rule::SheetRead, SheetCPJH, 'D'},
    {"AcDatHKZF", "付款单(&S)", Rule::SheetRead, SheetHKZF, 'D'},
    {"AcDatHKSQ", "收款单(&R)", Rule::SheetRead, SheetHKSQ, 'D'},
    {"AcDatJJB", "计件表(&Q)", Rule::JJB, Rights::JJBOpen, 'D'},
    {"AcDatGZB", "工资表(&P)", Rule::GZB, Rights::GZBOpen, 'D'},
    {"AcQryCLRK", "材料入库统计(&Z)", Rule::QueryExe, QueryCLRK, 'Q'},
    {"AcQryCLDB", "材料调拨统计(&Y)", Rule::QueryExe, QueryCLDB, 'Q'},
    {"AcQryCLTC", "材料投产统计(&X)", Rule::QueryExe, QueryCLTC, 'Q'},
    {"AcQryUCLKC", "材料库存统计(&W)", Rule::QueryExe, QueryUCLKC, 'Q'},
    {"AcQryPOproCL", "材料进度(&V)", Rule::QueryExe, QueryPOproCL, 'Q'},
    {"AcQryCPTC", "产品投产统计(&U)", Rule::QueryExe, QueryCPTC, 'Q'},
    {"AcQryCPRK", "产品入库统计(&T)", Rule::QueryExe, QueryCPRK, 'Q'},
    {"AcQryCPDB", "产品调拨统计(&S)", Rule::QueryExe, QueryCPDB, 'Q'},
    {"AcQryCPJH", "产品交货统计(&R)", Rule::QueryExe, QueryCPJH, 'Q'},
    {"AcQryUCJKC", "车间半成品统计(&Q)", Rule::QueryExe, QueryUCJKC, 'Q'},
    {"AcQryUCPKC", "产品库存统计(&P)", Rule::QueryExe, QueryUCPKC, 'Q'},
    {"AcQryPOproCP", "产品进度(&O)", Rule::QueryExe, QueryPOproCP, 'Q'},
    {"AcQryHKZF", "付款统计(&N)", Rule::QueryExe, QueryHKZF, 'Q'},
    {"AcQryUYFHK", "应付款统计(&M)", Rule::QueryExe, QueryUYFHK, 'Q'},
    {"AcQryHKSQ", "收款统计(&L)", Rule::QueryExe, QueryHKSQ, 'Q'},
    {"AcQryUYSHK", "应收款统计(&K)", Rule::QueryExe, QueryUYSHK, 'Q'},
    {"AcHelpQuick", "如何使用(&Z)", Rule::Always, 0, 'H'},
    {"AcHelpAbout", "关于软件(&X)", Rule::Always, 0, 'H'},
}};

// One top-level menu: its title and the action names under it, in order.
struct MenuDef {
    const char *title;
    std::vector<const char *> items; // "-" is a separator
};

// Every item other than "-" is looked up with action(), which gives nullptr for a name not in
// kActions. The last menu must stay 帮助, because the Window menu is inserted before the menu bar's
// last entry.
const std::array<MenuDef, 6> kMenus = {{
    {"账册(&F)", {"AcFileLogin", "-", "AcFileInfo", "AcFileSave", "-", "AcFileExit"}},
    {"设置(&S)",
     {"AcSetPassword", "AcSetUserRight", "-", "AcSetCLclassDef", "AcSetCPclassDef",
      "AcSetComName"}},
    {"登记(&R)",
     {"AcRegCK", "AcRegYG", "AcRegCS", "AcRegKH", "-", "AcRegCL", "AcRegCP", "AcRegDD", "-",
      "AcRegProcess"}},
    {"单据(&D)",
     {"AcDatCLRK", "AcDatCLDB", "AcDatCLTC", "-", "AcDatCPTC", "AcDatCPRK", "AcDatCPDB",
      "AcDatCPJH", "-", "AcDatHKZF", "AcDatHKSQ", "-", "AcDatJJB", "AcDatGZB"}},
    {"查询(&Q)",
     {"AcQryCLRK", "AcQryCLDB", "AcQryCLTC", "AcQryUCLKC", "AcQryPOproCL", "-", "AcQryCPTC",
      "AcQryCPRK", "AcQryCPDB", "AcQryCPJH", "AcQryUCJKC", "AcQryUCPKC", "AcQryPOproCP", "-",
      "AcQryHKZF", "AcQryUYFHK", "AcQryHKSQ", "AcQryUYSHK"}},
    {"帮助(&H)", {"AcHelpQuick", "AcHelpAbout"}},
}};

// Actions usable without a session carry this tag.
constexpr int kSessionFreeTag = 9;

// Linear scan of the table. An unknown name gives nullptr, and actionAllowed treats that as not
// allowed.
const ActionDef *findDef(const QString &name)
{
    for (const ActionDef &d : kActions)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// Colour per icon kind; 'H' and any letter not listed fall to the default teal.
QColor kindColour(char kind)
{
    switch (kind) {
    case 'F':
        return QColor(70, 110, 160);
    case 'S':
        return QColor(130, 90, 160);
    case 'R':
        return QColor(40, 130, 190);
    case 'D':
        return QColor(60, 150, 80);
    case 'Q':
        return QColor(210, 120, 40);
    default:
        return QColor(40, 150, 150);
    }
}

// The character an action's icon shows: what tells the material and product
// windows apart ("材料入库单" -> 入), else the first one.
QString iconGlyph(const QString &caption)
{
    // Gets the already-stripped caption. For example, "产品交货单" gives 交, "仓库" gives 仓, and bare "材料"
    // (size 2) fails the length test and gives 材.
    if ((caption.startsWith(QStringLiteral("材料")) ||
         caption.startsWith(QStringLiteral("产品"))) &&
        caption.size() > 2)
        return caption.mid(2, 1);
    return caption.left(1);
}

// "材料入库单(&Z)" -> "材料入库单"; "登录向导(&Z)..." -> "登录向导...".
QString withoutAccelerator(const QString &caption)
{
    // Static so the pattern is compiled once. It removes every parenthesised
    // ampersand-plus-one-character, wherever it stands, which keeps the trailing "..." of the
    // login caption.
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)"));
    QString text = caption;
    text.remove(accel);
    return text;
}

// Shown in the book and user value panels whenever no session is open; the company panel is
// blanked instead.
const QString kNoBookText = QStringLiteral("（未打开账册）");
const QString kNoUserText = QStringLiteral("（未登录）");

} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent), m_session(new Session(this))
{
    setObjectName(QStringLiteral("TFrmMain"));
    setWindowTitle(QStringLiteral("Qelvar服装生产管理系统"));
    // Child windows and dialogs take their icon from here.
    setWindowIcon(ProgramIcon());
    setMinimumSize(640, 480);
    setFont(QFont(QStringLiteral("宋体"), 9));
    move(0, 0);
    // Fills the available area of the primary screen from the top-left corner; with no primary
    // screen the window keeps its default size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());

    // The machine-wide settings say which build last ran here; the folders
    // must exist before the first book is created or compacted.
    try {
        // Failures here are only logged, so a read-only or missing settings location never stops
        // startup.
        EnsureAppFolders();
        IniWriteInteger(GetIndexIniFile(), QStringLiteral("Version"), QStringLiteral("BuildNo"),
                        kBuildNumber);
    } catch (const StoreError &e) {
        WriteErrLog(e.message());
    }

    // Actions must exist before the menus and the guide panel, which both fetch them by name.
    createActions();
    createMenus();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_hint = new QLabel(central);
    m_hint->setObjectName(QStringLiteral("LblHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setAutoFillBackground(true);
    QPalette hintPalette = m_hint->palette();
    hintPalette.setColor(QPalette::Window, QColor(255, 255, 196));
    m_hint->setPalette(hintPalette);
    m_hint->setFixedHeight(16);
    m_hint->setCursor(Qt::PointingHandCursor);
    m_hint->setToolTip(QStringLiteral("单击关闭提示"));
    // Lets a click on the strip hide it; see eventFilter.
    m_hint->installEventFilter(this);
    m_hint->hide();
    column->addWidget(m_hint);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Needs the actions created above. Added first so the panel sits left of the snap strip and
    // the MDI area.
    createGuidePanel();
    row->addWidget(m_guide);
    m_snap = new QLabel(central);
    m_snap->setObjectName(QStringLiteral("LblSnap"));
    // A 6-pixel strip; the mouse entering it shows the guide panel again (eventFilter), and the
    // idle timer measures against its right edge.
    m_snap->setFixedWidth(6);
    m_snap->setAutoFillBackground(true);
    m_snap->setToolTip(QStringLiteral("指向这里显示导航栏"));
    m_snap->installEventFilter(this);
    row->addWidget(m_snap);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiClient"));
    m_mdi->setBackground(QColor(136, 136, 136));
    // Stretch 1 gives the MDI area all width left over after the panel and the strip.
    row->addWidget(m_mdi, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);
    // Between the working menus and 帮助, as in other programs with child
    // windows.
    m_windowMenu = new WindowMenu(m_mdi, this);
    // Inserted before the menu bar's last action, which is 帮助 since kMenus ends with it.
    menuBar()->insertMenu(menuBar()->actions().constLast(), m_windowMenu);
    createStatusBar();
    m_backups = new BackupRunner(GetBakPath(), GetIndexIniFile(), this);
    // AutoBackupStatus keeps references to the session and the runner; both are children of this
    // window.
    m_backupStatus = new AutoBackupStatus(*m_session, *m_backups, statusBar(), this);

    m_wizard = new TFrmModDBPass(*m_session, this);
    // Too many failed login attempts are passed on as a request to end the program.
    connect(m_wizard, &TFrmModDBPass::tooManyAttempts, this, &TFrmMain::terminateRequested);

    connect(m_session, &Session::sysParamsLoaded, this, &TFrmMain::showSessionStatus);
    connect(m_session, &Session::userRightsLoaded, this, &TFrmMain::applyActionRights);
    // After a close no session is open, so only Always actions stay enabled and the status panels
    // go back to placeholders.
    connect(m_session, &Session::closed, this, [this] {
        applyActionRights();
        showStatusPlaceholders();
    });

    m_idle = new QTimer(this);
    // Every 200 ms, EvtApplicationOnIdle clears stray wait cursors and may hide the guide panel.
    m_idle->setInterval(200);
    connect(m_idle, &QTimer::timeout, this, &TFrmMain::EvtApplicationOnIdle);
    m_idle->start();
    // Keeps this session counted in the book's registry of open sessions.
    m_heartbeat = new QTimer(this);
    // Every 30 s. With no book open the tick does nothing.
    m_heartbeat->setInterval(30000);
    connect(m_heartbeat, &QTimer::timeout, this, [this] {
        if (Book *book = m_session->book()) {
            try {
                book->heartbeat();
            } catch (const StoreError &) {
                // A busy book misses one beat; the next one counts.
            }
        }
    });
    m_heartbeat->start();

    // Starting state: first section expanded, actions set as for no session, status placeholders
    // shown.
    DoExpandGuideSection(1);
    applyActionRights();
    showStatusPlaceholders();
}

TFrmMain::~TFrmMain()
{
    // Child windows go before the session they read.
    delete m_mdi;
    // The MDI area and its child windows are deleted while the Session child still exists. m_mdi
    // is then nulled so the deferred check in childClosed sees no MDI area.
    m_mdi = nullptr;
}

void TFrmMain::createActions()
{
    for (const ActionDef &d : kActions) {
        const QString caption = QString::fromUtf8(d.caption);
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setIconText(withoutAccelerator(caption));
        // Tags Always actions with kSessionFreeTag and every other action with 0.
        a->setData(d.rule == Rule::Always ? kSessionFreeTag : 0);
        a->setIcon(GlyphIcon(iconGlyph(withoutAccelerator(caption)), kindColour(d.kind)));
        a->setIconVisibleInMenu(true);
        m_actions << a;
    }
    // Connects a built-in command straight to its handler and stores an empty opener for it. The
    // entry alone makes windowOffered and applyActionRights treat the action as available.
    auto on = [this](const char *name, auto &&slot) {
        // Handled here; an empty opener marks the action as available.
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
        m_openers.insert(QString::fromLatin1(name), {});
    };
    on("AcFileLogin", [this] { AcFileLoginExecute(); });
    on("AcFileInfo", [this] { AcFileInfoExecute(); });
    on("AcFileSave", [this] { AcFileSaveExecute(); });
    on("AcFileExit", [this] { close(); });
    on("AcSetPassword", [this] { AcSetPasswordExecute(); });
    on("AcSetUserRight", [this] { AcSetUserRightExecute(); });
    on("AcSetCLclassDef", [this] { AcSetClassDefExecute(true); });
    on("AcSetCPclassDef", [this] { AcSetClassDefExecute(false); });
    on("AcSetComName", [this] { AcSetComNameExecute(); });
    on("AcHelpQuick", [this] { AcHelpQuickExecute(); });
    on("AcHelpAbout", [this] { AcHelpAboutExecute(); });

    // The working windows (registers, documents, queries, piece-work and
    // wages) are given their openers with setWindowOpener as they are added
    // to the program; until then their actions stay disabled.
    for (QAction *a : std::as_const(m_actions)) {
        // Actions wired by `on` already have their handler and are skipped.
        if (m_openers.contains(a->objectName()))
            continue;
        const QString name = a->objectName();
        // The opener is looked up at click time, so one set later by setWindowOpener works without
        // reconnecting; an empty opener does nothing.
        connect(a, &QAction::triggered, this, [this, name] {
            const auto open = m_openers.value(name);
            if (open)
                open();
        });
    }
}

void TFrmMain::setWindowOpener(const QString &actionName, std::function<void()> open)
{
    // Replaces any opener already stored under that name. Rights are reapplied at once, so the
    // action becomes enabled if the current session allows it.
    m_openers.insert(actionName, std::move(open));
    applyActionRights();
}

void TFrmMain::createMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    for (const MenuDef &m : kMenus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.title));
        for (const char *item : m.items) {
            // Items are C strings, so the separator is recognised by qstrcmp rather than by
            // pointer.
            if (qstrcmp(item, "-") == 0)
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(item)));
        }
    }
}

void TFrmMain::createGuidePanel()
{
    m_guide = new GuidePanel(this);
    // `a` keeps the action's own caption (empty Item caption); `named` overrides it with the
    // padded text given.
    auto a = [this](const char *name) {
        return GuidePanel::Item{action(QString::fromLatin1(name)), {}};
    };
    auto named = [this](const char *name, const char *caption) {
        return GuidePanel::Item{action(QString::fromLatin1(name)), QString::fromUtf8(caption)};
    };
    // Null action and empty caption make a spacer button; disableSpacers turns these off at the
    // end.
    const GuidePanel::Item gap{};
    m_guide->addSection(QStringLiteral("资料登记"), QStringLiteral("tbInfoReg"),
                        QColor(224, 201, 201),
                        {gap, named("AcRegCK", "　仓库　　"), gap, named("AcRegYG", "　员工　　"),
                         gap, named("AcRegCS", "　厂商　　"), named("AcRegKH", "　客户　　"), gap,
                         named("AcRegCL", "　材料　　"), named("AcRegCP", "　产品　　"), gap,
                         named("AcRegDD", "　订单　　")});
    m_guide->addSection(
        QStringLiteral("材料管理"), QStringLiteral("tbMaterial"), QColor(228, 219, 182),
        {gap, a("AcDatCLRK"), a("AcQryCLRK"), gap, a("AcDatCLDB"), a("AcQryCLDB"), gap,
         a("AcDatCLTC"), a("AcQryCLTC"), gap, a("AcQryUCLKC"), a("AcQryPOproCL")});
    m_guide->addSection(QStringLiteral("产品管理"), QStringLiteral("tbProduct"),
                        QColor(192, 216, 218),
                        {gap, a("AcDatCPTC"), a("AcQryCPTC"), gap, a("AcDatCPRK"), a("AcQryCPRK"),
                         gap, a("AcDatCPDB"), a("AcQryCPDB"), gap, a("AcDatCPJH"), a("AcQryCPJH"),
                         gap, a("AcQryUCJKC"), a("AcQryUCPKC"), a("AcQryPOproCP")});
    m_guide->addSection(QStringLiteral("货款收付"), QStringLiteral("tbMoney"),
                        QColor(204, 191, 219),
                        {gap, a("AcDatHKZF"), a("AcQryHKZF"), a("AcQryUYFHK"), gap, a("AcDatHKSQ"),
                         a("AcQryHKSQ"), a("AcQryUYSHK")});
    m_guide->addFixedButton(QStringLiteral(" 计件生产管理"), action(QStringLiteral("AcDatJJB")));
    m_guide->addFixedButton(QStringLiteral(" 工资计算管理"), action(QStringLiteral("AcDatGZB")));
    // Runs after every section and fixed button has been added, so all spacers are covered.
    m_guide->disableSpacers();
}

void TFrmMain::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("SttMain"));
    struct Panel {
        const char *text;
        int width;
        bool bevel;
    };
    // Caption labels and sunken value panels alternate. The values sit at indexes 1, 3 and 5
    // (book, user, company), which showStatusPlaceholders, showSessionStatus and
    // AcSetComNameExecute address directly.
    const std::array<Panel, 6> panels = {{{"账册：", 50, false},
                                          {"", 150, true},
                                          {"用户：", 50, false},
                                          {"", 150, true},
                                          {"公司：", 50, false},
                                          {"", 300, true}}};
    for (const Panel &p : panels) {
        auto *label = new QLabel(QString::fromUtf8(p.text), statusBar());
        label->setFixedWidth(p.width);
        label->setFrameStyle(p.bevel ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        if (!p.bevel)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        statusBar()->addWidget(label);
        m_panels << label;
    }
}

QLabel *TFrmMain::statusPanel(int index) const
{
    // 1-based, and QList::value gives nullptr out of range; statusPanel(2) is the book value
    // panel, statusPanel(7) is nullptr.
    return m_panels.value(index - 1);
}

QAction *TFrmMain::action(const QString &name) const
{
    // Linear search by object name; nullptr when no action has that name.
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool TFrmMain::windowOffered(const QString &name) const
{
    // True for built-in commands and for any action given an opener, even an empty one.
    return m_openers.contains(name);
}

bool TFrmMain::actionAllowed(const QString &name) const
{
    // Order of checks: an unknown name is refused; Always passes even without a session; every
    // other rule needs an open session. For example, AcRegCK reads
    // r.RightsInfo[InfoCK][Rights::InfoRead], and AcDatGZB reads r.RightsGZB[Rights::GZBOpen].
    const ActionDef *d = findDef(name);
    if (!d)
        return false;
    if (d->rule == Rule::Always)
        return true;
    if (!m_session->isOpen())
        return false;
    const Rights &r = m_session->rights;
    switch (d->rule) {
    case Rule::Always:
    case Rule::Session:
        return true;
    case Rule::Super:
        return m_session->IsSuperUser;
    case Rule::InfoRead:
        return r.RightsInfo[d->row][Rights::InfoRead];
    case Rule::SheetRead:
        return r.RightsSheet[d->row][Rights::SheetRead];
    case Rule::QueryExe:
        return r.RightsQuery[d->row][Rights::QueryExe];
    case Rule::JJB:
        return r.RightsJJB[d->row];
    case Rule::GZB:
        return r.RightsGZB[d->row];
    }
    return false;
}

void TFrmMain::applyActionRights()
{
    for (QAction *a : std::as_const(m_actions)) {
        const bool available = m_openers.contains(a->objectName());
        // Enabled only if both available and allowed. For example, 计件表 without an opener stays
        // disabled whatever the rights, with the tooltip "计件表（本版本尚未提供）".
        a->setEnabled(available && actionAllowed(a->objectName()));
        if (!available)
            a->setToolTip(a->iconText() + QStringLiteral("（本版本尚未提供）"));
    }
}

void TFrmMain::showStatusPlaceholders()
{
    m_panels[1]->setText(kNoBookText);
    m_panels[3]->setText(kNoUserText);
    m_panels[5]->clear();
}

void TFrmMain::showSessionStatus()
{
    m_panels[1]->setText(m_session->LoginBookName);
    m_panels[3]->setText(m_session->LoginUser);
    m_panels[5]->setText(m_session->FUserComInfo);
}

void TFrmMain::DoExpandGuideSection(int index)
{
    m_guide->DoExpandGuideSection(index);
}

int TFrmMain::childCount() const
{
    return int(m_mdi->subWindowList().size());
}

QWidget *TFrmMain::OpenForm(const QMetaObject &formClass, const std::function<QWidget *()> &create,
                            bool maximize)
{
    // Stacking order lists the front window last, which frontMaximized relies on below.
    const QList<QMdiSubWindow *> open = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow *sub : open) {
        QWidget *w = sub->widget();
        // Exactly this class: a window derived from it is another window.
        if (w && w->metaObject() == &formClass) {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
            sub->raise();
            w->setFocus();
            return w;
        }
    }

    // A new child follows a maximised front window, so the user never drops out of maximised view.
    const bool frontMaximized = !open.isEmpty() && open.last()->isMaximized();
    QWidget *w = create();
    // Both the widget and its frame delete themselves when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A child that closes itself takes its frame along, once the child is
    // completely gone.
    const QPointer<QMdiSubWindow> frame(sub);
    // Queued, so the frame is closed only after the child is completely gone. The QPointer skips
    // the call if the frame went first.
    connect(
        w, &QObject::destroyed, this,
        [frame] {
            if (frame)
                frame->close();
        },
        Qt::QueuedConnection);
    connect(sub, &QObject::destroyed, this, &TFrmMain::childClosed);
    // Counts the new child, so the cascade puts the first child at (0,0) and the third at (40,40).
    const int n = childCount();
    if (frontMaximized) {
        sub->showMaximized();
    } else {
        sub->move(20 * (n - 1), 20 * (n - 1));
        if (maximize)
            sub->showMaximized();
        else
            sub->show();
    }
    m_mdi->setActiveSubWindow(sub);
    // Opening a window collapses the guide panel; it comes back through the snap strip or when the
    // last child closes.
    m_guide->hide();
    return w;
}

void TFrmMain::childClosed()
{
    // The frame is still being torn down; count once it is gone.
    QTimer::singleShot(0, this, [this] {
        if (m_mdi && childCount() == 0)
            m_guide->show();
    });
}

void TFrmMain::ShowHint(const QString &text, int importLevel)
{
    QFont f = font();
    // Level 0 gives the base point size, an 18-pixel strip and dark green; level 1 gives +1, 22 px
    // and blue; level 2 gives +2, 26 px and red. Any other level is dark green with size and
    // height scaled the same way.
    f.setPointSize(font().pointSize() + importLevel);
    m_hint->setFont(f);
    m_hint->setFixedHeight(18 + 4 * importLevel);
    m_hint->setText(text);
    const QColor colour = importLevel == 1   ? QColor(Qt::blue)
                          : importLevel == 2 ? QColor(Qt::red)
                                             : QColor(Qt::darkGreen);
    QPalette p = m_hint->palette();
    p.setColor(QPalette::WindowText, colour);
    m_hint->setPalette(p);
    m_hint->show();
}

bool TFrmMain::ShowLoginGuide(bool atStart)
{
    // Refuses while any child is open, before anything is closed.
    if (childCount() > 0) {
        MsgInfo(QStringLiteral("请先关闭所有打开的窗口，再重新登录。"), this);
        return false;
    }
    m_guide->hide();
    // The current book is closed before the wizard runs, so a cancelled login leaves no book open.
    CloseDatabaseToEnd();
    if (m_wizard->exec() != QDialog::Accepted) {
        ShowHint(QStringLiteral("没有登录账册。请选择菜单“账册”→“登录向导”登录后再使用。"), 1);
        return false;
    }
    m_hint->hide();
    try {
        OpenDatabaseToWork();
    } catch (const std::exception &e) {
        MsgWarn(QString::fromUtf8(e.what()), this);
        // Only a failure during the startup login asks for the program to end; later failures just
        // return false.
        if (atStart)
            Q_EMIT terminateRequested();
        return false;
    }
    // Returns true only after the book was opened for work.
    m_guide->show();
    return true;
}

void TFrmMain::OpenDatabaseToWork()
{
    m_session->OpenDatabaseToWork();
}

void TFrmMain::CloseDatabaseToEnd()
{
    m_session->CloseDatabaseToEnd();
}

void TFrmMain::OpenBookFromOutside(const QString &bookFile)
{
    // Whether or not a file is given, the window is brought forward, restored maximised if it was
    // minimised.
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
    if (bookFile.isEmpty())
        return;
    if (m_wizard->isVisible()) {
        // An open wizard just gets the file preselected; the user finishes the login there.
        m_wizard->chooseBook(bookFile);
        m_wizard->raise();
        m_wizard->activateWindow();
        return;
    }
    // Canonical paths are compared, so different spellings of the same file count as the same
    // book.
    if (m_session->isOpen() && QFileInfo(m_session->LoginBookFile).canonicalFilePath() ==
                                   QFileInfo(bookFile).canonicalFilePath()) {
        ShowHint(QStringLiteral("账册“%1”已经打开。").arg(m_session->LoginBookName), 0);
        return;
    }
    // Switching books needs no modal dialog and no child window open.
    if (QApplication::activeModalWidget() || childCount() > 0) {
        MsgInfo(QStringLiteral("请先关闭所有打开的窗口，再打开账册：\n%1").arg(bookFile), this);
        return;
    }
    m_wizard->chooseBook(bookFile);
    ShowLoginGuide(false);
}

void TFrmMain::CloseForExit()
{
    // The book is closed before the backup status finishes.
    CloseDatabaseToEnd();
    m_backupStatus->finish();
}

void TFrmMain::EvtApplicationOnIdle()
{
    // A wait cursor left behind by an interrupted operation; never while a
    // dialog is busy with its own.
    if (!QApplication::activeModalWidget()) {
        // Pops stacked wait cursors one by one, stopping at the first cursor that is not a wait
        // cursor.
        while (QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            QApplication::restoreOverrideCursor();
    }
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // Global x of the strip's right edge. With a child open, moving the mouse right of it
    // collapses the guide panel, but only while the application is active.
    const int snapRight = m_snap->mapToGlobal(QPoint(m_snap->width(), 0)).x();
    if (QCursor::pos().x() > snapRight && childCount() > 0)
        m_guide->hide();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hint && event->type() == QEvent::MouseButtonPress) {
        m_hint->hide();
        // The click is consumed after hiding the hint.
        return true;
    }
    if (watched == m_snap && event->type() == QEvent::Enter)
        m_guide->show();
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Ask first, close after: a refusal must leave every window as it was.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        QWidget *w = sub->widget();
        bool mayClose = true;
        // CloseQuery is found by signature through the meta-object, so only children that declare
        // it as a slot or invokable returning bool are asked. Any other child counts as agreeing.
        if (w && w->metaObject()->indexOfMethod("CloseQuery()") >= 0)
            QMetaObject::invokeMethod(w, "CloseQuery", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, mayClose));
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    m_mdi->closeAllSubWindows();
    // A child that still refused while being closed keeps the main window open.
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFrmMain::AcFileLoginExecute()
{
    ShowLoginGuide(false);
}

void TFrmMain::AcFileInfoExecute()
{
    QString text = QStringLiteral("账册文件：\n%1").arg(m_session->LoginBookFile);
    const QFileInfo info(m_session->LoginBookFile);
    if (info.exists())
        text += QStringLiteral("\n\n大小：%1 KB\n修改时间：%2")
                    .arg(QLocale::c().toString((info.size() + 1023) / 1024))
                    .arg(FormatDateTime(info.lastModified()));
    MsgInfo(text, this);
}

void TFrmMain::AcFileSaveExecute()
{
    if (!MsgAsk(QStringLiteral("提示：整理备份需要对数据进行压缩处理，这可能需要几分钟时间。\n"
                               "您可以一个月进行一次整理备份。日常备份请用“qelvar-cli book backup”"
                               "做一致的副本：账册打开时直接拷贝账册文件，会漏掉最近保存的修改。\n\n"
                               "确定现在执行吗？"),
                this))
        return;
    // These checks come after the question, so a "no" never shows them.
    if (childCount() > 0) {
        MsgInfo(QStringLiteral("请先关闭所有打开的窗口，再整理备份。"), this);
        return;
    }
    if (!m_session->IsLocalBook) {
        MsgInfo(QStringLiteral("只能整理本机上的账册文件。"), this);
        return;
    }
    try {
        BookMaintenance maintenance(*m_session);
        bool failed = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A copy being read must not see its book replaced under it.
        m_backups->waitForDone();
        // Compaction runs only if the backup copy was made; a failed copy skips the save dialog
        // and ends in the failure message.
        const bool copied = maintenance.MakeBakCopy();
        int code = CompactOthersOpen;
        if (copied)
            code = maintenance.Compact();
        QApplication::restoreOverrideCursor();
        if (!copied) {
            failed = true;
        } else {
            QFileDialog dialog(this, QStringLiteral("整理备份：账册另存为"), GetDataPath(),
                               QStringLiteral("账册文件 (*.qbk);;所有文件 (*)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // The overwrite question is asked by the code below, after the check that the target
            // is not the book itself.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setDefaultSuffix(QStringLiteral("qbk"));
            const QString target =
                dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                    ? dialog.selectedFiles().first()
                    : QString();
            // A cancelled dialog gives an empty target: nothing is saved and no message appears.
            if (!target.isEmpty()) {
                if (maintenance.IsBookItself(target)) {
                    // The compaction is done either way; say how it went.
                    MsgWarn(QStringLiteral("备份文件不能另存为账册文件本身，没有另存。\n\n%1")
                                .arg(CompactResultText(code)),
                            this);
                    return;
                }
                if (QFileInfo::exists(target) &&
                    !MsgAsk(QStringLiteral("文件“%1”已经存在，要覆盖它吗？").arg(target), this))
                    return;
                // SaveAsSource picks from the compaction result which file is copied; only a
                // Copied result reports success.
                if (maintenance.SaveCopy(maintenance.SaveAsSource(code), target) ==
                    BookMaintenance::SaveAs::Copied)
                    MsgInfo(BookMaintenance::ResultMessage(code), this);
                else
                    failed = true;
            }
        }
        if (failed)
            MsgInfo(
                QStringLiteral("备份文件没有保存成功，请检查磁盘空间和文件夹权限。\n账册文件：%1")
                    .arg(maintenance.bookFile()),
                this);
    } catch (const std::exception &e) {
        // An exception thrown while the wait cursor is set would otherwise leave it in place.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        MsgWarn(QString::fromUtf8(e.what()), this);
    }
}

void TFrmMain::AcSetPasswordExecute()
{
    TFrmSetPassword dialog(*m_session, this);
    dialog.exec();
}

void TFrmMain::AcSetUserRightExecute()
{
    TFrmSetUserRights dialog(*m_session, this);
    dialog.exec();
}

void TFrmMain::AcSetClassDefExecute(bool materials)
{
    TFrmSetClassDef dialog(*m_session, materials, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog changes the session's class captions.
    if (materials)
        m_session->FClsMaterial = dialog.captions();
    else
        m_session->FClsProduct = dialog.captions();
}

void TFrmMain::AcSetComNameExecute()
{
    const std::optional<QString> typed =
        AskText(QStringLiteral("设置"), QStringLiteral("公司名称："), QString(),
                SysParams::kMaxCompanyLength, this);
    // A cancelled prompt or no open book does nothing.
    if (!typed || !m_session->book())
        return;
    try {
        const QString stored =
            SysParams::WriteCompanyName(*m_session->book(), m_session->IsSuperUser, *typed);
        // What WriteCompanyName returns is kept and shown in the company panel, not the raw typed
        // text.
        m_session->FUserComInfo = stored;
        m_panels[5]->setText(stored);
    } catch (const std::exception &e) {
        MsgWarn(QString::fromUtf8(e.what()), this);
    }
}

void TFrmMain::AcHelpQuickExecute()
{
    // The guide is told which windows have openers, so it names the missing ones.
    TFrmHelpHowUse dialog([this](const QString &name) { return windowOffered(name); }, this);
    dialog.exec();
}

void TFrmMain::AcHelpAboutExecute()
{
    TFrmHelpAbout dialog(this);
    dialog.exec();
}

} // namespace qelvar
