/*
 * Implements the shared register window: a tool strip with append, delete, save, cancel and two
 * drop-down menus, a help panel, the grid over the RegisterTable's dataset, a detail button and
 * panel, and a status bar with the current record's last saver and save time. The window owns its
 * RegisterTable, gives it the edit and delete questions, and turns the dataset's signals into
 * action states and status text. Record steps are carried out by the table; the window decides
 * when they run (leaving a cell or the grid, closing) and shows their messages. Options, column
 * widths and hidden columns are loaded at the first show and saved on close.
 */
#include "registers/ui/tfrmancreg.h"

#include "exchange/ui/importspreadsheet.h"
#include "queries/gridfilter.h"
#include "registers/registerimport.h"
#include "registers/registerlayout.h"
#include "registers/ui/keytitlestyle.h"
#include "session/session.h"
#include "store/appfolders.h"
#include "store/inifile.h"
#include "store/storeerror.h"
#include "widgets/actionkeys.h"
#include "widgets/exportgrid.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/resbitmap.h"
#include "widgets/tvkdbgrid.h"
#include "widgets/tvkdropbutton.h"
#include "widgets/tvkhelper.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// These option keys are also the options' action object names, so DoSavePopOptions can save each
// option under its objectName().
const char *const kHitKeyConfirm = "HitKeyConfirm";
const char *const kDeleteNoConfirm = "DeleteNoConfirm";
// Prefix of each hide-column item's object name; the item gets its field back by cutting the
// prefix off.
const char *const kHideColPrefix = "PopHideCol";

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(128,128,128); border: none;"));
    return line;
}

} // namespace

TFrmAncReg::TFrmAncReg(Session &session, RegisterDef def, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    // Thrown before anything is built, so the caller must be ready to catch StoreError when it
    // creates a window without a book.
    if (!session.book())
        throw StoreError(QStringLiteral("没有打开账册。"));
    setObjectName(def.componentName);
    setWindowTitle(def.caption);
    // A register marked rightsExempt gets every right; the others take the session's rights for
    // their table index.
    const RegisterRights rights = def.rightsExempt
                                      ? RegisterRights::all()
                                      : RegisterRights::fromSession(session.rights, def.tblIndex);
    // def is moved into the table here, so the parameter must not be read after this line; later
    // code goes through def().
    m_table = std::make_unique<RegisterTable>(*session.book(), std::move(def),
                                              RegisterContext{session.LoginUser, rights});
    // The table asks these before it edits or deletes; the delete text quotes the record's code.
    m_table->setEditQuestion(
        [this] { return MsgAsk(QStringLiteral("确定要修改这条记录吗？"), this); });
    m_table->setDeleteQuestion([this](const QString &key) {
        return MsgAsk(QStringLiteral("确定要删除“%1”吗？").arg(key), this);
    });

    // The order matters: createMenus and createControls use the actions made first, and
    // createControls hangs both popup menus on the drop buttons.
    createActions();
    createMenus();
    createControls();
    connectTable();
    resize(677, 435);
    setMinimumSize(677, 435);
    BtnMainHelp->hide();
}

TFrmAncReg::~TFrmAncReg() = default;

// ---------------------------------------------------------------- creation

void TFrmAncReg::createActions()
{
    // Each action is a child of this window with its object name set, which is what action(name)
    // searches for; an empty icon name leaves the action without an icon.
    auto make = [this](QAction *&action, const char *name, const QString &caption,
                       const QString &icon = {}) {
        action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (!icon.isEmpty())
            action->setIcon(LoadResIcon(icon));
    };
    make(AcShowDetail, "AcShowDetail", QStringLiteral("详细信息"));
    // Ctrl+Q works only while focus is inside a widget that holds this action; createControls adds
    // it to the detail panel and the tool strip.
    AcShowDetail->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    AcShowDetail->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    make(AcMainAppend, "AcMainAppend", QStringLiteral("新增"), QStringLiteral("bmp_append"));
    make(AcMainDelete, "AcMainDelete", QStringLiteral("删除"), QStringLiteral("bmp_delete"));
    make(AcMainPost, "AcMainPost", QStringLiteral("保存"), QStringLiteral("bmp_post"));
    make(AcMainCancel, "AcMainCancel", QStringLiteral("取消"), QStringLiteral("bmp_cancel"));
    make(AcMainHelp, "AcMainHelp", QStringLiteral("帮助"));
    // It has no caption, so only its icon and tooltip show on BtnMainInfo.
    make(AcMainInfo, "AcMainInfo", QString());
    AcMainInfo->setIcon(LoadResIcon(QStringLiteral("bmp_drop")));
    AcMainInfo->setToolTip(QStringLiteral("点此再次查看帮助"));
    make(AcToolExpXls, "AcToolExpXls", QStringLiteral("导出列表到文件…"));
    make(AcToolImpXls, "AcToolImpXls", QStringLiteral("从电子表格导入…"));
    make(AcToolCellCopy, "AcToolCellCopy", QStringLiteral("复制单元格"));
    AcToolCellCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    make(AcToolCellPaste, "AcToolCellPaste", QStringLiteral("粘贴到单元格"));
    AcToolCellPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    make(AcToolSortA, "AcToolSortA", QStringLiteral("按选中列升序排列"),
         QStringLiteral("pop_sorta"));
    make(AcToolSortD, "AcToolSortD", QStringLiteral("按选中列降序排列"),
         QStringLiteral("pop_sortd"));
    make(AcToolFilterIn, "AcToolFilterIn", QStringLiteral("只留选中值"),
         QStringLiteral("pop_filterin"));
    make(AcToolFilterEx, "AcToolFilterEx", QStringLiteral("剔除选中值"),
         QStringLiteral("pop_filterex"));
    make(AcToolFilterUn, "AcToolFilterUn", QStringLiteral("取消筛选"),
         QStringLiteral("pop_filterun"));
    SetActionKeys(AcMainPost, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    // These three are added to the window itself with WidgetWithChildrenShortcut, so their keys
    // work anywhere inside this window, grid included, and in no other window.
    for (QAction *a : {AcMainPost, AcToolCellCopy, AcToolCellPaste}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    // Ignored on an empty list or while a new record is being inserted; false lets the next scroll
    // close the panel again.
    connect(AcShowDetail, &QAction::triggered, this, [this] {
        if (m_table->dataSet().recordCount() > 0 && !m_table->isInserting())
            DoShowDetail(false);
    });
    connect(AcMainAppend, &QAction::triggered, this, &TFrmAncReg::AcMainAppendExecute);
    connect(AcMainDelete, &QAction::triggered, this, &TFrmAncReg::AcMainDeleteExecute);
    connect(AcMainPost, &QAction::triggered, this, &TFrmAncReg::AcMainPostExecute);
    connect(AcMainCancel, &QAction::triggered, this, &TFrmAncReg::AcMainCancelExecute);
    connect(AcMainInfo, &QAction::triggered, this, &TFrmAncReg::AcMainInfoExecute);
    connect(AcToolExpXls, &QAction::triggered, this, &TFrmAncReg::AcToolExpXlsExecute);
    connect(AcToolImpXls, &QAction::triggered, this, &TFrmAncReg::AcToolImpXlsExecute);
    connect(AcToolCellCopy, &QAction::triggered, this, &TFrmAncReg::AcToolCellCopyExecute);
    connect(AcToolCellPaste, &QAction::triggered, this, &TFrmAncReg::AcToolCellPasteExecute);
    // For sorting, false means ascending and true descending; for filtering, true keeps only the
    // selected value and false excludes it.
    connect(AcToolSortA, &QAction::triggered, this, [this] { AcToolSortExecute(false); });
    connect(AcToolSortD, &QAction::triggered, this, [this] { AcToolSortExecute(true); });
    connect(AcToolFilterIn, &QAction::triggered, this, [this] { AcToolFilterExecute(true); });
    connect(AcToolFilterEx, &QAction::triggered, this, [this] { AcToolFilterExecute(false); });
    connect(AcToolFilterUn, &QAction::triggered, this, &TFrmAncReg::AcToolFilterUnExecute);
}

void TFrmAncReg::createMenus()
{
    PopupTools = new QMenu(this);
    PopupTools->setObjectName(QStringLiteral("PopupTools"));
    PopupTools->addAction(AcToolExpXls);
    PopupTools->addAction(AcToolImpXls);
    PopupTools->addAction(AcToolCellCopy);
    PopupTools->addAction(AcToolCellPaste);
    PopupTools->addSeparator()->setObjectName(QStringLiteral("popToolDiv1"));
    PopupTools->addAction(AcToolSortA);
    PopupTools->addAction(AcToolSortD);
    PopupTools->addAction(AcToolFilterIn);
    PopupTools->addAction(AcToolFilterEx);
    PopupTools->addAction(AcToolFilterUn);

    PopupOptions = new QMenu(this);
    PopupOptions->setObjectName(QStringLiteral("PopupOptions"));
    // Toggling pushes the option into the table at once; the check state is what DoSavePopOptions
    // writes on close.
    popOptnConfirmHitKey = PopupOptions->addAction(QStringLiteral("修改记录前先询问"));
    popOptnConfirmHitKey->setObjectName(QLatin1String(kHitKeyConfirm));
    popOptnConfirmHitKey->setCheckable(true);
    popOptnDeleteNoConfirm = PopupOptions->addAction(QStringLiteral("删除记录时不再询问"));
    popOptnDeleteNoConfirm->setObjectName(QLatin1String(kDeleteNoConfirm));
    popOptnDeleteNoConfirm->setCheckable(true);
    connect(popOptnConfirmHitKey, &QAction::toggled, this,
            [this](bool on) { m_table->setHitKeyConfirm(on); });
    connect(popOptnDeleteNoConfirm, &QAction::toggled, this,
            [this](bool on) { m_table->setDeleteNoConfirm(on); });
    // The hide-column submenu is built when PopupOptions first opens, and later openings reuse it.
    connect(PopupOptions, &QMenu::aboutToShow, this,
            [this] { DoListMenuOfCol(GrdMain, PopupOptions); });
}

void TFrmAncReg::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool strip.
    PnlMainBar = new QWidget(this);
    PnlMainBar->setObjectName(QStringLiteral("PnlMainBar"));
    PnlMainBar->setFocusPolicy(Qt::StrongFocus);
    auto *bar = new QHBoxLayout(PnlMainBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    barMainBar = new QToolBar(PnlMainBar);
    barMainBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barMainBar->setIconSize(QSize(16, 16));
    barMainBar->setFloatable(false);
    barMainBar->setMovable(false);
    for (QAction *a : {AcMainAppend, AcMainDelete, AcMainPost, AcMainCancel})
        barMainBar->addAction(a);
    bar->addWidget(barMainBar);
    // The tool bar's own height and the append button's width plus 24 size the dividers and drop
    // buttons, so they match the bar.
    const int stripHeight = barMainBar->sizeHint().height();
    const int dropWidth = barMainBar->widgetForAction(AcMainAppend)->sizeHint().width() + 24;

    auto addDivider = [&](QFrame *&line) {
        line = divider(PnlMainBar);
        // Each divider is 6 pixels shorter than the strip, but never less than 1.
        line->setFixedHeight(std::max(1, stripHeight - 6));
        bar->addSpacing(5);
        bar->addWidget(line, 0, Qt::AlignVCenter);
        bar->addSpacing(5);
    };
    addDivider(spMainDiv1);
    BtnMainTools = new TVkDropButton(PnlMainBar);
    BtnMainTools->setObjectName(QStringLiteral("BtnMainTools"));
    BtnMainTools->SetVkCaption(QStringLiteral("工具"));
    BtnMainTools->SetIconName(QStringLiteral("bmp_tools"));
    BtnMainTools->FPopupMM = PopupTools;
    BtnMainOption = new TVkDropButton(PnlMainBar);
    BtnMainOption->setObjectName(QStringLiteral("BtnMainOption"));
    BtnMainOption->SetVkCaption(QStringLiteral("选项"));
    BtnMainOption->SetIconName(QStringLiteral("bmp_option"));
    BtnMainOption->FPopupMM = PopupOptions;
    for (TVkDropButton *b : {BtnMainTools, BtnMainOption}) {
        b->setFixedSize(dropWidth, stripHeight);
        bar->addWidget(b);
    }
    addDivider(spMainDiv2);
    BtnMainHelp = new QToolButton(PnlMainBar);
    BtnMainHelp->setDefaultAction(AcMainHelp);
    BtnMainHelp->setAutoRaise(true);
    bar->addWidget(BtnMainHelp);
    BtnMainInfo = new QToolButton(PnlMainBar);
    BtnMainInfo->setObjectName(QStringLiteral("BtnMainInfo"));
    BtnMainInfo->setDefaultAction(AcMainInfo);
    BtnMainInfo->setAutoRaise(true);
    BtnMainInfo->setFixedSize(stripHeight + 1, stripHeight);
    // Starts hidden; AcMainInfoExecute hides it again when it reopens the help panel.
    BtnMainInfo->hide();
    bar->addWidget(BtnMainInfo);
    bar->addStretch(1);
    PnlMainBar->setFixedHeight(stripHeight);
    layout->addWidget(PnlMainBar);

    // The help panel.
    MainInfo = new TVkHelper(this);
    MainInfo->setObjectName(QStringLiteral("MainInfo"));
    MainInfo->UseLogFile = GetIndexIniFile();
    MainInfo->SetLinkButton(BtnMainInfo);
    layout->addWidget(MainInfo);

    // The list and the detail button under it.
    PnlMainBody = new QWidget(this);
    auto *body = new QVBoxLayout(PnlMainBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    GrdMain = new TVkDBGrid(PnlMainBody);
    GrdMain->setObjectName(QStringLiteral("GrdMain"));
    // The grid shows the table's dataset directly, with one column per RegisterColumn of the
    // definition, in its order.
    GrdMain->setDataSet(&m_table->dataSet());
    GrdMain->setFooterRowCount(0);
    QList<GridColumn> columns;
    for (const RegisterColumn &c : def().columns) {
        const RegisterField *f = def().field(c.field);
        GridColumn column{c.field};
        // A column whose field is not in the definition uses its field name as the title and gets
        // no display format.
        column.title = f ? f->caption : c.field;
        column.width = c.width;
        column.displayFormat = f ? f->format : QString();
        column.footerSum = false;
        columns << column;
    }
    GrdMain->setGridColumns(columns);
    // QWidget::setStyle does not take ownership, so parenting the style to the header deletes it
    // together with the header.
    auto *titleStyle = new KeyTitleStyle;
    titleStyle->setParent(GrdMain->horizontalHeader());
    GrdMain->horizontalHeader()->setStyle(titleStyle);
    // Registers marked noDetail get an empty handler, so the grid's small detail button does
    // nothing.
    if (!def().noDetail)
        GrdMain->SetOnDtlBtnClick([this] { DoClickSmallDtlButton(); });
    else
        GrdMain->SetOnDtlBtnClick({});
    body->addWidget(GrdMain, 1);
    BtnDtl = new QPushButton(PnlMainBody);
    BtnDtl->setObjectName(QStringLiteral("BtnDtl"));
    BtnDtl->setFont(QFont(QStringLiteral("宋体"), 9));
    BtnDtl->setFixedHeight(22);
    // NoFocus keeps a click on the detail button from taking focus out of the grid, which would
    // otherwise count as leaving the grid and run gridExit.
    BtnDtl->setFocusPolicy(Qt::NoFocus);
    BtnDtl->hide();
    connect(BtnDtl, &QPushButton::clicked, this, &TFrmAncReg::BtnDtlClick);
    body->addWidget(BtnDtl);
    layout->addWidget(PnlMainBody, 1);

    // The detail panel, filled by the register.
    PnlDtl = new QWidget(this);
    PnlDtl->setObjectName(QStringLiteral("PnlDtl"));
    // The panel holds AcShowDetail too, so Ctrl+Q still works while focus is inside it.
    PnlDtl->addAction(AcShowDetail);
    PnlDtl->hide();
    layout->addWidget(PnlDtl);
    PnlMainBar->addAction(AcShowDetail);

    SttMain = new QStatusBar(this);
    SttMain->setSizeGripEnabled(false);
    // Panels 0 and 2 are fixed captions; the sunken panels 1 and 3 hold the saver and the time
    // that EvttdMainOnAfterScroll writes, and statusText reads all four by this index.
    const int widths[4] = {90, 180, 100, 200};
    const QString texts[4] = {QStringLiteral("最后保存人："), QStringLiteral("..."),
                              QStringLiteral("最后保存时间："), QStringLiteral("...")};
    for (int i = 0; i < 4; ++i) {
        SttPanels[i] = new QLabel(texts[i], SttMain);
        SttPanels[i]->setFixedWidth(widths[i]);
        if (i % 2 == 1)
            SttPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        SttMain->addWidget(SttPanels[i]);
    }
    layout->addWidget(SttMain);

    // Key presses on the grid and mouse clicks on its viewport go through eventFilter first, for
    // the overtype check and the edit gate.
    GrdMain->installEventFilter(this);
    GrdMain->viewport()->installEventFilter(this);
    connect(GrdMain, &DataGrid::errorOccurred, this, &TFrmAncReg::EvtGridError);
    // Every change of current cell refreshes the actions, and a move within the same row also runs
    // the table's column exit.
    connect(GrdMain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmAncReg::EvtGrdMainOnColExit);
    // Focus changes across the whole application are watched to catch focus leaving the grid for
    // another part of this window.
    connect(qApp, &QApplication::focusChanged, this, &TFrmAncReg::EvtFocusChanged);
}

void TFrmAncReg::connectTable()
{
    RegisterTable *t = m_table.get();
    DataSet *set = &t->dataSet();
    // Shown once the step that was refused has unwound.
    connect(t, &RegisterTable::saveRefused, this, &TFrmAncReg::EvtSaveRefused,
            Qt::QueuedConnection);
    // A new current row refreshes the status panels, the detail buttons and the action states.
    connect(set, &DataSet::currentChanged, this, [this] {
        EvttdMainOnAfterScroll();
        updateActions();
    });
    connect(set, &DataSet::stateChanged, this, [this](DataSet::State state) {
        // Entering Insert runs the scroll update so the status panels show "..." and the detail
        // buttons hide, since the new row has no saver yet.
        if (state == DataSet::State::Insert)
            EvttdMainOnAfterScroll();
        updateActions();
    });
    connect(set, &DataSet::viewChanged, this, &TFrmAncReg::updateActions);
    connect(set, &DataSet::rowInserted, this, &TFrmAncReg::updateActions);
    connect(set, &DataSet::rowRemoved, this, &TFrmAncReg::updateActions);
}

// ---------------------------------------------------------------- queries

QAction *TFrmAncReg::action(const QString &name) const
{
    // findChildren searches the whole tree, so this also finds actions made inside the menus, such
    // as the options and hide-column items; nullptr when no name matches.
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString TFrmAncReg::statusText(int panel) const
{
    // An index outside 0..3 gives an empty string.
    return panel >= 0 && panel < 4 ? SttPanels[panel]->text() : QString();
}

int TFrmAncReg::selectedField() const
{
    const QModelIndex current = GrdMain->currentIndex();
    // The grid column is mapped to its dataset field, because the two can differ; -1 when there is
    // no current cell.
    return current.isValid() ? GrdMain->gridModel()->fieldOf(current.column()) : -1;
}

int TFrmAncReg::keyColumn() const
{
    // Without a key field the first grid column is used, and std::max turns a negative column from
    // columnOfField into 0.
    return def().keyField.isEmpty()
               ? 0
               : std::max(0, GrdMain->gridModel()->columnOfField(def().keyField));
}

QString TFrmAncReg::iniFile() const
{
    // An empty name means no book settings file, and then every layout load and save below does
    // nothing.
    return m_session.BookIniFile;
}

void TFrmAncReg::updateActions()
{
    const RegisterTable &t = *m_table;
    const int field = selectedField();
    // Every state comes from the table; copy and paste depend on the selected field, which is why
    // this runs on each cell change.
    AcMainAppend->setEnabled(t.canAppend());
    AcMainDelete->setEnabled(t.canDelete());
    AcMainPost->setEnabled(t.canPost());
    AcMainCancel->setEnabled(t.canCancel());
    AcToolExpXls->setEnabled(t.canExport());
    // Imported rows are saved straight into the book: not while a record of
    // the list is pending.
    AcToolImpXls->setEnabled(t.canImport() && t.isBrowsing());
    AcToolCellCopy->setEnabled(t.canCopyCell(field));
    AcToolCellPaste->setEnabled(t.canPasteCell(field));
    AcToolSortA->setEnabled(t.canSort());
    AcToolSortD->setEnabled(t.canSort());
    AcToolFilterIn->setEnabled(t.canFilter());
    AcToolFilterEx->setEnabled(t.canFilter());
    AcToolFilterUn->setEnabled(true);
}

// ---------------------------------------------------------------- grid helpers

void TFrmAncReg::selectCell(int row, int gridColumn)
{
    // Rows outside the model are ignored, so a current row of -1 selects nothing.
    if (row >= 0 && row < GrdMain->gridModel()->rowCount())
        GrdMain->setCurrentIndex(GrdMain->gridModel()->index(row, gridColumn));
}

// The cell editor open in the list, if any: editors live on its viewport.
QWidget *TFrmAncReg::openCellEditor() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus widget counts as the cell editor only when it lies inside the grid's viewport.
    return focus && GrdMain->viewport()->isAncestorOf(focus) ? focus : nullptr;
}

// Drops an open cell editor without writing what it holds.
void TFrmAncReg::closeCellEditor()
{
    // closeEditor is a protected slot of the view, reached through invokeMethod; RevertModelCache
    // throws away the editor's text.
    if (QWidget *editor = openCellEditor())
        QMetaObject::invokeMethod(
            GrdMain, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
}

// ---------------------------------------------------------------- actions

void TFrmAncReg::AcMainAppendExecute()
{
    try {
        // A false result means the append was declined and stays silent; a StoreError goes to
        // EvtGridError, which also drops messages that were already reported.
        if (!m_table->append())
            return;
    } catch (const StoreError &e) {
        EvtGridError(e.message());
        return;
    }
    // The new row gets its code cell selected and the grid takes focus, so typing starts with the
    // code.
    selectCell(m_table->dataSet().currentRow(), keyColumn());
    GrdMain->setFocus();
}

void TFrmAncReg::AcMainDeleteExecute()
{
    try {
        // A declined delete returns false silently; the action states are refreshed either way.
        m_table->remove();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    updateActions();
}

void TFrmAncReg::AcMainPostExecute()
{
    const QModelIndex current = GrdMain->currentIndex();
    // Moving to column 1 also fires EvtGrdMainOnColExit, whose columnExit may already store a new
    // record before save() runs; that path updates the status bar itself.
    if (current.isValid() && current.column() == 0 && GrdMain->gridModel()->columnCount() > 1) {
        // Moving off the first cell writes what is being typed there.
        selectCell(current.row(), 1);
    } else if (QWidget *editor = openCellEditor()) {
        // commitData is a protected slot of the view; it writes the editor's text into the model
        // before the save.
        QMetaObject::invokeMethod(GrdMain, "commitData", Q_ARG(QWidget *, editor));
    }
    // Only a real save refreshes the status bar; refused saves are answered through saveRefused.
    if (m_table->save() == RegisterTable::PostResult::Saved)
        EvttdMainOnAfterScroll();
    updateActions();
}

void TFrmAncReg::AcMainCancelExecute()
{
    // The open editor is dropped first, so nothing typed in it reaches the record after the
    // cancel.
    closeCellEditor();
    m_table->cancel();
    updateActions();
}

void TFrmAncReg::AcMainInfoExecute()
{
    BtnMainInfo->hide();
    MainInfo->show();
    try {
        // Writes true under this window's title in the help panel's settings section.
        IniWriteBool(GetIndexIniFile(), TVkHelper::settingSection(), windowTitle(), true);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

void TFrmAncReg::AcToolExpXlsExecute()
{
    ExportGridToFile(GrdMain, true, this);
    // If the grid had focus, moving it to the tool strip counts in EvtFocusChanged as leaving the
    // grid and so runs gridExit.
    PnlMainBar->setFocus();
}

void TFrmAncReg::AcToolImpXlsExecute()
{
    // This is the same test updateActions uses for the action's enabled state.
    if (!m_table->canImport() || !m_table->isBrowsing())
        return;
    // The import writes through the register's own rules and columns; the
    // list keeps its columns, widths and hidden ones exactly as they were,
    // and is read again to show the new rows.
    const QList<GridColumn> kept = GrdMain->gridColumns();
    std::optional<ImportReport> report;
    {
        // The import target lives only inside this block, so it is destroyed before the list is
        // read again.
        RegisterImportTarget target(m_table->service());
        report = ImportSpreadsheetToGrid(target, PnlMainBar, this);
    }
    // An empty report leaves the list and its columns untouched.
    if (report) {
        try {
            m_table->open();
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
        GrdMain->setGridColumns(kept);
        selectCell(m_table->dataSet().currentRow(), keyColumn());
        EvttdMainOnAfterScroll();
    }
    updateActions();
}

void TFrmAncReg::AcToolCellCopyExecute()
{
    m_table->copyCell(selectedField());
    updateActions();
}

void TFrmAncReg::AcToolCellPasteExecute()
{
    const int field = selectedField();
    if (!m_table->canPasteCell(field))
        return;
    // A refused paste warns only while the record is still in edit; a paste abandoned before any
    // edit began (no right, a declined question) says nothing.
    if (!m_table->pasteCell(field) && m_table->dataSet().isEditing())
        MsgWarn(RegisterTable::pasteRefusedMessage(), this);
    updateActions();
}

void TFrmAncReg::AcToolSortExecute(bool descending)
{
    const int field = selectedField();
    // Without a current cell there is nothing to sort by; the sort uses the dataset field's name.
    if (field < 0)
        return;
    try {
        GridSortExpr(m_table->dataSet(), m_table->dataSet().field(field).name, descending);
    } catch (const StoreError &e) {
        EvtGridError(e.message());
    }
}

void TFrmAncReg::AcToolFilterExecute(bool keep)
{
    const int field = selectedField();
    // Without a current cell no filter is made; the filter uses the dataset field's name.
    if (field < 0)
        return;
    const QString name = m_table->dataSet().field(field).name;
    try {
        if (keep)
            FilterBySelectedValue(m_table->dataSet(), name);
        else
            FilterExcludeSelectedValue(m_table->dataSet(), name);
    } catch (const StoreError &e) {
        EvtGridError(e.message());
    }
}

void TFrmAncReg::AcToolFilterUnExecute()
{
    try {
        m_table->dataSet().setFiltered(false);
    } catch (const StoreError &e) {
        EvtGridError(e.message());
    }
}

// ---------------------------------------------------------------- detail

void TFrmAncReg::DoShowDtlButtons()
{
    // Registers without a detail panel never show the detail buttons.
    if (def().noDetail)
        return;
    BtnDtl->setText(QStringLiteral("《  %1  》  的详细信息：").arg(m_table->currentKey()));
    BtnDtl->show();
    GrdMain->SetDtlBtnVisible(true);
}

void TFrmAncReg::DoHideDtlButtons()
{
    BtnDtl->hide();
    GrdMain->SetDtlBtnVisible(false);
}

void TFrmAncReg::DoShowDetail(bool ForEverr)
{
    if (def().noDetail)
        return;
    // m_dtlTag 1 keeps the panel open while the list scrolls, refilled for each new row; 0 lets
    // the next scroll close it.
    m_dtlTag = ForEverr ? 1 : 0;
    DataSet &set = m_table->dataSet();
    if (set.isEditing()) {
        // Saved first; a second request shows the panel.
        const RegisterTable::PostResult result = m_table->post();
        // A refused save is cancelled so the pending change is dropped, and the next request finds
        // the set browsing.
        if (result == RegisterTable::PostResult::KeyMissing ||
            result == RegisterTable::PostResult::Failed)
            m_table->cancel();
        return;
    }
    // There is nothing to show on an empty list or without a current record.
    if (set.recordCount() == 0 || !m_table->hasCurrent())
        return;
    DoOpenDetail();
    DoShowDtlButtons();
    PnlDtl->show();
}

void TFrmAncReg::DoHideDetail()
{
    // DoCloseDetail runs only for a panel that is actually showing.
    if (PnlDtl->isVisible())
        DoCloseDetail();
    PnlDtl->hide();
}

void TFrmAncReg::DoClickSmallDtlButton()
{
    if (m_table->dataSet().recordCount() > 0 && !m_table->isInserting())
        DoShowDetail(false);
}

void TFrmAncReg::BtnDtlClick()
{
    if (m_table->dataSet().recordCount() == 0 || m_table->isInserting())
        return;
    // The detail button toggles: a visible panel is closed and its keep-open tag cleared;
    // otherwise the panel opens and stays open (tag 1).
    if (PnlDtl->isVisible()) {
        m_dtlTag = 0;
        DoHideDetail();
    } else {
        DoShowDetail(true);
    }
}

void TFrmAncReg::EvttdMainOnAfterScroll()
{
    const DataSet &set = m_table->dataSet();
    // While inserting, or on an empty list, there is no stored saver or time, so both panels show
    // "...".
    if (m_table->isInserting() || set.recordCount() == 0) {
        SttPanels[1]->setText(QStringLiteral("..."));
        SttPanels[3]->setText(QStringLiteral("..."));
        DoHideDtlButtons();
    } else {
        SttPanels[1]->setText(m_table->currentSaver());
        SttPanels[3]->setText(m_table->currentSaveTime());
        if (!def().noDetail)
            DoShowDtlButtons();
    }
    // Tag 0 closes the panel on every scroll; tag 1 refills a visible panel for the new current
    // row, but only while the window is shown.
    if (m_dtlTag == 0)
        DoHideDetail();
    else if (isVisible() && PnlDtl->isVisible())
        DoOpenDetail(); // kept open: follows the list
}

// ---------------------------------------------------------------- layout settings

void TFrmAncReg::DoLoadPopOptions()
{
    if (iniFile().isEmpty())
        return;
    // Changing the check fires toggled, which pushes the option into the table; without a settings
    // file both options stay unchecked.
    popOptnConfirmHitKey->setChecked(
        RegisterLayout::LoadOption(iniFile(), windowTitle(), QLatin1String(kHitKeyConfirm)));
    popOptnDeleteNoConfirm->setChecked(
        RegisterLayout::LoadOption(iniFile(), windowTitle(), QLatin1String(kDeleteNoConfirm)));
}

void TFrmAncReg::DoSavePopOptions()
{
    if (iniFile().isEmpty())
        return;
    // Each option is saved under its action's object name, which equals the key it is loaded by.
    for (QAction *item : {popOptnConfirmHitKey, popOptnDeleteNoConfirm})
        RegisterLayout::SaveOption(iniFile(), windowTitle(), item->objectName(), item->isChecked());
}

void TFrmAncReg::DoLoadColWidths()
{
    if (iniFile().isEmpty())
        return;
    QList<GridColumn> columns = GrdMain->gridColumns();
    // The entries carry each column's title, width and hidden flag in grid column order, and they
    // are read back after LoadColWidths.
    std::vector<ColumnLayout> layout;
    for (const GridColumn &c : columns)
        layout.push_back({c.title, c.width, !c.visible});
    RegisterLayout::LoadColWidths(iniFile(), windowTitle(), layout);
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].width = layout[size_t(i)].width;
        // The code column is never hidden.
        columns[i].visible = i == 0 || !layout[size_t(i)].hidden;
    }
    GrdMain->setGridColumns(columns);
}

void TFrmAncReg::DoSaveColWidths()
{
    if (iniFile().isEmpty())
        return;
    std::vector<ColumnLayout> layout;
    // Hidden columns are saved with their width and hidden flag, so both come back at the next
    // load.
    for (const GridColumn &c : GrdMain->gridColumns())
        layout.push_back({c.title, c.width, !c.visible});
    RegisterLayout::SaveColWidths(iniFile(), windowTitle(), layout);
}

void TFrmAncReg::DoSetColTitle(DataGrid *grid)
{
    // Titles become clickable and centred, and cell text too long for its column is cut with an
    // ellipsis at the right.
    QHeaderView *titles = grid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setDefaultAlignment(Qt::AlignCenter);
    grid->setTextElideMode(Qt::ElideRight);
}

void TFrmAncReg::DoListMenuOfCol(DataGrid *grid, QMenu *menu)
{
    const QString name = QStringLiteral("PopHideCols");
    for (QAction *a : menu->actions())
        if (a->menu() && a->menu()->objectName() == name)
            return; // built once
    // The items reflect the columns and their hidden states as they are at this first opening.
    QMenu *sub = menu->addMenu(QStringLiteral("隐藏列"));
    sub->setObjectName(name);
    const QList<GridColumn> columns = grid->gridColumns();
    // The first (bold) title is the code: it cannot be hidden.
    for (int i = 1; i < columns.size(); ++i) {
        QAction *item =
            sub->addAction(QStringLiteral("隐藏") + columns[i].title + QStringLiteral("列"));
        // The object name carries the field, so the toggle handler finds its column by field even
        // when titles repeat.
        item->setObjectName(QLatin1String(kHideColPrefix) + columns[i].field);
        item->setCheckable(true);
        item->setChecked(!columns[i].visible);
        // Each toggle rewrites the grid's whole column list with only this field's visibility
        // changed; a checked item means hidden.
        connect(item, &QAction::toggled, this, [grid, item](bool hide) {
            // qstrlen gives the prefix length, 10 for "PopHideCol", so mid leaves just the field
            // name.
            const QString field = item->objectName().mid(int(qstrlen(kHideColPrefix)));
            QList<GridColumn> now = grid->gridColumns();
            for (GridColumn &c : now)
                if (c.field == field)
                    c.visible = !hide;
            grid->setGridColumns(now);
        });
    }
}

// ---------------------------------------------------------------- events

void TFrmAncReg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Everything below runs on the first show only: the help text, the options, the column layout,
    // the first read of the list and the panel height.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MainInfo->ShowHelp(def().helpText, false);
    DoLoadPopOptions();
    DoLoadColWidths();
    try {
        // A failed first read only warns, and the window still opens.
        m_table->open();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    DoSetColTitle(GrdMain);
    // The detail panel gets half of the height the tool strip and status bar leave, but at least
    // 120; for example, a 435-high window with a 30-high strip and a 20-high bar gives
    // (435-30-20)/2 = 192.
    PnlDtl->setFixedHeight(
        std::max(120, (height() - PnlMainBar->height() - SttMain->sizeHint().height()) / 2));
    // The panel starts closed; the scroll update below then fills the status bar for the current
    // row.
    DoHideDetail();
    EvttdMainOnAfterScroll();
    updateActions();
}

bool TFrmAncReg::CloseQuery()
{
    // With nothing pending, the window closes at once.
    if (!m_table->dataSet().isEditing())
        return true;
    const RegisterTable::PostResult result = m_table->save();
    // Any result other than KeyMissing or Failed counts as done, and the window closes without a
    // question.
    if (result != RegisterTable::PostResult::KeyMissing &&
        result != RegisterTable::PostResult::Failed)
        return true;
    // Declining keeps the window open with the record still pending.
    if (!MsgAsk(QStringLiteral("当前记录没有保存成功，放弃修改并关闭窗口吗？"), this))
        return false;
    m_table->cancel();
    return true;
}

void TFrmAncReg::closeEvent(QCloseEvent *event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Options and layout are saved only when the close goes ahead.
    FormClose();
    event->accept();
}

void TFrmAncReg::FormClose()
{
    try {
        DoSavePopOptions();
        DoSaveColWidths();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

void TFrmAncReg::EvtSaveRefused(RegisterTable::PostResult result, const QString &message)
{
    // Only KeyMissing leaves the row open to be completed, so only then is the cursor put back on
    // its code cell.
    if (result == RegisterTable::PostResult::KeyMissing) {
        MsgInfo(message, this);
        // The row stays open on its code cell.
        selectCell(m_table->dataSet().currentRow(), keyColumn());
        GrdMain->setFocus();
    } else {
        MsgWarn(message, this);
    }
}

void TFrmAncReg::EvtGridError(const QString &message)
{
    // Refused saves are answered by EvtSaveRefused; declined steps say nothing.
    if (message == RegisterAbandoned().message() || message == m_table->lastMessage())
        return;
    MsgWarn(message, this);
}

void TFrmAncReg::EvtGrdMainOnColExit(const QModelIndex &current, const QModelIndex &previous)
{
    updateActions();
    // Only a move to another column within the same row counts as a column exit; a move to another
    // row saves through the dataset's save hook instead.
    if (!previous.isValid() || current.row() != previous.row() ||
        current.column() == previous.column())
        return;
    // When the column exit stored the record, the status bar and detail buttons are refreshed for
    // it.
    if (m_table->columnExit() == RegisterTable::PostResult::Saved)
        EvttdMainOnAfterScroll();
}

void TFrmAncReg::EvtFocusChanged(QWidget *old, QWidget *now)
{
    // A change that comes from, or goes to, no widget of this application is ignored.
    if (!old || !now)
        return;
    const bool wasIn = old == GrdMain || GrdMain->isAncestorOf(old);
    const bool isIn = now == GrdMain || GrdMain->isAncestorOf(now);
    // Only a move within this window: a message box taking the focus is no
    // leaving of the list.
    if (wasIn && !isIn && isAncestorOf(now))
        m_table->gridExit();
}

// The edit gate for the grid: the list can be typed into directly only when
// no question or missing right stands in the way (see RegisterTable).
bool TFrmAncReg::gateEdit()
{
    const DataSet &set = m_table->dataSet();
    // A set that is already editing, or one that can be typed into directly, needs no gate;
    // otherwise beginEdit applies the rights and the edit question.
    if (!m_table->isBrowsing() || !set.isReadOnly())
        return true;
    return m_table->beginEdit();
}

bool TFrmAncReg::EvtGrdMainOnKeyPress(QKeyEvent *event)
{
    const QModelIndex current = GrdMain->currentIndex();
    // Without a current cell, or with a cell editor already open, the key passes through
    // untouched.
    if (!current.isValid() || openCellEditor())
        return false;
    const int field = GrdMain->gridModel()->fieldOf(current.column());
    const QString text = event->text();
    // Typing means a printable character without Ctrl or Alt: "a" counts, while Ctrl+D or Tab
    // (code 9) do not.
    const bool typing = !text.isEmpty() && text.at(0).unicode() >= 32 &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A character typed over an existing code is refused with a message, and the key is eaten.
    if (typing && m_table->refusesOvertype(field, text.at(0))) {
        MsgInfo(m_table->overtypeMessage(), this);
        return true;
    }
    // Typing or F2 opens the editor only if the gate allows it; returning true swallows the key
    // when the gate refuses.
    if (typing || event->key() == Qt::Key_F2)
        return !gateEdit();
    return false;
}

bool TFrmAncReg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GrdMain && event->type() == QEvent::KeyPress)
        return EvtGrdMainOnKeyPress(static_cast<QKeyEvent *>(event));
    // Double clicks and button releases on the viewport are checked before the view acts on them.
    if (watched == GrdMain->viewport() && (event->type() == QEvent::MouseButtonDblClick ||
                                           event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = GrdMain->indexAt(mouse->position().toPoint());
        if (!at.isValid() || mouse->button() != Qt::LeftButton)
            return false;
        const int field = GrdMain->gridModel()->fieldOf(at.column());
        if (field < 0)
            return false;
        const bool checkBox = m_table->dataSet().field(field).type == ColType::Boolean;
        // A release is gated only on Boolean columns; on other columns only a double click goes
        // through the gate.
        if (event->type() == QEvent::MouseButtonRelease && !checkBox)
            return false;
        // A double click on an existing code is eaten; 'x' stands for any typed character in the
        // overtype check.
        if (event->type() == QEvent::MouseButtonDblClick &&
            m_table->refusesOvertype(field, QLatin1Char('x')))
            return true; // an existing code is not opened for typing
        // A click on a row other than the current one is let through without the gate.
        if (at.row() != m_table->dataSet().currentRow())
            return false;
        // Returning true eats the click when the gate refuses, so the cell stays closed.
        return !gateEdit();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qelvar
