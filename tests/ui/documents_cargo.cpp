// The cargo document window over its core: the buttons in each state, a
// document made through the variant editor, saved and checked, the number
// given back on cancel, the locks of a checked document, the questions of a
// save, line refusals, options and column settings kept per kind, and the
// print preview.

#include "documents_testsupport.h"
#include "support/showncontrast.h"

#include "documents/ui/cargolineset.h"
#include "documents/ui/checksign.h"
#include "documents/ui/sheettitlestrip.h"
#include "documents/ui/tfrmmdidclrk.h"
#include "documents/ui/tfrmmdidcprk.h"
#include "session/ui/tfrmmain.h"
#include "exchange/dataset.h"
#include "registers/ui/tfrmmodeditdddtl.h"
#include "registers/variantqtytable.h"
#include "store/inifile.h"
#include "widgets/tdbcomboboxpy.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QToolButton>

using namespace qelvar;
using doctest::cell;
using doctest::footer;

namespace {

// The actions whose enabled state the tests compare as a whole. enabledActions keeps this order
// and QCOMPARE compares lists in order, so expected lists must follow it too.
const QString kWatched[] = {QStringLiteral("AcMainPrior"),   QStringLiteral("AcMainNext"),
                            QStringLiteral("AcMainOpen"),    QStringLiteral("AcMainNew"),
                            QStringLiteral("AcMainDelete"),  QStringLiteral("AcMainEdit"),
                            QStringLiteral("AcMainSave"),    QStringLiteral("AcMainCancel"),
                            QStringLiteral("AcMainPrint"),   QStringLiteral("AcMainDoCheck"),
                            QStringLiteral("AcMainUnCheck"), QStringLiteral("AcToolExpXls")};

// The names of the enabled actions among kWatched.
QStringList enabledActions(const DocumentWindow &form)
{
    // Actions are looked up by object name, so each name here must exist on every window
    // enabledActions is called with.
    QStringList on;
    for (const QString &name : kWatched)
        if (form.action(name)->isEnabled())
            on << name;
    return on;
}

// The cell of the quantity table that stands for colour `sh` and size `cm`.
QModelIndex variantCell(const VariantQtyTable &table, const QString &sh, const QString &cm)
{
    // Rows and columns are scanned in turn, and cells without a variant are skipped. With no match
    // the result is an invalid index, which callers check with QVERIFY before writing.
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            if (const auto v = table.cellVariant(r, c); v && v->shCode == sh && v->cmCode == cm)
                return table.index(r, c);
    return {};
}

// A step of a modal script: in the variant editor, choose `item`, type the
// quantities (colour, size, text), confirm and close.
ModalScript::Step fillEditor(const QString &item,
                             QList<std::tuple<QString, QString, QString>> cells)
{
    // The step returns false for any modal widget other than the variant editor and true once it
    // has taken the editor.
    return [item, cells](QWidget *w) {
        auto *editor = qobject_cast<TFrmModEditDDdtl *>(w);
        if (!editor)
            return false;
        // Deferred with a zero timer so that the work runs inside the editor's modal event loop,
        // after it is showing, and not before it opens.
        QTimer::singleShot(0, editor, [editor, item, cells] {
            editor->chooseItem(item);
            for (const auto &[sh, cm, text] : cells) {
                const QModelIndex at = variantCell(editor->table(), sh, cm);
                QVERIFY(at.isValid());
                QVERIFY(editor->table().setData(at, text, Qt::EditRole));
            }
            // BtnOKClick hands the typed quantities to the document as lines. reject then closes
            // the editor, and the lines stay: the tests that follow find them in the grid.
            editor->BtnOKClick();
            editor->reject();
        });
        return true;
    };
}

} // namespace

// Qt Test object driving the real cargo windows. init gives every test a fresh book session with
// seeded registers, and cleanup drops it, so documents saved in one test never reach another.
class DocumentsCargo : public QObject {
    Q_OBJECT
private:
    // Created once per run and made the application home in initTestCase. The directory lives as
    // long as the test object.
    QTemporaryDir home;
    // Recreated in init for each test. Windows take book->session, so every window must be gone
    // before cleanup resets it.
    std::unique_ptr<regtest::BookSession> book;

    // The caller owns the window, and it is destroyed when the test function returns, before
    // cleanup.
    std::unique_ptr<TFrmMDIdCLRK> openClrk()
    {
        auto form = std::make_unique<TFrmMDIdCLRK>(*book->session);
        doctest::showWindow(*form);
        return form;
    }
    // New document with warehouse A, supplier S01 and order D1 typed in.
    static void newWithHead(TFrmAncSheet &form)
    {
        // New is triggered first: until then the head boxes are disabled, as the empty-state
        // checks in actionsFollowTheState show.
        form.action(QStringLiteral("AcMainNew"))->trigger();
        // A, S01 and D1 are the only choices the seeded registers give, according to
        // listsLeaveOutWhatMayNotBeChosen.
        form.stockBox()->setEditText(QStringLiteral("A"));
        form.traderBox()->setEditText(QStringLiteral("S01"));
        form.orderBox()->setEditText(QStringLiteral("D1"));
    }
    // Two lines of M1 through the editor: 红/S 10 and 蓝/M 2.5.
    static void addM1Lines(TFrmAncSheet &form)
    {
        // The script has to be ready before DoShowMxEdit, whose modal editor would otherwise wait
        // for input.
        ModalScript script;
        script.then(
            fillEditor(QStringLiteral("M1"),
                       {{QStringLiteral("红"), QStringLiteral("S"), QStringLiteral("10")},
                        {QStringLiteral("蓝"), QStringLiteral("M"), QStringLiteral("2.5")}}));
        // Returns once the script's step has closed the editor. The two lines give an amount total
        // of 10 + 2.5 = 12.5.
        form.DoShowMxEdit();
        QVERIFY(script.done());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        book = std::make_unique<regtest::BookSession>();
        doctest::seedRegisters(book->book());
    }
    void cleanup() { book.reset(); }

    // Walks one saved document through the states: the enabled actions are checked in each state,
    // and the grid is read-only only while browsing.
    void actionsFollowTheState()
    {
        // The tuple's fourth field is the line's quantity, as the deletion test's totals show.
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                           {{"M2", "", "", "1", "1"}});
        auto form = openClrk();
        // A window opens showing no document, even with one saved.
        QCOMPARE(form->cargoSheet().state(), SheetState::Empty);
        QCOMPARE(enabledActions(*form),
                 (QStringList{QStringLiteral("AcMainPrior"), QStringLiteral("AcMainNext"),
                              QStringLiteral("AcMainOpen"), QStringLiteral("AcMainNew")}));
        QVERIFY(!form->titleStrip()->sign()->isVisible());

        form->action(QStringLiteral("AcMainPrior"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        // The number is the kind, a dash and the sheet ID padded to eight digits.
        QCOMPARE(form->titleStrip()->numberText(), QStringLiteral("CLRK-00000001"));
        // Both ways are open: "前翻" from here leads to the empty window.
        QCOMPARE(enabledActions(*form),
                 (QStringList{QStringLiteral("AcMainPrior"), QStringLiteral("AcMainNext"),
                              QStringLiteral("AcMainOpen"), QStringLiteral("AcMainNew"),
                              QStringLiteral("AcMainDelete"), QStringLiteral("AcMainEdit"),
                              QStringLiteral("AcMainPrint"), QStringLiteral("AcMainDoCheck"),
                              QStringLiteral("AcToolExpXls")}));
        QVERIFY(form->bodyGrid()->isReadOnly());

        form->action(QStringLiteral("AcMainEdit"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Editing);
        // While editing only save and cancel stay on, so the clerk cannot move off an unsaved
        // document.
        QCOMPARE(enabledActions(*form),
                 (QStringList{QStringLiteral("AcMainSave"), QStringLiteral("AcMainCancel")}));
        QVERIFY(!form->bodyGrid()->isReadOnly());
        QVERIFY(form->stockBox()->isEnabled());
        QVERIFY(form->dateEdit()->isEnabled());

        // Past the last document: the empty window, and "后翻" stays off.
        form->action(QStringLiteral("AcMainCancel"))->trigger();
        form->action(QStringLiteral("AcMainNext"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Empty);
        QVERIFY(!form->action(QStringLiteral("AcMainNext"))->isEnabled());
        QVERIFY(form->action(QStringLiteral("AcMainPrior"))->isEnabled());
        QVERIFY(!form->stockBox()->isEnabled());
    }

    // A new document gets its number as soon as it is created. Worked totals: the amounts are 10 +
    // 2.5 = 12.5, and a price of 1.5 on the 10-unit line gives 15.00 of money.
    void newLinesSaveAndCheck()
    {
        auto form = openClrk();
        newWithHead(*form);
        QCOMPARE(form->cargoSheet().state(), SheetState::Creating);
        QCOMPARE(form->titleStrip()->numberText(), QStringLiteral("CLRK-00000001"));
        QCOMPARE(form->dateEdit()->date(), QDate::currentDate());
        addM1Lines(*form);

        TVkDBGrid *grid = form->bodyGrid();
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(footer(grid, QStringLiteral("amt")), QStringLiteral("12.5"));
        QCOMPARE(footer(grid, QStringLiteral("actMoney")), QStringLiteral("0.00"));
        // Under the article column the footer names what the row holds.
        QCOMPARE(footer(grid, QStringLiteral("clCode")), QStringLiteral("合计"));
        QCOMPARE(grid->footerShownText(0), QStringLiteral("合计"));
        // A price typed into the grid gives the amount when the line is posted.
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("actPrice")));
        QVERIFY(grid->gridModel()->setData(cell(grid, 0, QStringLiteral("actPrice")),
                                           QStringLiteral("1.5"), Qt::EditRole));

        // Set up with no steps, so its texts stay empty only if the save asks nothing.
        ModalScript script; // no question: the order is there
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QVERIFY(script.texts.isEmpty());
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE sheetID=1 AND "
                                            "stock='A' AND trader='S01' AND ddCode='D1'")),
                 1);
        // 12.5 stored as ten-thousandths.
        QCOMPARE(book->count(QStringLiteral("SELECT SUM(amt) FROM dCLRKmx WHERE sheetID=1")),
                 125000);
        // 10 × 1.5 = 15, that is 150000. The 2.5-unit line has no price and adds nothing.
        QCOMPARE(book->count(QStringLiteral("SELECT SUM(actMoney) FROM dCLRKmx WHERE sheetID=1")),
                 150000);
        QCOMPARE(footer(form->bodyGrid(), QStringLiteral("actMoney")), QStringLiteral("15.00"));
        QCOMPARE(form->statusText(0), QStringLiteral("管理员"));
        QVERIFY(!form->statusText(1).isEmpty());
        // Empty until the document is checked, then the checker's name.
        QCOMPARE(form->statusText(2), QString());
        QVERIFY(form->titleStrip()->sign()->isVisible());
        QVERIFY(!form->titleStrip()->sign()->isChecked());

        // Checking writes checkk = 1 and the checker's name into the head, and the check button
        // swaps its default action to AcMainUnCheck.
        form->action(QStringLiteral("AcMainDoCheck"))->trigger();
        QCOMPARE(
            book->count(QStringLiteral(
                "SELECT COUNT(*) FROM dCLRK WHERE sheetID=1 AND checkk=1 AND checker='管理员'")),
            1);
        QVERIFY(form->titleStrip()->sign()->isChecked());
        QCOMPARE(form->titleStrip()->sign()->word(), QStringLiteral("已审核"));
        QCOMPARE(form->checkButton()->defaultAction(),
                 form->action(QStringLiteral("AcMainUnCheck")));
        QCOMPARE(form->checkButton()->text(), QStringLiteral("撤审"));
        QCOMPARE(form->statusText(2), QStringLiteral("管理员"));

        // Unchecking unlocks edit and delete again.
        form->action(QStringLiteral("AcMainUnCheck"))->trigger();
        QVERIFY(!form->titleStrip()->sign()->isChecked());
        QCOMPARE(form->checkButton()->text(), QStringLiteral("审核"));
        QVERIFY(form->action(QStringLiteral("AcMainEdit"))->isEnabled());
        QVERIFY(form->action(QStringLiteral("AcMainDelete"))->isEnabled());
    }

    // Ctrl+S saves the document from wherever the clerk is typing, like F3
    // and the "保存" button, whose tool tip names both keys.
    void ctrlSSavesTheDocument()
    {
        auto form = openClrk();
        QCOMPARE(form->action(QStringLiteral("AcMainSave"))->toolTip(),
                 QStringLiteral("保存（F3、Ctrl+S）"));
        QCOMPARE(form->findChild<QToolButton *>(QStringLiteral("BtnMainNew"))->toolTip(),
                 QStringLiteral("新增（F2）"));
        newWithHead(*form);
        addM1Lines(*form);
        // Key clicks only reach the focus widget of the active window, so the window is raised and
        // waited for first.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->proofEdit()->setFocus();
        QTRY_VERIFY(form->proofEdit()->hasFocus());
        QTest::keyClicks(form->proofEdit(), QStringLiteral("P-7"));
        // Ctrl+S goes to the proof field itself, not to the window.
        QTest::keyClick(form->proofEdit(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE proof='P-7'")), 1);
    }

    // The remark is a memo: a second line typed after Enter stays a line.
    void remarkKeepsItsLines()
    {
        auto form = openClrk();
        newWithHead(*form);
        addM1Lines(*form);
        form->remarkEdit()->setFocus();
        QTest::keyClicks(form->remarkEdit(), QStringLiteral("first"));
        QTest::keyClick(form->remarkEdit(), Qt::Key_Return);
        QTest::keyClicks(form->remarkEdit(), QStringLiteral("second"));
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        QCOMPARE(book->book()
                     .scalar(QStringLiteral("SELECT remark FROM dCLRK WHERE sheetID=?"),
                             {form->sheet().sheetID()})
                     .toString(),
                 QStringLiteral("first\nsecond"));
        QCOMPARE(form->remarkEdit()->toPlainText(), QStringLiteral("first\nsecond"));
    }

    // A shown document's head reads as well as one being typed: every value
    // stands out from its background by 4.5:1 at least, as drawn.
    void browsedHeadValuesAreLegible()
    {
        // The last argument saves the document already checked. The UPDATE then fills proof,
        // person and remark, so every head widget has a value to measure.
        const qint64 number =
            doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                               {{"M1", "红", "S", "10", "1.25"}}, true);
        book->book().exec(
            QStringLiteral("UPDATE dCLRK SET proof='P-7', ygCode='Y1', remark='加急 rush' "
                           "WHERE sheetID=?"),
            {number});
        auto form = openClrk();
        form->DoOpenSheet(number);
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        const QList<QWidget *> values = {form->dateEdit(),  form->stockBox(),
                                         form->traderBox(), form->proofEdit(),
                                         form->orderBox(),  form->personBox(),
                                         form->remarkEdit()};
        // Browsed values sit in disabled widgets, which is why the contrast is measured as drawn
        // on screen rather than read from a palette.
        for (QWidget *value : values) {
            QVERIFY2(!value->isEnabled(), qPrintable(value->objectName()));
            const double contrast = shown::valueContrast(value);
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1: %2").arg(value->objectName()).arg(contrast)));
        }
    }

    // Cancelling a new document saves no head and no lines and leaves the kind's maxID at 0, so
    // the next new document gets number 1 again.
    void cancelGivesTheNumberBack()
    {
        auto form = openClrk();
        newWithHead(*form);
        addM1Lines(*form);
        form->action(QStringLiteral("AcMainCancel"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Empty);
        QCOMPARE(form->titleStrip()->numberText(), QString());
        QCOMPARE(form->bodyGrid()->gridModel()->rowCount(), 0);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 0);
        // maxID of CLRK must still be 0 after the cancel.
        QCOMPARE(book->count(QStringLiteral("SELECT maxID FROM sysMaxID WHERE sheetName='CLRK'")),
                 0);

        form->action(QStringLiteral("AcMainNew"))->trigger();
        QCOMPARE(form->titleStrip()->numberText(), QStringLiteral("CLRK-00000001"));
    }

    // Rows for an unchecked and for a checked saved document.
    void checkedDocumentIsLocked_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("unchecked") << false;
        QTest::newRow("checked") << true;
    }
    // A checked document keeps Edit and Delete off but can still be printed, and a direct
    // DoSheetEdit call is refused with a message about 审核.
    void checkedDocumentIsLocked()
    {
        QFETCH(bool, checked);
        const qint64 number =
            doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                               {{"M2", "", "", "2", "1"}}, checked);
        auto form = openClrk();
        form->DoOpenSheet(number);
        QCOMPARE(form->action(QStringLiteral("AcMainEdit"))->isEnabled(), !checked);
        QCOMPARE(form->action(QStringLiteral("AcMainDelete"))->isEnabled(), !checked);
        QVERIFY(form->action(QStringLiteral("AcMainPrint"))->isEnabled());
        QCOMPARE(form->titleStrip()->sign()->isChecked(), checked);

        // Even asked directly, the window does not start editing a checked document.
        ModalScript script;
        // A message is expected only when the document is checked. For an unchecked one the script
        // expects nothing.
        if (checked)
            script.message();
        form->DoSheetEdit();
        QVERIFY(script.done());
        QCOMPARE(form->cargoSheet().isEditing(), !checked);
        if (checked)
            QVERIFY(script.texts.first().contains(QStringLiteral("审核")));
    }

    // Each row makes one of the two save questions come up, answers it, and says which field
    // should have focus after a No and how many heads should be saved.
    void saveQuestionsReturnToTheirField_data()
    {
        QTest::addColumn<bool>("futureDate");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("saved");
        QTest::newRow("no order, yes") << false << true << QString() << 1;
        QTest::newRow("no order, no") << false << false << QStringLiteral("CbbDdCode") << 0;
        QTest::newRow("future date, no") << true << false << QStringLiteral("DtpDateD") << 0;
    }
    // Answering No leaves the new document untouched and puts focus back in the field the question
    // was about.
    void saveQuestionsReturnToTheirField()
    {
        QFETCH(bool, futureDate);
        QFETCH(bool, answerYes);
        QFETCH(QString, focused);
        QFETCH(int, saved);
        auto form = openClrk();
        newWithHead(*form);
        // A date three days ahead with D1 still set asks only about the date. Otherwise the order
        // is cleared and the date stays today, so only the order question comes up.
        if (futureDate)
            form->dateEdit()->setDate(QDate::currentDate().addDays(3));
        else
            form->orderBox()->setEditText(QString());
        addM1Lines(*form);

        ModalScript script;
        script.message(answerYes ? QMessageBox::Yes : QMessageBox::No);
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), saved);
        if (saved) {
            QVERIFY(script.texts.first().contains(QStringLiteral("订单")));
            // Saved with Yes, the document holds an empty order code.
            QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE ddCode=''")), 1);
            return;
        }
        QCOMPARE(form->cargoSheet().state(), SheetState::Creating);
        QCOMPARE(form->bodyGrid()->gridModel()->rowCount(), 2);
        QWidget *focus = form->focusWidget();
        QVERIFY(focus);
        // Focus may land on the named widget or on a child of it, such as the line edit inside a
        // combo box or date edit.
        QVERIFY(focus->objectName() == focused ||
                (focus->parentWidget() && focus->parentWidget()->objectName() == focused));
    }

    // A line whose quantity is set to 0 makes the save show one message, stay in Creating and move
    // the grid back to that line's amt cell.
    void zeroQuantityIsRefusedOnTheQuantityColumn()
    {
        auto form = openClrk();
        newWithHead(*form);
        addM1Lines(*form);
        TVkDBGrid *grid = form->bodyGrid();
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("amt")));
        QVERIFY(grid->gridModel()->setData(cell(grid, 0, QStringLiteral("amt")),
                                           QStringLiteral("0"), Qt::EditRole));
        // Moving to another cell leaves the edited one, as the clerk would.
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("rowmark")));

        ModalScript script;
        script.message();
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(script.texts, QStringList{QStringLiteral("数量不能为零。")});
        QCOMPARE(grid->currentIndex(), cell(grid, 0, QStringLiteral("amt")));
        QCOMPARE(form->cargoSheet().state(), SheetState::Creating);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);
    }

    // Leaving the money cell derives the price, and leaving the price cell derives the money.
    // Decimal4 raw values are ten-thousandths.
    void amountColumnGivesThePrice()
    {
        auto form = openClrk();
        newWithHead(*form);
        ModalScript script;
        script.then(
            fillEditor(QStringLiteral("M2"), {{QString(), QString(), QStringLiteral("3")}}));
        form->DoShowMxEdit();
        QVERIFY(script.done());
        TVkDBGrid *grid = form->bodyGrid();
        // Leaving "金额" with 1 after three units: the price is 1 ÷ 3 to four places.
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("actMoney")));
        QVERIFY(grid->gridModel()->setData(cell(grid, 0, QStringLiteral("actMoney")),
                                           QStringLiteral("1"), Qt::EditRole));
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("rowmark")));
        // 1 ÷ 3 = 0.3333 to four places, raw 3333.
        QCOMPARE(form->lineSet().lineAt(0).actPrice, Decimal4::fromRaw(3333));
        // Leaving "单价" with that price: the amount follows, 3 × 0.3333.
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("actPrice")));
        // Entering and leaving the price cell without typing is enough to recompute the money.
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("rowmark")));
        // 3 × 0.3333 = 0.9999, raw 9999. The money is not rounded back to 1.
        QCOMPARE(form->lineSet().lineAt(0).actMoney, Decimal4::fromRaw(9999));
    }

    // With the option on, new lines get the price 12500 raw (1.25); with it off they get 0.
    void autoShowPriceFillsMaterialPrices_data()
    {
        QTest::addColumn<bool>("autoPrice");
        QTest::addColumn<qint64>("price");
        QTest::newRow("on") << true << qint64(12500);
        QTest::newRow("off") << false << qint64(0);
    }
    // The option is set before New, so it is in force when the editor adds the lines.
    void autoShowPriceFillsMaterialPrices()
    {
        QFETCH(bool, autoPrice);
        QFETCH(qint64, price);
        auto form = openClrk();
        form->action(QStringLiteral("AutoShowPrice"))->setChecked(autoPrice);
        newWithHead(*form);
        addM1Lines(*form);
        const CargoLine first = form->lineSet().lineAt(0);
        QCOMPARE(first.actPrice.raw(), price);
        // The money is quantity × price either way, so it is 0 when the option is off.
        QCOMPARE(first.actMoney, first.quantity * Decimal4::fromRaw(price));
    }

    // Lines come in the order of the editor's table (colours down, sizes
    // across, as registered), and keep it when a further material is added
    // and the editor is closed.
    void linesKeepTheTableOrder()
    {
        auto form = openClrk();
        newWithHead(*form);
        // One entry per line, made of article, colour and size, such as "M1红S".
        const auto order = [&] {
            QStringList out;
            for (int r = 0; r < form->lineSet().dataSet().recordCount(); ++r) {
                const CargoLine l = form->lineSet().lineAt(r);
                out << l.article + l.shCode + l.cmCode;
            }
            return out.join(u' ');
        };
        QStringList seen;
        ModalScript script;
        script.then([&](QWidget *w) {
            auto *editor = qobject_cast<TFrmModEditDDdtl *>(w);
            if (!editor)
                return false;
            // Captures by reference: seen, order and form live until DoShowMxEdit returns, and the
            // timer fires inside that call.
            QTimer::singleShot(0, editor, [&, editor] {
                editor->chooseItem(QStringLiteral("M1"));
                QTableView *grid = editor->grid();
                grid->setCurrentIndex(variantCell(editor->table(), QStringLiteral("红"),
                                                  QStringLiteral("S")));
                // Starting at 红/S, each Tab moves one cell right and then wraps down, filling 红S,
                // 红M, 蓝S, 蓝M in table order.
                for (const char *value : {"1", "2", "3", "4"}) {
                    QTest::keyClicks(QApplication::focusWidget(), QLatin1String(value));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                editor->BtnOKClick();
                seen << order();
                editor->chooseItem(QStringLiteral("M2"));
                // Typed wherever focus is after M2 is chosen.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
                editor->BtnOKClick();
                seen << order();
                editor->reject();
            });
            return true;
        });
        form->DoShowMxEdit();
        QVERIFY(script.done());
        seen << order();
        const QString m1 = QStringLiteral("M1红S M1红M M1蓝S M1蓝M");
        // The first OK gives the four M1 lines, and M2 follows after the second OK.
        QCOMPARE(seen, (QStringList{m1, m1 + QStringLiteral(" M2"), m1 + QStringLiteral(" M2")}));
    }

    // A remark longer than its 20 characters, typed into the grid, is kept
    // cut to 20 -- not refused and lost.
    void longRemarkIsCutNotRefused()
    {
        auto form = openClrk();
        newWithHead(*form);
        addM1Lines(*form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TVkDBGrid *grid = form->bodyGrid();
        grid->setFocus();
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("rowmark")));
        const QString typed = QStringLiteral("5月2日送货时外包装有破损请核对数量和颜色是否一致");
        // Guards the test itself: the text must be longer than the limit.
        QVERIFY(typed.size() > 20);
        ModalScript watch;
        watch.message();
        // Digits from the keyboard (the first opens the cell), Chinese as an
        // input method hands it over.
        for (const QChar c : typed) {
            QWidget *focus = QApplication::focusWidget();
            // ASCII characters are typed as key clicks, and the first one opens the cell editor.
            if (c.unicode() < 128) {
                QTest::keyClicks(focus, QString(c));
            } else {
                // Other characters arrive as an input method commit to the current focus widget,
                // as a Chinese input method delivers them.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(focus, &commit);
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter in the last column moves on to the next line, which posts
        // this one: the remark is cut, nothing is refused.
        QCOMPARE(form->lineSet().lineAt(0).rowmark, typed.left(20));
        // Lets any posted message appear before checking that none was shown.
        QCoreApplication::processEvents();
        QVERIFY(watch.texts.isEmpty());
    }

    // A warning about a refused value leaves the window the clerk works in
    // at the front, even when the cell's editor is gone by the time the
    // warning is answered.
    void warningLeavesTheWindowInFront()
    {
        TFrmMain main;
        main.resize(1000, 750);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // A receipt window is opened first, so the main window holds a second document window to
        // which focus could move.
        main.OpenForm<TFrmMDIdCLRK>([&] { return new TFrmMDIdCLRK(*book->session); });
        auto *form = main.OpenForm<TFrmMDIdCPRK>([&] { return new TFrmMDIdCPRK(*book->session); });
        QMdiSubWindow *front = main.mdiArea()->activeSubWindow();
        QCOMPARE(front->widget(), form);
        form->action(QStringLiteral("AcMainNew"))->trigger();
        ModalScript script;
        script.then(fillEditor(QStringLiteral("P1"), {{QStringLiteral("黑"), QStringLiteral("L"),
                                                       QStringLiteral("3")}}));
        form->DoShowMxEdit();
        QVERIFY(script.done());
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        TVkDBGrid *grid = form->bodyGrid();
        grid->setFocus();
        const QModelIndex quantity = cell(grid, 0, QStringLiteral("qty"));
        grid->setCurrentIndex(quantity);
        // The first key opens the cell editor on the qty column.
        QTest::keyClicks(grid, QStringLiteral("x"));
        QVERIFY(grid->viewport()->isAncestorOf(QApplication::focusWidget())); // the cell's editor
        ModalScript warning;
        warning.message();
        // Enter leaves the editor, whose value is refused.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(warning.done());
        QCoreApplication::processEvents();
        QCOMPARE(warning.texts.size(), 1);
        // The main window's focus is back in the grid, also once the closed
        // editor is gone: a window that comes back without a focus widget
        // hands the focus to the first widget of its chain, which on the
        // main window is another document's window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QPointer<QWidget> focus = main.focusWidget();
        QVERIFY(focus);
        QVERIFY(focus == grid || grid->isAncestorOf(focus));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Reactivating the main window must give focus back to the same widget.
        QCOMPARE(QApplication::focusWidget(), focus);
        // The receipt window, not the window opened first, is still in front.
        QCOMPARE(main.mdiArea()->activeSubWindow(), front);
    }

    // Product windows have DelShowNext but no AutoShowPrice action, offer only warehouse P, and
    // title the first grid column 产品.
    void productWindowsHaveNoPriceOption()
    {
        auto form = std::make_unique<TFrmMDIdCPRK>(*book->session);
        doctest::showWindow(*form);
        QVERIFY(form->action(QStringLiteral("DelShowNext")));
        QVERIFY(!form->action(QStringLiteral("AutoShowPrice")));
        QCOMPARE(form->stockBox()->AllList(), QStringList{QStringLiteral("P")});
        QCOMPARE(form->bodyGrid()->gridModel()->columnTitle(0), QStringLiteral("产品"));
    }

    // In the product editor a period typed into a quantity is dropped, so 2 . 5 becomes 25 pieces.
    // Pressing OK with no product chosen shows a message and drops the product list.
    void productEditorTakesWholePiecesOnly()
    {
        auto form = std::make_unique<TFrmMDIdCPRK>(*book->session);
        doctest::showWindow(*form);
        form->action(QStringLiteral("AcMainNew"))->trigger();
        QStringList messages;
        QString typed;
        bool listDropped = false;
        ModalScript script;
        script.then([&](QWidget *w) {
            auto *editor = qobject_cast<TFrmModEditDDdtl *>(w);
            if (!editor)
                return false;
            QTimer::singleShot(0, editor, [&, editor] {
                editor->chooseItem(QStringLiteral("P1"));
                QTableView *grid = editor->grid();
                const QModelIndex xl =
                    variantCell(editor->table(), QStringLiteral("黑"), QStringLiteral("XL"));
                grid->setCurrentIndex(xl);
                // The first key is sent to the grid to open the cell editor. The later keys go to
                // whatever widget then has focus.
                QTest::keyClick(grid, Qt::Key_2);
                for (const auto key : {Qt::Key_Period, Qt::Key_5, Qt::Key_Return})
                    QTest::keyClick(QApplication::focusWidget(), key);
                // Read before OK so the test sees what the cell held.
                typed = editor->table().cellText(xl.row(), xl.column());
                editor->BtnOKClick();
                // With no item chosen: the message, and the list drops down.
                editor->chooseItem(QString());
                ModalScript inner;
                inner.message();
                editor->BtnOKClick();
                messages = inner.texts;
                listDropped = editor->itemList()->view()->isVisible();
                // The list is closed so that reject can close the editor.
                editor->itemList()->hidePopup();
                editor->reject();
            });
            return true;
        });
        form->DoShowMxEdit();
        QTRY_VERIFY(script.done());
        QCOMPARE(messages, QStringList{QStringLiteral("请先选择产品！")});
        QVERIFY(listDropped);
        QCOMPARE(typed, QStringLiteral("25"));
        QCOMPARE(form->lineSet().dataSet().recordCount(), 1);
        const CargoLine line = form->lineSet().lineAt(0);
        QCOMPARE(line.article, QStringLiteral("P1"));
        QCOMPARE(line.shCode, QStringLiteral("黑"));
        QCOMPARE(line.cmCode, QStringLiteral("XL"));
        QCOMPARE(line.quantity, Decimal4::fromInt(25));
    }

    // A key on a line opens the variant editor only while the document is being edited. Closing
    // the editor with reject leaves the line's article as it was.
    void keyInTheArticleColumnOpensTheEditorWhileEditing()
    {
        const qint64 number = doctest::saveCargo(book->book(), QStringLiteral("CLRK"),
                                                 QDate::currentDate(), {{"M2", "", "", "1", "1"}});
        auto form = openClrk();
        form->DoOpenSheet(number);
        TVkDBGrid *grid = form->bodyGrid();
        int opened = 0;
        // Counts each editor shown and rejects it at once, so no line changes.
        const auto closeEditor = [&opened](QWidget *w) {
            auto *editor = qobject_cast<TFrmModEditDDdtl *>(w);
            if (!editor)
                return false;
            ++opened;
            QTimer::singleShot(0, editor, &QDialog::reject);
            return true;
        };
        ModalScript script;
        script.then(closeEditor);
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("clCode")));
        QTest::keyClick(grid, Qt::Key_A);
        // While browsing the grid is read-only, so the key opens nothing.
        QCOMPARE(opened, 0); // browsing: the grid is read-only and nothing opens

        form->action(QStringLiteral("AcMainEdit"))->trigger();
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("cmCode")));
        QTest::keyClick(grid, Qt::Key_A);
        QCOMPARE(opened, 1);
        QCOMPARE(form->lineSet().lineAt(0).article, QStringLiteral("M2"));
    }

    // Sorting is dropped when editing starts. When the clerk sorts again and deletes the top row,
    // the deleted line must be removed from the book on save.
    void lineDeletedFromASortedGridLeavesOnSave()
    {
        // Three lines with quantities 1, 2 and 3. The M2 line holds the 2.
        const qint64 number = doctest::saveCargo(
            book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
            {{"M1", "红", "S", "1", "1"}, {"M2", "", "", "2", "1"}, {"M1", "蓝", "M", "3", "1"}});
        auto form = openClrk();
        form->DoOpenSheet(number);
        TVkDBGrid *grid = form->bodyGrid();
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("clCode")));
        grid->sortDescending();
        form->action(QStringLiteral("AcMainEdit"))->trigger();
        // Starting to edit cleared the sort made while browsing.
        QVERIFY(form->lineSet().dataSet().sortText().isEmpty());
        grid->setCurrentIndex(cell(grid, 0, QStringLiteral("clCode")));
        // Descending by article puts M2 first.
        grid->sortDescending();
        QCOMPARE(form->lineSet().lineAt(0).article, QStringLiteral("M2"));

        form->lineSet().dataSet().setCurrentRow(0);
        form->lineSet().dataSet().deleteCurrent();
        // 1 + 3 = 4 left after M2's 2 is removed.
        QCOMPARE(footer(grid, QStringLiteral("amt")), QStringLiteral("4"));
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE clCode='M2'")), 0);
        // 4 stored as ten-thousandths.
        QCOMPARE(book->count(QStringLiteral("SELECT SUM(amt) FROM dCLRKmx")), 40000);
    }

    // Each head list holds exactly one seeded value, as these comparisons pin down.
    void listsLeaveOutWhatMayNotBeChosen()
    {
        auto form = openClrk();
        QCOMPARE(form->stockBox()->AllList(), QStringList{QStringLiteral("A")});
        QCOMPARE(form->traderBox()->AllList(), QStringList{QStringLiteral("S01")});
        QCOMPARE(form->orderBox()->AllList(), QStringList{QStringLiteral("D1")});
        QCOMPARE(form->personBox()->AllList(), QStringList{QStringLiteral("Y1")});
    }

    // With the add right of the first sheet entry turned off, New stays disabled in the empty,
    // browsing and editing states.
    void withoutTheAddRightNewStaysOff()
    {
        book->session->rights.RightsSheet[0][Rights::SheetAdd] = false;
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                           {{"M2", "", "", "1", "1"}});
        auto form = openClrk();
        QVERIFY(!form->action(QStringLiteral("AcMainNew"))->isEnabled());
        form->action(QStringLiteral("AcMainNext"))->trigger();
        QCOMPARE(form->cargoSheet().state(), SheetState::Browsing);
        QVERIFY(!form->action(QStringLiteral("AcMainNew"))->isEnabled());
        form->action(QStringLiteral("AcMainEdit"))->trigger();
        QVERIFY(!form->action(QStringLiteral("AcMainNew"))->isEnabled());
    }

    // With the option on, deleting document 1 shows document 2; with it off, the window is left
    // empty with sheet ID 0.
    void deleteShowsNextWhenTheOptionIsOn_data()
    {
        QTest::addColumn<bool>("showNext");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("next") << true << qint64(2);
        QTest::newRow("empty") << false << qint64(0);
    }
    void deleteShowsNextWhenTheOptionIsOn()
    {
        QFETCH(bool, showNext);
        QFETCH(qint64, shown);
        // Two documents, numbered 1 and 2.
        for (int i = 0; i < 2; ++i)
            doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                               {{"M2", "", "", "1", "1"}});
        auto form = openClrk();
        form->action(QStringLiteral("DelShowNext"))->setChecked(showNext);
        form->DoOpenSheet(1);
        ModalScript script;
        script.message(QMessageBox::Yes);
        form->action(QStringLiteral("AcMainDelete"))->trigger();
        QVERIFY(script.done());
        // The confirmation names the document being deleted.
        QVERIFY(script.texts.first().contains(QStringLiteral("CLRK-00000001")));
        QCOMPARE(form->cargoSheet().sheetID(), shown);
        // One head and its one line are left.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 1);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 1);
    }

    // Column widths and options are read from and written to the book's ini file under the table
    // name, here dCLRK.
    void settingsAreKeptPerKind()
    {
        const QString ini = book->session->BookIniFile;
        QVERIFY(!ini.isEmpty());
        // A negative stored width hides the column and keeps its width: -80 hides column 1 and
        // remembers 80.
        IniWriteInteger(ini, QStringLiteral("dCLRK"), QStringLiteral("COL1"), -80);
        IniWriteInteger(ini, QStringLiteral("dCLRK"), QStringLiteral("COL4"), 66);
        IniWriteBool(ini, QStringLiteral("dCLRK"), QStringLiteral("OPTIONDelShowNext"), true);
        {
            auto form = openClrk();
            const QList<GridColumn> columns = form->bodyGrid()->gridColumns();
            QVERIFY(!columns[1].visible);
            QCOMPARE(columns[4].width, 66);
            QCOMPARE(columns[2].width, 75); // never stored
            QVERIFY(form->action(QStringLiteral("DelShowNext"))->isChecked());
            form->action(QStringLiteral("AutoShowPrice"))->setChecked(true);
            // Closing writes the options, and COL1 keeps -80 since the column is still hidden.
            form->close();
        }
        QCOMPARE(IniReadInteger(ini, QStringLiteral("dCLRK"), QStringLiteral("COL1"), 0), -80);
        QVERIFY(IniReadBool(ini, QStringLiteral("dCLRK"), QStringLiteral("OPTIONAutoShowPrice"),
                            false));

        // Shown again through the options menu, the column has its old width.
        auto form = openClrk();
        QMenu *columnsMenu =
            form->optionsMenu()->findChild<QMenu *>(QStringLiteral("PopupColumns"));
        QVERIFY(columnsMenu);
        // The signal is emitted by hand because the column actions are built when the menu is
        // about to show.
        Q_EMIT columnsMenu->aboutToShow();
        QAction *colour = columnsMenu->findChild<QAction *>(QStringLiteral("PopColshCode"));
        QVERIFY(colour);
        QVERIFY(!colour->isChecked());
        colour->setChecked(true);
        QVERIFY(form->bodyGrid()->gridColumns()[1].visible);
        // Shown again, the column takes back the 80 kept in the stored -80.
        QCOMPARE(form->bodyGrid()->gridColumns()[1].width, 80);
    }

    // Printing a one-line document opens a preview with one page.
    void printShowsThePreview()
    {
        const qint64 number =
            doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                               {{"M1", "红", "S", "10", "123.45"}});
        auto form = openClrk();
        form->DoOpenSheet(number);
        int pages = -1;
        ModalScript script;
        script.then([&pages](QWidget *w) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
            if (!preview)
                return false;
            // The 50 ms delay gives the preview time to lay out its pages before they are counted.
            QTimer::singleShot(50, preview, [preview, &pages] {
                if (auto *view = preview->findChild<QPrintPreviewWidget *>())
                    pages = view->pageCount();
                preview->reject();
            });
            return true;
        });
        form->action(QStringLiteral("AcMainPrint"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(pages, 1);
    }

    // Under Xvfb with QELVAR_SHOT set to a folder: a picture of a saved and
    // checked receipt, to be looked at, not compared.
    void screenshotOfACheckedReceipt()
    {
        const QByteArray folder = qgetenv("QELVAR_SHOT");
        if (folder.isEmpty())
            QSKIP("QELVAR_SHOT names no folder for the picture");
        const qint64 number =
            doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                               {{"M1", "红", "S", "10", "1.25"},
                                {"M1", "蓝", "M", "2.5", "1.25"},
                                {"M2", "", "", "3", "0.3333"}},
                               true);
        auto form = openClrk();
        form->DoOpenSheet(number);
        QVERIFY(form->titleStrip()->sign()->isChecked());
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(200);
        const QString path = QString::fromLocal8Bit(folder) + QStringLiteral("/clrk-checked.png");
        QVERIFY(form->grab().save(path));
    }
};

// Provides main() for this test object. The moc include below is needed because the class is
// declared in this .cpp file.
QTEST_MAIN(DocumentsCargo)
#include "documents_cargo.moc"
