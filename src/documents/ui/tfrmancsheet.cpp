/*
 * Builds the window of the goods documents: a head of date, stock, trader, voucher, order, person
 * and remark above a grid of lines. The constructor makes a CargoSheet with this kind's rights,
 * wraps it in a CargoLineSet whose data set feeds the grid, then builds menus, head, grid and pick
 * lists in that order. The grid is read-only outside editing; typing or double-clicking in the
 * article and variant columns opens the variant editor, and leaving a quantity, price or money
 * cell makes the line set recompute. Saving and cancelling first close any open cell editor, then
 * post or drop the current line.
 */
#include "documents/ui/tfrmancsheet.h"

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/documentlineimport.h"
#include "documents/sheetrights.h"
#include "documents/sheetsettings.h"
#include "documents/ui/cargolineset.h"
#include "documents/ui/cargolinetarget.h"
#include "documents/ui/printpreview.h"
#include "documents/ui/sheettitlestrip.h"
#include "exchange/dataset.h"
#include "exchange/ui/importspreadsheet.h"
#include "printing/cargodocumentprint.h"
#include "registers/ui/keytitlestyle.h"
#include "registers/ui/tfrmmodeditdddtl.h"
#include "registers/variantqtytable.h"
#include "session/session.h"
#include "store/storeerror.h"
#include "widgets/datefield.h"
#include "widgets/exportgrid.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/tdbcomboboxpy.h"
#include "widgets/tvkdbgrid.h"
#include "widgets/tvkdropbutton.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The date editor shows nothing in the empty window: its lowest date stands
// for "no date".
const QDate kNoDate(1900, 1, 1);
const QString kAutoShowPrice = QStringLiteral("AutoShowPrice");
const QString kDelShowNext = QStringLiteral("DelShowNext");

// Picks this kind's row of the session's sheet rights by the kind's index; at() throws
// std::out_of_range when the index lies past the table.
SheetRights rightsOf(const Session &session, const DocumentKind &kind)
{
    return SheetRights::fromRow(session.rights.RightsSheet.at(size_t(kind.index)));
}

} // namespace

TFrmAncSheet::TFrmAncSheet(Session &session, const QString &kindCode, TFrmModSheetFind *finder,
                           QWidget *parent)
    : DocumentWindow(session, DocumentKindOf(kindCode), {120, 260, 100}, finder, parent)
{
    // Unlike the money window, which grants every right, this sheet takes its rights from the
    // session.
    m_sheet = std::make_unique<CargoSheet>(*session.book(), kind(), session.LoginUser,
                                           rightsOf(session, kind()));
    // m_lines must exist before createBody, which binds the grid to its data set and takes the
    // article and quantity field names from it.
    m_lines = new CargoLineSet(*m_sheet, this);
    // createMenus can run before createBody because its column menu reads GrdBody only when it
    // opens, by which time the grid exists.
    createMenus();
    createHead();
    createBody();
    fillLists();
    setMinimumSize(640, 450);
    resize(772, 526);
}

TFrmAncSheet::~TFrmAncSheet() = default;

DocumentSheet &TFrmAncSheet::sheet() const
{
    return *m_sheet;
}

// ---------------------------------------------------------------- creation

void TFrmAncSheet::createMenus()
{
    AcToolExpXls = new QAction(QStringLiteral("导出单据到文件…"), this);
    AcToolExpXls->setObjectName(QStringLiteral("AcToolExpXls"));
    connect(AcToolExpXls, &QAction::triggered, this, &TFrmAncSheet::AcToolExpXlsExecute);
    PopupTools = new QMenu(this);
    PopupTools->setObjectName(QStringLiteral("PopupTools"));
    PopupTools->addAction(AcToolExpXls);
    AcToolImpXls = new QAction(QStringLiteral("从电子表格导入明细…"), this);
    AcToolImpXls->setObjectName(QStringLiteral("AcToolImpXls"));
    connect(AcToolImpXls, &QAction::triggered, this, &TFrmAncSheet::AcToolImpXlsExecute);
    PopupTools->addAction(AcToolImpXls);

    PopupOptions = new QMenu(this);
    PopupOptions->setObjectName(QStringLiteral("PopupOptions"));
    PopOptDelShowNext = PopupOptions->addAction(QStringLiteral("删除后显示下一张单据"));
    PopOptDelShowNext->setObjectName(kDelShowNext);
    PopOptDelShowNext->setCheckable(true);
    // The auto-price option is created only for material kinds; otherwise PopOptAutoShowPrice is
    // left unset, and every later use tests it before use.
    if (kind().material) {
        PopOptAutoShowPrice = PopupOptions->addAction(QStringLiteral("新增明细时自动填入材料单价"));
        PopOptAutoShowPrice->setObjectName(kAutoShowPrice);
        PopOptAutoShowPrice->setCheckable(true);
    }
    PopupOptions->addSeparator();
    // A hidden column comes back from here with the width it had.
    PopupColumns = PopupOptions->addMenu(QStringLiteral("显示的列"));
    PopupColumns->setObjectName(QStringLiteral("PopupColumns"));
    // Rebuilt each time it opens, so the checks match the columns' current visibility; the loop
    // starts at 1, so the article column is never offered for hiding.
    connect(PopupColumns, &QMenu::aboutToShow, this, [this] {
        PopupColumns->clear();
        const QList<GridColumn> columns = GrdBody->gridColumns();
        for (int i = 1; i < columns.size(); ++i) {
            QAction *item = PopupColumns->addAction(columns[i].title);
            item->setObjectName(QStringLiteral("PopCol") + columns[i].field);
            item->setCheckable(true);
            item->setChecked(columns[i].visible);
            // Each item keeps its column index and changes only that column's visibility in the
            // current column list, so widths changed since the menu opened are kept.
            connect(item, &QAction::toggled, this, [this, i](bool shown) {
                QList<GridColumn> now = GrdBody->gridColumns();
                now[i].visible = shown;
                GrdBody->setGridColumns(now);
            });
        }
    });

    // A divider, then the two drop buttons, each 72 pixels wide and as tall as the tool strip.
    addToolWidget(createDivider());
    const int height = stripHeight();
    BtnMainTools = new TVkDropButton(this);
    BtnMainTools->setObjectName(QStringLiteral("BtnMainTools"));
    BtnMainTools->SetVkCaption(QStringLiteral("工具"));
    BtnMainTools->SetIconName(QStringLiteral("bmp_tools"));
    BtnMainTools->FPopupMM = PopupTools;
    BtnMainOption = new TVkDropButton(this);
    BtnMainOption->setObjectName(QStringLiteral("BtnMainOption"));
    BtnMainOption->SetVkCaption(QStringLiteral("选项"));
    BtnMainOption->SetIconName(QStringLiteral("bmp_option"));
    BtnMainOption->FPopupMM = PopupOptions;
    for (TVkDropButton *b : {BtnMainTools, BtnMainOption}) {
        b->setFixedSize(72, height);
        addToolWidget(b);
    }
}

void TFrmAncSheet::createHead()
{
    PnlHead = new QWidget(this);
    PnlHead->setObjectName(QStringLiteral("PnlHead"));
    // At least 112 pixels; more when the substituted fonts need it, so that
    // the remark keeps two lines.
    PnlHead->setMinimumHeight(112);
    // A fixed vertical policy keeps the head at its own height, leaving all extra height to the
    // grid.
    PnlHead->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PnlHead->setAutoFillBackground(true);
    QPalette pal = PnlHead->palette();
    pal.setColor(QPalette::Window, QColor(232, 210, 232));
    PnlHead->setPalette(pal);
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    PnlHead->setFont(song);

    auto *column = new QVBoxLayout(PnlHead);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(3);
    column->addWidget(createTitleStrip(PnlHead, 130, 400));

    auto *rows = new QGridLayout;
    rows->setContentsMargins(8, 0, 8, 0);
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(3);
    auto label = [&](const QString &text, const char *name, int row, int col) {
        auto *l = new QLabel(text, PnlHead);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(l, row, col);
        addHeadLabel(l);
        return l;
    };
    auto combo = [&](const char *name, int row, int col) {
        auto *c = new TDBComboBoxPY(PnlHead);
        c->setObjectName(QLatin1String(name));
        c->setFixedWidth(170);
        c->setMaxVisibleItems(20);
        rows->addWidget(c, row, col);
        addHeadControl(c);
        return c;
    };

    label(QStringLiteral("日  期："), "LblDateD", 0, 0);
    DtpDateD = new DateField(PnlHead);
    DtpDateD->setObjectName(QStringLiteral("DtpDateD"));
    DtpDateD->setMinimumDate(kNoDate);
    DtpDateD->setSpecialValueText(QStringLiteral(" "));
    DtpDateD->setFixedWidth(140);
    rows->addWidget(DtpDateD, 0, 1);
    addHeadControl(DtpDateD);
    label(kind().stockCaption(), "LblStock", 0, 2);
    CbbStock = combo("CbbStock", 0, 3);
    label(kind().traderCaption(), "LblTrader", 0, 4);
    CbbTrader = combo("CbbTrader", 0, 5);

    label(QStringLiteral("原单号："), "LblProof", 1, 0);
    EdtProof = new QLineEdit(PnlHead);
    EdtProof->setObjectName(QStringLiteral("EdtProof"));
    // Holds at most 10 characters here, where the money window allows 20.
    EdtProof->setMaxLength(10);
    EdtProof->setFixedWidth(140);
    rows->addWidget(EdtProof, 1, 1);
    addHeadControl(EdtProof);
    label(QStringLiteral("订  单："), "LblDdCode", 1, 2);
    CbbDdCode = combo("CbbDdCode", 1, 3);
    label(QStringLiteral("负责人："), "LblYgCode", 1, 4);
    CbbYgCode = combo("CbbYgCode", 1, 5);

    label(QStringLiteral("备  注："), "LblRemark", 2, 0);
    EdtRemark = new QPlainTextEdit(PnlHead);
    EdtRemark->setObjectName(QStringLiteral("EdtRemark"));
    // Tab moves on to the next control instead of typing a tab into the remark.
    EdtRemark->setTabChangesFocus(true);
    // Exactly two text lines of the 12-pixel font, plus the frame and the document margin on both
    // sides; a line spacing of 14, a frame of 1 and a margin of 4, for example, give 28 + 2 + 8 =
    // 38 pixels.
    EdtRemark->setFixedHeight(2 * QFontMetrics(song).lineSpacing() + 2 * EdtRemark->frameWidth() +
                              2 * int(EdtRemark->document()->documentMargin()));
    rows->addWidget(EdtRemark, 2, 1, 1, 5);
    addHeadControl(EdtRemark);
    // Column 6 is empty and takes the spare width, keeping the fixed-width controls at the left.
    rows->setColumnStretch(6, 1);
    column->addLayout(rows);
    column->addStretch(1);
    // The head is added without stretch and the grid later with stretch 1, so resizing the window
    // changes only the grid's height.
    addContent(PnlHead);
}

void TFrmAncSheet::createBody()
{
    GrdBody = new TVkDBGrid(this);
    GrdBody->setObjectName(QStringLiteral("GrdBody"));
    GrdBody->setDataSet(&m_lines->dataSet());
    GrdBody->setFooterRowCount(1);
    // Material kinds show quantities with up to four decimals through 0.####; other kinds pass an
    // empty format.
    const QString material = kind().material ? QStringLiteral("0.####") : QString();
    GridColumn article{m_lines->articleField(), kind().articleCaption, 100, true, {}, false, true};
    // The footer row's caption sits under the article column, the first column.
    article.footerCaption = QStringLiteral("合计");
    GrdBody->setGridColumns({
        article,
        {QStringLiteral("shCode"), QStringLiteral("色号"), 70, true, {}, false, true},
        {QStringLiteral("cmCode"), QStringLiteral("尺码"), 50, true, {}, false, true},
        {QStringLiteral("xhCode"), QStringLiteral("型号"), 40, true, {}, false, true},
        {m_lines->quantityField(), QStringLiteral("数量"), 60, true, material, true},
        {QStringLiteral("actPrice"), QStringLiteral("单价"), 60, true, QStringLiteral("0.00##"),
         false},
        {QStringLiteral("actMoney"), QStringLiteral("金额"), 90, true, QStringLiteral("0.00"),
         true},
        {QStringLiteral("rowmark"), QStringLiteral("备注"), 120, true, {}, false},
    });
    // The header is the style's parent and deletes it; QWidget::setStyle does not take ownership
    // of the style.
    auto *titleStyle = new KeyTitleStyle;
    titleStyle->setParent(GrdBody->horizontalHeader());
    GrdBody->horizontalHeader()->setStyle(titleStyle);
    // The grid starts read-only and without the row's "…" handler; DoSetEditable switches both
    // when editing starts and stops.
    GrdBody->setReadOnly(true);
    GrdBody->SetOnDtlBtnClick({});
    // When the line set asks which value to keep, the answer is Money while the money column is
    // selected and Price otherwise.
    m_lines->setBasisProvider([this] {
        return GrdBody->selectedField() == QLatin1String("actMoney") ? LineBasis::Money
                                                                     : LineBasis::Price;
    });
    // Key presses reach the grid itself, while mouse double-clicks reach its viewport, so
    // eventFilter watches both.
    GrdBody->installEventFilter(this);
    GrdBody->viewport()->installEventFilter(this);
    connect(GrdBody, &DataGrid::errorOccurred, this, &TFrmAncSheet::EvtGridError);
    // Every change of the current cell goes through EvtGrdBodyOnColExit, which picks out leaving
    // one column for another in the same row.
    connect(GrdBody->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmAncSheet::EvtGrdBodyOnColExit);
    // Any state change of the lines' data set, such as starting or posting a line, refreshes the
    // actions.
    connect(&m_lines->dataSet(), &DataSet::stateChanged, this, [this] { updateActions(); });
    addContent(GrdBody, 1);
}

void TFrmAncSheet::fillLists()
{
    Book &book = *session().book();
    FillPyComboFromSql(book, kind().stockList.listSql(), CbbStock);
    FillPyComboFromSql(book, kind().traderList.listSql(), CbbTrader);
    FillPyComboFromSql(book, OrderPickList().listSql(), CbbDdCode);
    FillPyComboFromSql(book, EmployeePickList().listSql(), CbbYgCode);
}

// ---------------------------------------------------------------- showing

void TFrmAncSheet::showHead()
{
    const SheetHead &h = m_sheet->head();
    // As in the money window, a sheet with no positive ID or no valid date shows the blank no-date
    // value.
    DtpDateD->setDate(m_sheet->sheetID() > 0 && h.dateD.isValid() ? h.dateD : kNoDate);
    CbbStock->setEditText(h.stock);
    CbbTrader->setEditText(h.trader);
    EdtProof->setText(h.proof);
    CbbDdCode->setEditText(h.ddCode);
    CbbYgCode->setEditText(h.ygCode);
    EdtRemark->setPlainText(h.remark);
}

void TFrmAncSheet::showBody()
{
    // The grid follows the sheet's current lines through the line set's data set.
    m_lines->reload();
}

SheetHead TFrmAncSheet::headFromControls() const
{
    SheetHead h;
    h.dateD = DtpDateD->date() == kNoDate ? QDate() : DtpDateD->date();
    h.stock = CbbStock->currentText();
    h.trader = CbbTrader->currentText();
    h.proof = EdtProof->text();
    h.ddCode = CbbDdCode->currentText();
    h.ygCode = CbbYgCode->currentText();
    h.remark = EdtRemark->toPlainText();
    return h;
}

void TFrmAncSheet::DoSetEditable(bool editing)
{
    // The base class goes first, and then the grid follows the same editing state.
    DocumentWindow::DoSetEditable(editing);
    GrdBody->setReadOnly(!editing);
    if (editing && !m_lines->dataSet().sortText().isEmpty()) {
        // Lines are edited in the order they were entered.
        try {
            m_lines->dataSet().setSortText(QString());
        } catch (const StoreError &e) {
            // A failed unsort only warns; editing goes on, and the header's sort markers are still
            // cleared below.
            MsgWarn(e.message(), this);
        }
        GrdBody->gridModel()->clearSortMarkers();
    }
    // The row's "…" opens the variant editor, and only while editing.
    if (editing)
        GrdBody->SetOnDtlBtnClick([this] { DoShowMxEdit(); });
    else
        GrdBody->SetOnDtlBtnClick({});
    // The titles follow the head labels: black while editing, grey otherwise.
    QHeaderView *titles = GrdBody->horizontalHeader();
    QPalette p = titles->palette();
    // Black while editing, grey (160, 160, 164) otherwise.
    const QColor colour = editing ? QColor(0, 0, 0) : QColor(160, 160, 164);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::WindowText, colour);
    titles->setPalette(p);
}

void TFrmAncSheet::updateOwnActions()
{
    // Export and import each follow the sheet's own checks, which are rerun on every action
    // update.
    AcToolExpXls->setEnabled(m_sheet->canExport());
    AcToolImpXls->setEnabled(m_sheet->canImport());
}

void TFrmAncSheet::DoSetColTitle(TVkDBGrid *grid)
{
    QHeaderView *titles = grid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setTextElideMode(Qt::ElideRight);
    grid->setTextElideMode(Qt::ElideRight);
}

// ---------------------------------------------------------------- focus

void TFrmAncSheet::selectLineColumn(const QString &field)
{
    GridModel *model = GrdBody->gridModel();
    const int column = model->columnOfField(field);
    const int row = m_lines->dataSet().currentRow();
    // The current cell moves only when the field is one of the grid's columns and the data set's
    // current row is within the model; the grid takes focus either way.
    if (column >= 0 && row >= 0 && row < model->rowCount())
        GrdBody->setCurrentIndex(model->index(row, column));
    GrdBody->setFocus();
}

// Head fields focus their controls, and line fields go to their column in the data set's current
// row, because the row argument is ignored. Amount and None do nothing, as this head has no
// amount.
void TFrmAncSheet::focusField(SheetField field, int)
{
    switch (field) {
    case SheetField::Date:
        DtpDateD->setFocus();
        break;
    case SheetField::Stock:
        CbbStock->setFocus();
        break;
    case SheetField::Trader:
        CbbTrader->setFocus();
        break;
    case SheetField::Proof:
        EdtProof->setFocus();
        break;
    case SheetField::Order:
        CbbDdCode->setFocus();
        break;
    case SheetField::Employee:
        CbbYgCode->setFocus();
        break;
    case SheetField::Remark:
        EdtRemark->setFocus();
        break;
    case SheetField::Article:
        selectLineColumn(m_lines->articleField());
        break;
    case SheetField::Quantity:
        selectLineColumn(m_lines->quantityField());
        break;
    case SheetField::Price:
        selectLineColumn(QStringLiteral("actPrice"));
        break;
    case SheetField::Money:
        selectLineColumn(QStringLiteral("actMoney"));
        break;
    case SheetField::Rowmark:
        selectLineColumn(QStringLiteral("rowmark"));
        break;
    case SheetField::Amount:
    case SheetField::None:
        break;
    }
}

// ---------------------------------------------------------------- lines

void TFrmAncSheet::closeCellEditor(bool commit)
{
    QWidget *focus = QApplication::focusWidget();
    // Only a focused widget inside the viewport is a cell editor; anything else means no cell is
    // being edited.
    if (!focus || !GrdBody->viewport()->isAncestorOf(focus))
        return;
    // commitData and closeEditor are slots of the item view, so they can be called by name; commit
    // writes the editor's value into the model first, without it the typed value is dropped.
    if (commit)
        QMetaObject::invokeMethod(GrdBody, "commitData", Q_ARG(QWidget *, focus));
    QMetaObject::invokeMethod(
        GrdBody, "closeEditor", Q_ARG(QWidget *, focus),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// Returns false only when posting the current line fails, after the error has been reported; the
// line then stays in the grid to be corrected.
bool TFrmAncSheet::beforeSave()
{
    closeCellEditor(true);
    DataSet &set = m_lines->dataSet();
    if (!set.isEditing())
        return true;
    // A new line nothing was typed into is cancelled instead of posted, so no empty line is saved.
    if (set.state() == DataSet::State::Insert && !set.isModified()) {
        // A new line nothing was typed into is dropped.
        set.cancel();
        return true;
    }
    try {
        set.post();
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
    return true;
}

void TFrmAncSheet::beforeCancel()
{
    // The editor's value is dropped without a commit, then the line being edited is cancelled.
    closeCellEditor(false);
    m_lines->dataSet().cancel();
}

void TFrmAncSheet::EvtGrdBodyOnColExit(const QModelIndex &current, const QModelIndex &previous)
{
    // Actions are refreshed on every move; a recompute runs only when moving to another column of
    // the same row while a line is being edited.
    updateActions();
    if (!previous.isValid() || current.row() != previous.row() ||
        current.column() == previous.column() || !m_lines->dataSet().isEditing())
        return;
    // QList::value gives a default GridColumn for an index outside the list, which matches none of
    // the fields below.
    const QString left = GrdBody->gridModel()->columns().value(previous.column()).field;
    try {
        // Leaving quantity or price and leaving money call different line-set steps; any exception
        // they throw is reported and the cell move stands.
        if (left == m_lines->quantityField() || left == QLatin1String("actPrice"))
            m_lines->quantityOrPriceLeft();
        else if (left == QLatin1String("actMoney"))
            m_lines->moneyLeft();
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFrmAncSheet::EvtGridError(const QString &message)
{
    // A grid error whose text is the line set's last refusal is shown as information and moves
    // focus to the refused field and row; any other error is shown as a warning.
    if (const auto &refusal = m_lines->lastRefusal(); refusal && refusal->message() == message) {
        MsgInfo(message, this);
        focusField(refusal->field(), refusal->row());
        return;
    }
    MsgWarn(message, this);
}

bool TFrmAncSheet::isVariantColumn(int column) const
{
    // The article column and the three code columns beside it, none of which is typed into
    // directly.
    const QString field = GrdBody->gridModel()->columns().value(column).field;
    return field == m_lines->articleField() || field == QLatin1String("shCode") ||
           field == QLatin1String("cmCode") || field == QLatin1String("xhCode");
}

void TFrmAncSheet::DoShowMxEdit()
{
    // Does nothing unless the sheet is being edited.
    if (!m_sheet->isEditing())
        return;
    DataSet &set = m_lines->dataSet();
    // A pending line is dealt with as beforeSave does, except that a StoreError on posting cancels
    // the line instead of stopping; other exceptions pass to the caller.
    if (set.isEditing()) {
        try {
            if (set.state() == DataSet::State::Insert && !set.isModified())
                set.cancel();
            else
                set.post();
        } catch (const StoreError &) {
            // The line that cannot be posted is given up, as the editor
            // replaces lines anyway.
            set.cancel();
        }
    }
    // Prices are filled in only when the option exists, for material kinds, and is checked.
    CargoLineTarget target(*m_sheet, PopOptAutoShowPrice && PopOptAutoShowPrice->isChecked());
    TFrmModEditDDdtl editor(*session().book(), target, this);
    editor.setWindowTitle(kind().material ? QStringLiteral("编辑单据材料明细")
                                          : QStringLiteral("编辑单据产品明细"));
    editor.setItemLabel(kind().material ? QStringLiteral("选择材料：")
                                        : QStringLiteral("选择产品："));
    // The article of the data set's current row, if there is one, is chosen in the editor's table
    // so it opens on that article.
    const QString current =
        set.currentRow() >= 0 ? m_lines->lineAt(set.currentRow()).article : QString();
    // Lines are reloaded on each confirmation while the dialog is open and once more after it
    // closes.
    connect(&editor, &TFrmModEditDDdtl::linesConfirmed, this, [this] { m_lines->reload(); });
    if (!current.isEmpty())
        editor.table().chooseItem(current);
    editor.exec();
    m_lines->reload();
    try {
        // By article only: the sort is stable, so each article's lines keep
        // the order of the editor's table (colours and sizes as registered,
        // where sorting their codes would put M before S).
        set.setSortText(m_lines->articleField() + QStringLiteral(" ASC"));
        GrdBody->gridModel()->clearSortMarkers();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
    updateActions();
}

// ---------------------------------------------------------------- operations

void TFrmAncSheet::removeShown()
{
    // Whether the next document is shown after deletion comes from the option menu's check.
    m_sheet->remove(PopOptDelShowNext->isChecked());
}

void TFrmAncSheet::DoSheetPrint()
{
    try {
        CargoDocumentPrint print = CargoDocumentPrint::fromSheet(*m_sheet);
        // The printout gets the grid's column widths, in which hidden columns are negative.
        print.setColumnWidths(columnSettings());
        ShowPrintPreview(this, kind().caption + QLatin1Char(' ') + m_sheet->formattedNumber(),
                         [&print](QPrinter &printer) { print.print(printer); });
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFrmAncSheet::AcToolExpXlsExecute()
{
    try {
        // The sheet supplies both the SQL and its bound values; any failure is reported.
        const SheetStatement statement = m_sheet->exportStatement();
        ExportSqlToFile(*session().book(), statement.sql, this, statement.binds);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFrmAncSheet::AcToolImpXlsExecute()
{
    // The same check that enables the import action is repeated here.
    if (!m_sheet->canImport())
        return;
    // The line being typed is finished first, as for saving; one that cannot
    // be posted stays in the grid for the clerk to correct.
    if (!beforeSave())
        return;
    try {
        DocumentLineImportTarget target(*m_sheet, session().book());
        ImportSpreadsheetToGrid(target, GrdBody, this,
                                QStringLiteral("导入的明细要在保存单据后才记入账册。"));
    } catch (const std::exception &e) {
        reportError(e);
    }
    // The lines are reloaded and actions refreshed whether or not the import succeeded.
    m_lines->reload();
    updateActions();
}

// ---------------------------------------------------------------- settings

std::vector<int> TFrmAncSheet::columnSettings() const
{
    std::vector<int> widths;
    for (const GridColumn &c : GrdBody->gridColumns())
        widths.push_back(c.visible ? c.width : -c.width);
    return widths;
}

void TFrmAncSheet::DoLoadFormSettings()
{
    // The header setup runs even when the book has no settings file, which leaves the default
    // columns and options.
    DoSetColTitle(GrdBody);
    if (session().BookIniFile.isEmpty())
        return;
    QList<GridColumn> columns = GrdBody->gridColumns();
    // Settings are read for this kind, with one stored width asked for each grid column.
    const SheetSettings s = SheetSettings::load(session().BookIniFile, kind(), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const int stored = s.columnWidths[size_t(i)];
        columns[i].width = SheetSettings::shownWidth(stored);
        // The article column cannot be hidden: lines without it mean nothing.
        columns[i].visible = i == 0 || !SheetSettings::isHidden(stored);
        // A width that comes out zero or negative falls back to the default width.
        if (columns[i].width <= 0)
            columns[i].width = SheetSettings::kDefaultWidth;
    }
    GrdBody->setGridColumns(columns);
    PopOptDelShowNext->setChecked(s.delShowNext);
    if (PopOptAutoShowPrice)
        PopOptAutoShowPrice->setChecked(s.autoShowPrice);
}

void TFrmAncSheet::DoSaveFormSettings()
{
    if (session().BookIniFile.isEmpty())
        return;
    SheetSettings s;
    s.columnWidths = columnSettings();
    s.delShowNext = PopOptDelShowNext->isChecked();
    // Saved as false for kinds that have no auto-price option.
    s.autoShowPrice = PopOptAutoShowPrice && PopOptAutoShowPrice->isChecked();
    s.save(session().BookIniFile, kind());
}

// ---------------------------------------------------------------- events

bool TFrmAncSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GrdBody && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Printable text without Ctrl or Alt counts as typing; Shift does not stop it, so a
        // capital letter also opens the editor.
        const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // The key is swallowed even outside editing, where DoShowMxEdit returns at once and
        // nothing opens.
        if (typing && isVariantColumn(GrdBody->currentIndex().column())) {
            // The article and its variant come only from the editor; the key is dropped.
            DoShowMxEdit();
            return true;
        }
    }
    if (watched == GrdBody->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = GrdBody->indexAt(mouse->position().toPoint());
        // While editing, a double-click below the last row (an invalid index) or on a variant
        // column opens the editor; on other cells it passes on to the base class.
        if (m_sheet->isEditing() && (!at.isValid() || isVariantColumn(at.column()))) {
            DoShowMxEdit();
            return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

} // namespace qelvar
