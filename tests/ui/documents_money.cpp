// The money document windows: the amount label of each kind, what a save
// requires, delete leaving the empty window, the locks of a checked
// document, and the voucher in the print preview.

#include "documents_testsupport.h"

#include "documents/ui/checksign.h"
#include "documents/ui/sheettitlestrip.h"
#include "documents/ui/tfrmmdidhksq.h"
#include "documents/ui/tfrmmdidhkzf.h"
#include "widgets/tdbcomboboxpy.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolButton>

using namespace qelvar;

// Uses the same fixture as the finder tests: one temporary home for the run, and a fresh seeded
// BookSession for each test.
class DocumentsMoney : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

    // Opens and shows a receipt window that the caller owns.
    std::unique_ptr<TFrmMDIdHKSQ> openReceipts()
    {
        auto form = std::make_unique<TFrmMDIdHKSQ>(*book->session);
        doctest::showWindow(*form);
        return form;
    }
    // A receipt of `amount` from C1, saved through the window.
    void saveReceipt(TFrmAncMoney &form, const QString &amount)
    {
        form.action(QStringLiteral("AcMainNew"))->trigger();
        form.traderBox()->setEditText(QStringLiteral("C1"));
        form.amountEdit()->setText(amount);
        form.action(QStringLiteral("AcMainSave"))->trigger();
        QCOMPARE(form.sheet().state(), SheetState::Browsing);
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

    void amountLabelFollowsTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("traders");
        // Receipts list the customer C1; payments list only S01, because supplier S02 is seeded
        // with stopp set to 1.
        QTest::newRow("receipt") << QStringLiteral("HKSQ") << QStringLiteral("收款额：")
                                 << QStringLiteral("收款单") << QStringList{QStringLiteral("C1")};
        QTest::newRow("payment") << QStringLiteral("HKZF") << QStringLiteral("付款额：")
                                 << QStringLiteral("付款单") << QStringList{QStringLiteral("S01")};
    }
    void amountLabelFollowsTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QStringList, traders);
        // Both kinds are held through TFrmAncMoney, so the checks below apply to whichever window
        // was made.
        std::unique_ptr<TFrmAncMoney> form;
        if (kind == QLatin1String("HKSQ"))
            form = std::make_unique<TFrmMDIdHKSQ>(*book->session);
        else
            form = std::make_unique<TFrmMDIdHKZF>(*book->session);
        doctest::showWindow(*form);
        QCOMPARE(form->amountLabel()->text(), label);
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->traderBox()->AllList(), traders);
        QVERIFY(form->amountEdit()->font().bold());
        // The amount stays disabled while no document is being made, and money windows have no
        // spreadsheet export action.
        QVERIFY(!form->amountEdit()->isEnabled());
        QVERIFY(!form->action(QStringLiteral("AcToolExpXls")));
    }

    void saveRequiresTraderAndAmount_data()
    {
        QTest::addColumn<QString>("trader");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("focused");
        // Zero and negative amounts are accepted. An empty amount, a non-numeric amount or a
        // missing trader is refused with a message, and focus goes to the named control.
        QTest::newRow("zero") << QStringLiteral("C1") << QStringLiteral("0") << true << QString();
        QTest::newRow("negative") << QStringLiteral("C1") << QStringLiteral("-12.5") << true
                                  << QString();
        QTest::newRow("no amount")
            << QStringLiteral("C1") << QString() << false << QStringLiteral("EdtMoney");
        QTest::newRow("not a number") << QStringLiteral("C1") << QStringLiteral("12元") << false
                                      << QStringLiteral("EdtMoney");
        QTest::newRow("no trader")
            << QString() << QStringLiteral("5") << false << QStringLiteral("CbbTrader");
    }
    void saveRequiresTraderAndAmount()
    {
        QFETCH(QString, trader);
        QFETCH(QString, amount);
        QFETCH(bool, saved);
        QFETCH(QString, focused);
        auto form = openReceipts();
        form->action(QStringLiteral("AcMainNew"))->trigger();
        form->traderBox()->setEditText(trader);
        form->amountEdit()->setText(amount);
        ModalScript script;
        // A message box is expected only for a refused save.
        if (!saved)
            script.message();
        form->action(QStringLiteral("AcMainSave"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dHKSQ")), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(form->sheet().state(), SheetState::Browsing);
            // The amount is stored as a Decimal4 raw value in ten-thousandths, like the seeded
            // price 12500 for 1.25, so "-12.5" is expected as -125000.
            QCOMPARE(book->count(QStringLiteral("SELECT actMoney FROM dHKSQ")),
                     Decimal4::parse(amount)->raw());
            // Order, employee, proof and checker that were not filled in are stored as empty
            // strings.
            QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dHKSQ WHERE ddCode='' AND "
                                                "ygCode='' AND proof='' AND checker=''")),
                     1);
            return;
        }
        QCOMPARE(form->sheet().state(), SheetState::Creating);
        QWidget *focus = form->focusWidget();
        QVERIFY(focus);
        // Focus may land on a child of the named control, such as the line edit inside the trader
        // combo box, so the parent's name counts too.
        QVERIFY(focus->objectName() == focused ||
                (focus->parentWidget() && focus->parentWidget()->objectName() == focused));
    }

    void deleteAlwaysLeavesTheEmptyWindow()
    {
        auto form = openReceipts();
        saveReceipt(*form, QStringLiteral("10"));
        saveReceipt(*form, QStringLiteral("20"));
        // The first receipt is reopened by its number, although the second is the one on screen.
        form->DoOpenSheet(1);
        ModalScript script;
        script.message(QMessageBox::Yes);
        form->action(QStringLiteral("AcMainDelete"))->trigger();
        QVERIFY(script.done());
        // The confirmation text names the document being deleted.
        QVERIFY(script.texts.first().contains(QStringLiteral("HKSQ-00000001")));
        // After the delete the window is empty instead of showing the remaining receipt, and one
        // row is left in dHKSQ.
        QCOMPARE(form->sheet().state(), SheetState::Empty);
        QCOMPARE(form->amountEdit()->text(), QString());
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dHKSQ")), 1);
    }

    void checkedReceiptIsLockedButPrintsAndWithdraws()
    {
        auto form = openReceipts();
        saveReceipt(*form, QStringLiteral("600"));
        // The saved amount is shown with two decimals: "600" reads back as "600.00".
        QCOMPARE(form->amountEdit()->text(), QStringLiteral("600.00"));
        form->action(QStringLiteral("AcMainDoCheck"))->trigger();
        QVERIFY(form->titleStrip()->sign()->isChecked());
        QVERIFY(!form->action(QStringLiteral("AcMainEdit"))->isEnabled());
        QVERIFY(!form->action(QStringLiteral("AcMainDelete"))->isEnabled());
        QVERIFY(form->action(QStringLiteral("AcMainPrint"))->isEnabled());
        QVERIFY(form->action(QStringLiteral("AcMainUnCheck"))->isEnabled());
        QCOMPARE(form->checkButton()->text(), QStringLiteral("撤审"));
        // Status panel 2 is expected to show 管理员 once the document is checked.
        QCOMPARE(form->statusText(2), QStringLiteral("管理员"));

        int pages = -1;
        ModalScript script;
        // Claims only the print preview. Fifty milliseconds later it reads the page count and
        // closes the preview; `pages` stays -1 if no preview widget is found.
        script.then([&pages](QWidget *w) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
            if (!preview)
                return false;
            QTimer::singleShot(50, preview, [preview, &pages] {
                if (auto *view = preview->findChild<QPrintPreviewWidget *>())
                    pages = view->pageCount();
                preview->reject();
            });
            return true;
        });
        form->action(QStringLiteral("AcMainPrint"))->trigger();
        QVERIFY(script.done());
        // The voucher of one receipt fits on a single page.
        QCOMPARE(pages, 1);

        form->action(QStringLiteral("AcMainUnCheck"))->trigger();
        QVERIFY(form->action(QStringLiteral("AcMainEdit"))->isEnabled());
        // Withdrawing the check clears checkk in the book and enables editing again.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM dHKSQ WHERE checkk=0")), 1);
    }

    // Under Xvfb with QELVAR_SHOT set to a folder: a picture of a checked
    // receipt, to be looked at, not compared.
    void screenshotOfACheckedReceipt()
    {
        const QByteArray folder = qgetenv("QELVAR_SHOT");
        // The test is skipped when the variable is unset or empty, so normal runs write no file.
        if (folder.isEmpty())
            QSKIP("QELVAR_SHOT names no folder for the picture");
        auto form = openReceipts();
        form->action(QStringLiteral("AcMainNew"))->trigger();
        form->traderBox()->setEditText(QStringLiteral("C1"));
        form->orderBox()->setEditText(QStringLiteral("D1"));
        form->amountEdit()->setText(QStringLiteral("1234.5"));
        form->action(QStringLiteral("AcMainSave"))->trigger();
        form->action(QStringLiteral("AcMainDoCheck"))->trigger();
        QVERIFY(form->titleStrip()->sign()->isChecked());
        // The short wait lets the check sign and the fields paint before the window is grabbed.
        QTest::qWait(200);
        // The folder comes from the environment in local 8-bit encoding, and the picture is
        // written under a fixed file name.
        QVERIFY(form->grab().save(QString::fromLocal8Bit(folder) +
                                  QStringLiteral("/hksq-checked.png")));
    }
};

QTEST_MAIN(DocumentsMoney)
#include "documents_money.moc"
