/*
 * Builds the head-only window of the money documents on top of DocumentWindow. The constructor
 * creates a MoneySheet with every right, lays out the head controls and then fills the three pick
 * lists. Through its DocumentWindow overrides, showHead copies the sheet's head into the controls,
 * and headFromControls reads them back into a fresh SheetHead, parsing the amount. focusField
 * points at a field by its SheetField, removeShown deletes through the sheet, and DoSheetPrint
 * shows a voucher built from the sheet in a print preview.
 */
#include "documents/ui/tfrmancmoney.h"

#include "documents/documentkind.h"
#include "documents/moneysheet.h"
#include "documents/ui/printpreview.h"
#include "documents/ui/sheettitlestrip.h"
#include "printing/moneyvoucherprint.h"
#include "session/session.h"
#include "widgets/datefield.h"
#include "widgets/tdbcomboboxpy.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

namespace qelvar {

namespace {

// The date field's lowest date, shown blank through the special-value text; showHead writes it for
// a missing date and headFromControls turns it back into a null QDate.
const QDate kNoDate(1900, 1, 1);

} // namespace

TFrmAncMoney::TFrmAncMoney(Session &session, const QString &kindCode, TFrmModSheetFind *finder,
                           QWidget *parent)
    : DocumentWindow(session, DocumentKindOf(kindCode), {100, 180, 100}, finder, parent)
{
    // Who may open a money window at all is the main window's decision; the
    // window itself offers every step.
    m_sheet = std::make_unique<MoneySheet>(*session.book(), kind(), session.LoginUser,
                                           SheetRights::all());
    // createHead must come first: it creates the combo boxes that fillLists fills, and both rely
    // on the kind and m_sheet that are already set.
    createHead();
    fillLists();
    setMinimumSize(540, 400);
    resize(612, 402);
}

TFrmAncMoney::~TFrmAncMoney() = default;

DocumentSheet &TFrmAncMoney::sheet() const
{
    return *m_sheet;
}

void TFrmAncMoney::createHead()
{
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("PnlHead"));
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, QColor(232, 210, 232));
    head->setPalette(pal);
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    head->setFont(song);

    auto *column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    column->addWidget(createTitleStrip(head, 120, 300));

    auto *rows = new QGridLayout;
    rows->setContentsMargins(8, 0, 8, 0);
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(8);
    auto label = [&](const QString &text, const char *name, int row, int col) {
        auto *l = new QLabel(text, head);
        l->setObjectName(QLatin1String(name));
        // Labels in column 0 are 50 pixels wide and those in column 2 are 60, so the controls
        // beside them start at the same x on every row.
        l->setFixedWidth(col == 0 ? 50 : 60);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(l, row, col);
        addHeadLabel(l);
        return l;
    };
    auto combo = [&](const char *name, int width, int row, int col) {
        auto *c = new TDBComboBoxPY(head);
        c->setObjectName(QLatin1String(name));
        c->setFixedWidth(width);
        c->setMaxVisibleItems(20);
        rows->addWidget(c, row, col);
        addHeadControl(c);
        return c;
    };

    label(QStringLiteral("日期："), "LblDateD", 0, 0);
    DtpDateD = new DateField(head);
    DtpDateD->setObjectName(QStringLiteral("DtpDateD"));
    DtpDateD->setMinimumDate(kNoDate);
    DtpDateD->setSpecialValueText(QStringLiteral(" "));
    DtpDateD->setFixedWidth(120);
    rows->addWidget(DtpDateD, 0, 1);
    addHeadControl(DtpDateD);
    label(QStringLiteral("订单："), "LblDdCode", 0, 2);
    CbbDdCode = combo("CbbDdCode", 160, 0, 3);

    label(QStringLiteral("经手人："), "LblYgCode", 1, 0);
    CbbYgCode = combo("CbbYgCode", 120, 1, 1);
    // The trader caption, like the amount caption below, comes from the document kind rather than
    // being fixed text.
    label(kind().traderCaption(), "LblTrader", 1, 2);
    CbbTrader = combo("CbbTrader", 160, 1, 3);

    label(QStringLiteral("凭证号："), "LblProof", 2, 0);
    EdtProof = new QLineEdit(head);
    EdtProof->setObjectName(QStringLiteral("EdtProof"));
    EdtProof->setMaxLength(20);
    EdtProof->setFixedWidth(200);
    // The voucher field spans columns 1 and 2 but keeps its 200-pixel width, pinned to the left of
    // that span.
    rows->addWidget(EdtProof, 2, 1, 1, 2, Qt::AlignLeft);
    addHeadControl(EdtProof);

    LblMoney = label(kind().amountCaption(), "LblMoney", 3, 0);
    EdtMoney = new QLineEdit(head);
    EdtMoney->setObjectName(QStringLiteral("EdtMoney"));
    QFont bold = EdtMoney->font();
    bold.setBold(true);
    EdtMoney->setFont(bold);
    EdtMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->addWidget(EdtMoney, 3, 1, 1, 3);
    addHeadControl(EdtMoney);

    label(QStringLiteral("备注："), "LblRemark", 4, 0)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    MemRemark = new QPlainTextEdit(head);
    MemRemark->setObjectName(QStringLiteral("MemRemark"));
    MemRemark->setFixedHeight(130);
    rows->addWidget(MemRemark, 4, 1, 1, 3);
    addHeadControl(MemRemark);
    // Column 4 holds nothing and takes all extra width, so the fixed-width controls stay at the
    // left when the window widens.
    rows->setColumnStretch(4, 1);
    column->addLayout(rows);
    // The stretch below the rows keeps them packed under the title strip while the head grows to
    // fill the window.
    column->addStretch(1);
    addContent(head, 1);
}

void TFrmAncMoney::fillLists()
{
    Book &book = *session().book();
    FillPyComboFromSql(book, OrderPickList().listSql(), CbbDdCode);
    FillPyComboFromSql(book, EmployeePickList().listSql(), CbbYgCode);
    FillPyComboFromSql(book, kind().traderList.listSql(), CbbTrader);
}

void TFrmAncMoney::showHead()
{
    const SheetHead &h = m_sheet->head();
    // A sheet with no positive ID, or a date that is not valid, shows the blank no-date value
    // instead of a date.
    DtpDateD->setDate(m_sheet->sheetID() > 0 && h.dateD.isValid() ? h.dateD : kNoDate);
    CbbDdCode->setEditText(h.ddCode);
    CbbYgCode->setEditText(h.ygCode);
    CbbTrader->setEditText(h.trader);
    EdtProof->setText(h.proof);
    // An absent amount leaves the field empty; a present one is shown with the 0.00## pattern.
    EdtMoney->setText(h.actMoney ? h.actMoney->format(QStringLiteral("0.00##")) : QString());
    MemRemark->setPlainText(h.remark);
}

SheetHead TFrmAncMoney::headFromControls() const
{
    SheetHead h;
    // The blank no-date value becomes a null QDate, so an unchosen date is never saved as the year
    // 1900.
    h.dateD = DtpDateD->date() == kNoDate ? QDate() : DtpDateD->date();
    h.ddCode = CbbDdCode->currentText();
    h.ygCode = CbbYgCode->currentText();
    h.trader = CbbTrader->currentText();
    h.proof = EdtProof->text();
    h.remark = MemRemark->toPlainText();
    // A blank or whitespace-only amount leaves actMoney unset. Any other text must parse as a
    // Decimal4, or a SheetError tagged SheetField::Amount is thrown, the field that focusField
    // then selects.
    const QString amount = EdtMoney->text().trimmed();
    if (!amount.isEmpty()) {
        h.actMoney = Decimal4::parse(amount);
        if (!h.actMoney)
            throw SheetError(QStringLiteral("“%1”不是有效的金额。").arg(amount),
                             SheetField::Amount);
    }
    return h;
}

// The row argument is ignored since this head has no lines; fields with no control here, such as
// Stock or Article, fall to the default and move no focus.
void TFrmAncMoney::focusField(SheetField field, int)
{
    switch (field) {
    case SheetField::Date:
        DtpDateD->setFocus();
        break;
    case SheetField::Order:
        CbbDdCode->setFocus();
        break;
    case SheetField::Employee:
        CbbYgCode->setFocus();
        break;
    case SheetField::Trader:
        CbbTrader->setFocus();
        break;
    case SheetField::Proof:
        EdtProof->setFocus();
        break;
    case SheetField::Amount:
        EdtMoney->setFocus();
        // Selecting the whole text lets a refused amount be retyped at once.
        EdtMoney->selectAll();
        break;
    case SheetField::Remark:
        MemRemark->setFocus();
        break;
    default:
        break;
    }
}

void TFrmAncMoney::removeShown()
{
    m_sheet->remove();
}

void TFrmAncMoney::DoSheetPrint()
{
    try {
        // Any std::exception thrown while building the voucher or showing the preview goes to
        // reportError, and no preview stays open.
        const MoneyVoucherPrint print = MoneyVoucherPrint::fromSheet(*m_sheet);
        ShowPrintPreview(this, kind().caption + QLatin1Char(' ') + m_sheet->formattedNumber(),
                         [&print](QPrinter &printer) { print.print(printer); });
    } catch (const std::exception &e) {
        reportError(e);
    }
}

} // namespace qelvar
