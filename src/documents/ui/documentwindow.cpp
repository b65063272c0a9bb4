/*
 * Builds the shell shared by the document windows: help panel, tool bar and status bar top to
 * bottom, with the subclass's head and body inserted before the status bar. Each toolbar step runs
 * a core call on sheet() through attempt, and then showSheet refreshes the title strip, head,
 * body, status panels, editability and actions from what the document holds. The subclass supplies
 * the document and fills the controls through the virtual hooks. On the first show the window
 * loads its settings and opens document 0. A close goes through CloseQuery, which protects an
 * unsaved document.
 */
#include "documents/ui/documentwindow.h"

#include "documents/ui/sheettitlestrip.h"
#include "documents/ui/tfrmmodsheetfind.h"
#include "documents/ui/toolflowlayout.h"
#include "session/session.h"
#include "session/ui/glyphicon.h"
#include "store/appfolders.h"
#include "store/inifile.h"
#include "store/storeerror.h"
#include "widgets/actionkeys.h"
#include "widgets/legibility.h"
#include "widgets/msgbox.h"
#include "widgets/resbitmap.h"
#include "widgets/tvkhelper.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// Label colours for DoSetEditable: black while editing, grey while browsing. kToolGlyph colours
// the drawn glyph icons.
const QColor kEditingText(0, 0, 0);
const QColor kBrowsingText(160, 160, 164);
const QColor kToolGlyph(120, 39, 120);

} // namespace

DocumentWindow::DocumentWindow(Session &session, const DocumentKind &kind,
                               std::array<int, 3> statusWidths, TFrmModSheetFind *finder,
                               QWidget *parent)
    : QWidget(parent), m_session(session), m_kind(kind), m_finder(finder)
{
    // finder() and the documents read the book, so without one the constructor throws StoreError
    // and no window is built.
    if (!session.book())
        throw StoreError(QStringLiteral("没有打开账册。"));
    // The kind code is appended to a fixed prefix, so each kind's window gets its own object name.
    setObjectName(QStringLiteral("FrmMDId") + kind.code);
    setWindowTitle(kind.caption);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    setFont(f);

    // Widgets are stacked top to bottom in the order they are added here. addContent later inserts
    // its widgets just above the status bar.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The actions must exist first, because createToolBar makes its buttons from them.
    createActions();
    MainInfo = new TVkHelper(this);
    MainInfo->setObjectName(QStringLiteral("MainInfo"));
    MainInfo->UseLogFile = GetIndexIniFile();
    m_layout->addWidget(MainInfo);
    createToolBar();
    // BtnMainInfo is created in createToolBar, so this link must come after that call.
    MainInfo->SetLinkButton(BtnMainInfo);
    createStatusBar(statusWidths);
}

DocumentWindow::~DocumentWindow() = default;

// ---------------------------------------------------------------- creation

void DocumentWindow::createActions()
{
    // Each action is owned by the window and named, so that action() can find it by that name.
    auto make = [this](QAction *&action, const char *name, const QString &caption,
                       const QIcon &icon) {
        action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
    };
    auto glyph = [](const char *text) { return GlyphIcon(QString::fromUtf8(text), kToolGlyph); };
    make(AcMainPrior, "AcMainPrior", QStringLiteral("前翻"), glyph("◀"));
    make(AcMainNext, "AcMainNext", QStringLiteral("后翻"), glyph("▶"));
    make(AcMainOpen, "AcMainOpen", QStringLiteral("查找"), glyph("查"));
    make(AcMainNew, "AcMainNew", QStringLiteral("新增"), LoadResIcon(QStringLiteral("bmp_append")));
    make(AcMainDelete, "AcMainDelete", QStringLiteral("删除"),
         LoadResIcon(QStringLiteral("bmp_delete")));
    make(AcMainEdit, "AcMainEdit", QStringLiteral("修改"), glyph("改"));
    make(AcMainSave, "AcMainSave", QStringLiteral("保存"), LoadResIcon(QStringLiteral("bmp_post")));
    make(AcMainCancel, "AcMainCancel", QStringLiteral("取消"),
         LoadResIcon(QStringLiteral("bmp_cancel")));
    make(AcMainPrint, "AcMainPrint", QStringLiteral("打印"), glyph("印"));
    make(AcMainDoCheck, "AcMainDoCheck", QStringLiteral("审核"), glyph("审"));
    make(AcMainUnCheck, "AcMainUnCheck", QStringLiteral("撤审"), glyph("撤"));
    make(AcMainHelp, "AcMainHelp", QStringLiteral("帮助"), QIcon());
    make(AcMainInfo, "AcMainInfo", QString(), LoadResIcon(QStringLiteral("bmp_drop")));
    AcMainInfo->setToolTip(QStringLiteral("点此再次查看帮助"));

    connect(AcMainPrior, &QAction::triggered, this, &DocumentWindow::DoSheetPrior);
    connect(AcMainNext, &QAction::triggered, this, &DocumentWindow::DoSheetNext);
    connect(AcMainOpen, &QAction::triggered, this, &DocumentWindow::DoOpenByFind);
    connect(AcMainNew, &QAction::triggered, this, &DocumentWindow::DoSheetNew);
    connect(AcMainDelete, &QAction::triggered, this, &DocumentWindow::DoSheetDelete);
    connect(AcMainEdit, &QAction::triggered, this, &DocumentWindow::DoSheetEdit);
    connect(AcMainSave, &QAction::triggered, this, &DocumentWindow::DoSheetSave);
    connect(AcMainCancel, &QAction::triggered, this, &DocumentWindow::DoSheetCancel);
    connect(AcMainPrint, &QAction::triggered, this, &DocumentWindow::DoSheetPrint);
    connect(AcMainDoCheck, &QAction::triggered, this, &DocumentWindow::DoSheetDoCheck);
    connect(AcMainUnCheck, &QAction::triggered, this, &DocumentWindow::DoSheetUnCheck);
    connect(AcMainInfo, &QAction::triggered, this, &DocumentWindow::AcMainInfoExecute);

    // The keys of the paper-era clerk, F2 new and F3 save, and the Ctrl+S
    // every other program saves with.
    SetActionKeys(AcMainNew, {QKeySequence(Qt::Key_F2)});
    SetActionKeys(AcMainSave, {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_S)});
    // With this context the keys fire only while focus is inside this window. Several open
    // document windows therefore do not compete for F2 or F3. The actions must be added to the
    // window for the context to apply.
    for (QAction *a : {AcMainNew, AcMainSave}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void DocumentWindow::createToolBar()
{
    PnlMainBar = new QWidget(this);
    PnlMainBar->setObjectName(QStringLiteral("PnlMainBar"));
    m_toolFlow = new ToolFlowLayout(PnlMainBar);
    auto button = [this](QAction *action) {
        auto *b = new QToolButton(PnlMainBar);
        // The button is named after its action without the leading "Ac", so AcMainNew gives
        // BtnMainNew.
        b->setObjectName(QStringLiteral("Btn") + action->objectName().mid(2));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setDefaultAction(action);
        return b;
    };
    for (QAction *a : {AcMainPrior, AcMainNext, AcMainOpen, AcMainNew, AcMainDelete, AcMainEdit,
                       AcMainSave, AcMainCancel, AcMainPrint})
        m_toolFlow->addWidget(button(a));
    // The button starts with the check action. updateActions swaps in the withdraw action when the
    // shown document is checked.
    BtnCheck = button(AcMainDoCheck);
    BtnCheck->setObjectName(QStringLiteral("BtnCheck"));
    m_toolFlow->addWidget(BtnCheck);
    // This is the slot right after the check button. addToolWidget inserts there and moves it on,
    // so added widgets keep their order and stay ahead of the divider and the help buttons.
    m_toolInsert = m_toolFlow->count();

    m_toolFlow->addWidget(createDivider());
    BtnMainHelp = button(AcMainHelp);
    BtnMainHelp->hide();
    m_toolFlow->addWidget(BtnMainHelp);
    BtnMainInfo = button(AcMainInfo);
    BtnMainInfo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Uses stripHeight, which reads BtnCheck, so BtnCheck must already exist at this point.
    BtnMainInfo->setFixedSize(stripHeight() + 1, stripHeight());
    BtnMainInfo->hide();
    m_toolFlow->addWidget(BtnMainInfo);
    m_layout->addWidget(PnlMainBar);
}

void DocumentWindow::addToolWidget(QWidget *widget)
{
    widget->setParent(PnlMainBar);
    // The post-increment keeps the next insertion behind this widget.
    m_toolFlow->insertWidget(m_toolInsert++, widget);
}

void DocumentWindow::createStatusBar(std::array<int, 3> widths)
{
    SttMain = new QStatusBar(this);
    SttMain->setObjectName(QStringLiteral("SttMain"));
    SttMain->setSizeGripEnabled(false);
    // The captions pair by index with SttValues: 0 saver, 1 save time, 2 checker.
    const QString captions[3] = {QStringLiteral("保存人："), QStringLiteral("保存时间："),
                                 QStringLiteral("审核人：")};
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(captions[i], SttMain);
        SttMain->addWidget(caption);
        SttValues[size_t(i)] = new QLabel(SttMain);
        SttValues[size_t(i)]->setFixedWidth(widths[size_t(i)]);
        SttValues[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        SttMain->addWidget(SttValues[size_t(i)]);
    }
    m_layout->addWidget(SttMain);
}

int DocumentWindow::stripHeight() const
{
    // Reads BtnCheck, so it is only valid after createToolBar has run.
    return BtnCheck->sizeHint().height();
}

QWidget *DocumentWindow::createDivider()
{
    auto *holder = new QWidget(PnlMainBar);
    holder->setFixedSize(11, stripHeight());
    auto *line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("background-color: rgb(128,128,128); border: none;"));
    // The 11-pixel holder centres the line at x = 5, inset 3 pixels top and bottom. With a
    // 24-pixel strip the line is 18 pixels tall at y = 3. The max keeps at least one pixel when
    // the strip is 6 or less.
    line->setGeometry(5, 3, 1, std::max(1, stripHeight() - 6));
    return holder;
}

SheetTitleStrip *DocumentWindow::createTitleStrip(QWidget *headPanel, int numberX, int signX)
{
    // The strip is parented to the head panel, but the window keeps the pointer for showSheet. The
    // subclass must call this before the first showSheet.
    PnlTitle = new SheetTitleStrip(m_kind.caption, numberX, signX, headPanel);
    return PnlTitle;
}

void DocumentWindow::addContent(QWidget *widget, int stretch)
{
    // Inserting at the status bar's current index keeps every content widget above it, in the
    // order added.
    m_layout->insertWidget(m_layout->indexOf(SttMain), widget, stretch);
}

void DocumentWindow::addHeadLabel(QLabel *label)
{
    m_headLabels << label;
}

void DocumentWindow::addHeadControl(QWidget *control)
{
    // Switched off while browsing, yet the values are what the clerk reads.
    KeepLegibleWhenDisabled(control);
    m_headControls << control;
}

// ---------------------------------------------------------------- state

QAction *DocumentWindow::action(const QString &name) const
{
    // A linear search over all child actions, including any the subclass made; the first match
    // wins, and nullptr means none.
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString DocumentWindow::statusText(int panel) const
{
    // A panel outside 0 to 2 gives an empty string.
    return panel >= 0 && panel < 3 ? SttValues[size_t(panel)]->text() : QString();
}

void DocumentWindow::setFinder(TFrmModSheetFind *finder)
{
    m_finder = finder;
}

TFrmModSheetFind *DocumentWindow::finder()
{
    // m_finder is a QPointer, so once a shared finder is destroyed it reads null. The next call
    // then makes a finder parented to this window.
    if (!m_finder)
        m_finder = new TFrmModSheetFind(*m_session.book(), this);
    return m_finder;
}

void DocumentWindow::updateActions()
{
    const DocumentSheet &s = sheet();
    AcMainPrior->setEnabled(s.canPrior());
    AcMainNext->setEnabled(s.canNext());
    AcMainOpen->setEnabled(s.canFind());
    AcMainNew->setEnabled(s.canNew());
    AcMainDelete->setEnabled(s.canDelete());
    AcMainEdit->setEnabled(s.canEdit());
    AcMainSave->setEnabled(s.canSave());
    AcMainCancel->setEnabled(s.canCancel());
    AcMainPrint->setEnabled(s.canPrint());
    AcMainDoCheck->setEnabled(s.canCheck());
    AcMainUnCheck->setEnabled(s.canUncheck());
    // The button carries the step that applies to the document shown.
    QAction *step = s.head().checkk ? AcMainUnCheck : AcMainDoCheck;
    if (BtnCheck->defaultAction() != step) {
        // Only one action on the button, or it would grow a menu arrow.
        BtnCheck->removeAction(BtnCheck->defaultAction());
        BtnCheck->setDefaultAction(step);
    }
    updateOwnActions();
}

void DocumentWindow::DoSetEditable(bool editing)
{
    for (QLabel *label : m_headLabels) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, editing ? kEditingText : kBrowsingText);
        label->setPalette(p);
    }
    for (QWidget *control : m_headControls)
        control->setEnabled(editing);
}

void DocumentWindow::showSheet()
{
    const DocumentSheet &s = sheet();
    PnlTitle->showSheet(s.formattedNumber(), s.head().checkk);
    showHead();
    showBody();
    // A sheet ID above 0 means a document is shown; otherwise the status panels are blanked.
    const bool shown = s.sheetID() > 0;
    SttValues[0]->setText(shown ? s.head().upMan : QString());
    // A missing or invalid save time also leaves the panel empty.
    SttValues[1]->setText(shown && s.head().upTime.isValid() ? SheetTimestamp(s.head().upTime)
                                                             : QString());
    SttValues[2]->setText(shown ? s.head().checker : QString());
    DoSetEditable(s.isEditing());
    updateActions();
}

void DocumentWindow::reportError(const std::exception &error)
{
    // A SheetError is shown as information and moves the cursor to its field and row. A StoreError
    // is shown as a warning, and any other exception as a warning with its what() text.
    if (const auto *sheetError = dynamic_cast<const SheetError *>(&error)) {
        MsgInfo(sheetError->message(), this);
        focusField(sheetError->field(), sheetError->row());
    } else if (const auto *storeError = dynamic_cast<const StoreError *>(&error)) {
        MsgWarn(storeError->message(), this);
    } else {
        MsgWarn(QString::fromUtf8(error.what()), this);
    }
}

bool DocumentWindow::attempt(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        // Whatever failed, the window shows what the document holds now.
        showSheet();
        // The window is refreshed before reporting, so the message box appears over the current
        // state.
        reportError(e);
        return false;
    }
}

// ---------------------------------------------------------------- operations

void DocumentWindow::DoOpenSheet(qint64 number)
{
    // On failure attempt has already shown the sheet, so showSheet runs here only on success.
    if (attempt([&] { sheet().open(number); }))
        showSheet();
}

void DocumentWindow::DoSheetPrior()
{
    if (attempt([&] { sheet().prior(); }))
        showSheet();
}

void DocumentWindow::DoSheetNext()
{
    if (attempt([&] { sheet().next(); }))
        showSheet();
}

void DocumentWindow::DoSheetNew()
{
    if (!attempt([&] { sheet().newSheet(); }))
        return;
    showSheet();
    // A new document starts with the cursor on the date field.
    focusField(SheetField::Date, -1);
}

void DocumentWindow::DoSheetEdit()
{
    if (!attempt([&] { sheet().edit(); }))
        return;
    showSheet();
    focusField(SheetField::Date, -1);
}

void DocumentWindow::DoSheetSave()
{
    // Outside editing nothing happens. A false beforeSave stops here, the subclass having already
    // reported the refused line.
    if (!sheet().isEditing() || !beforeSave())
        return;
    try {
        // The typed head is handed to the core before saving. A value that does not read throws
        // SheetError, which the catch below reports with focus.
        sheet().setHead(headFromControls());
        const SaveOutcome outcome =
            sheet().save([this](SaveQuestion, const QString &text) { return MsgAsk(text, this); });
        // After a declined question the document stays in editing, and the cursor goes to the
        // field the question was about. There is no showSheet, so what was typed stays.
        if (outcome == SaveOutcome::DeclinedDate) {
            focusField(SheetField::Date, -1);
            return;
        }
        if (outcome == SaveOutcome::DeclinedOrder) {
            focusField(SheetField::Order, -1);
            return;
        }
    } catch (const std::exception &e) {
        // The document stays in editing with everything typed so far.
        reportError(e);
        updateActions();
        return;
    }
    showSheet();
}

void DocumentWindow::DoSheetCancel()
{
    if (!sheet().isEditing())
        return;
    // The subclass drops its half-edited line before the core reverts the document.
    beforeCancel();
    sheet().cancel();
    showSheet();
}

void DocumentWindow::DoSheetDelete()
{
    // The check is repeated because this public slot can run while the action is disabled.
    if (!sheet().canDelete())
        return;
    if (!MsgAsk(sheet().deleteQuestion(), this))
        return;
    // removeShown is virtual, so a subclass can replace the default core removal.
    if (attempt([&] { removeShown(); }))
        showSheet();
}

void DocumentWindow::removeShown()
{
    sheet().remove(false);
}

void DocumentWindow::DoSheetDoCheck()
{
    if (attempt([&] { sheet().check(); }))
        showSheet();
}

void DocumentWindow::DoSheetUnCheck()
{
    if (attempt([&] { sheet().uncheck(); }))
        showSheet();
}

void DocumentWindow::DoOpenByFind()
{
    if (!sheet().canFind())
        return;
    TFrmModSheetFind *dialog = finder();
    dialog->setKind(m_kind);
    // A rejected dialog, or one with no picked ID above 0, leaves the shown document as it is.
    if (dialog->exec() != QDialog::Accepted || dialog->FPickSheetID <= 0)
        return;
    DoOpenSheet(dialog->FPickSheetID);
}

void DocumentWindow::AcMainInfoExecute()
{
    // The panel comes back and its button hides. True is then written under the window title in
    // the helper's section of the index ini file.
    BtnMainInfo->hide();
    MainInfo->show();
    try {
        IniWriteBool(GetIndexIniFile(), TVkHelper::settingSection(), windowTitle(), true);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

// ---------------------------------------------------------------- events

void DocumentWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The setup runs only on the first show; later shows, such as restoring the window, skip it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    try {
        // A settings failure is only warned about; the help and the opening still run.
        DoLoadFormSettings();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    MainInfo->ShowHelp(m_kind.description, false);
    // Opens number 0 through the same path as any other document, with errors reported by attempt.
    DoOpenSheet(0);
}

bool DocumentWindow::CloseQuery()
{
    // A window that is not editing may close at once.
    if (!sheet().isEditing())
        return true;
    if (!MsgAsk(QStringLiteral("%1 %2 正在编辑，还没有保存。\n\n放弃修改并关闭窗口吗？")
                    .arg(m_kind.caption, m_kind.formatNumber(sheet().sheetID())),
                this))
        return false;
    // Reverts the unsaved document so the window closes on its stored state.
    DoSheetCancel();
    return true;
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!CloseQuery()) {
        // Ignoring the event keeps the window open with the edits in place.
        event->ignore();
        return;
    }
    try {
        // Settings are saved only when the close goes ahead. A failure here is warned about, and
        // the close is still accepted.
        DoSaveFormSettings();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    event->accept();
}

} // namespace qelvar
