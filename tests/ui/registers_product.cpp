// The product register's bill of materials and pairing panel: materials only
// from the drop-down, the duplicate material, pairing by name stopping at a
// colour the material lacks, the amount-split dialog's three outcomes. With
// QELVAR_SCREENSHOT set to a file name the window with its pairing panel open
// is saved there.

#include "registers_testsupport.h"
#include "session_modal.h"

#include "registers/amountsplit.h"
#include "registers/bomlinetable.h"
#include "registers/pairingtable.h"
#include "registers/productbom.h"
#include "registers/ui/tfrmmditcp.h"
#include "registers/ui/tfrmmodcpclcord.h"
#include "store/book.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkdbgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace qelvar;
using regtest::MessageWatcher;

// Each test builds its rows with fillBook and opens the register window through openWindow; init
// and cleanup give every test a new, empty BookSession.
class RegistersProduct : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    // Replaced in init and released in cleanup, so no test sees another test's rows.
    std::unique_ptr<regtest::BookSession> book;

    // P1 comes in 红 and 蓝, size M, no models; material M1 in 红 and 白, M2 in 白 only. The
    // bill of P1 holds M1 at 1.2 and M2 at 0.5.
    void fillBook(bool withMaterials)
    {
        Book &b = book->book();
        b.exec(QStringLiteral("INSERT INTO tCP(cpCode, cpName, upMan, upTime) VALUES "
                              "('P1', '衬衫', '管理员', '2024-05-06 09:10:11')"));
        b.exec(
            QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES ('P1', '红'), ('P1', '蓝')"));
        b.exec(QStringLiteral("INSERT INTO tCPcm(cpCode, cmCode) VALUES ('P1', 'M')"));
        if (!withMaterials)
            return;
        b.exec(QStringLiteral("INSERT INTO tCL(clCode, price, upMan, upTime) VALUES "
                              "('M1', 20000, '管理员', '2024-05-06 09:10:11'), "
                              "('M2', 10000, '管理员', '2024-05-06 09:10:11')"));
        b.exec(QStringLiteral(
            "INSERT INTO tCLsh(clCode, shCode) VALUES ('M1', '红'), ('M1', '白'), ('M2', '白')"));
        // Amounts and money are stored in ten-thousandths: M1 is 1.2 at price 2, and its cost is
        // 1.2 × 2 = 2.4, stored as 24000; M2 has price 0, so its cost is 0.
        b.exec(QStringLiteral("INSERT INTO tCPyl(cpCode, clCode, amt, price, costMoney) VALUES "
                              "('P1', 'M1', 12000, 20000, 24000), ('P1', 'M2', 5000, 0, 0)"));
        // The rows were written with plain SQL, so the session reloads its materials; the
        // drop-down test then expects M1 and M2.
        book->session->reloadMaterials();
    }

    std::unique_ptr<TFrmMDItCP> openWindow()
    {
        auto form = std::make_unique<TFrmMDItCP>(*book->session);
        form->show();
        // The wait is not checked here because QVERIFY returns without a value and cannot be used
        // in a function that returns something.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
        // Every test works in the detail pages, so the panel is opened and page 1 is shown before
        // the window is returned.
        form->detailButton()->click(); // kept open
        form->detailPages()->setCurrentIndex(1);
        return form;
    }

    // Enters the bill and makes the line of `clCode` current; -1 when it is
    // not there.
    static int selectBillLine(TFrmMDItCP &form, const QString &clCode)
    {
        // The window is made active and the bill grid focused before the row changes, as a clerk's
        // click would do; the tests then expect the pairing panel for the chosen line.
        form.activateWindow();
        // Unchecked for the same reason as in openWindow: QVERIFY cannot return an int.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&form);
        form.billGrid()->setFocus();
        DataSet &set = form.bill().dataSet();
        // Linear scan of the loaded lines; the first line whose code matches becomes current.
        for (int row = 0; row < set.recordCount(); ++row) {
            if (set.value(row, BomLineTable::FClCode).toString() == clCode) {
                set.setCurrentRow(row);
                return row;
            }
        }
        return -1;
    }

    // Counts stored rows, not grid rows, so the checks show what reached the table.
    qint64 billLines() { return book->count(QStringLiteral("SELECT COUNT(*) FROM tCPyl")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init() { book = std::make_unique<regtest::BookSession>(); }
    void cleanup() { book.reset(); }

    void billLineRefusedWithoutMaterials()
    {
        fillBook(false);
        auto form = openWindow();
        TVkDBGrid *grid = form->billGrid();
        DataSet &bill = form->bill().dataSet();
        QVERIFY(bill.isOpen());
        QCOMPARE(bill.recordCount(), 0);

        MessageWatcher watcher;
        bill.append();
        grid->setFocus();
        // Column 0 is the material code column; the next test finds the pick list on it.
        grid->setCurrentIndex(grid->gridModel()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_A);
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("请先登记材料！")});
        // The key chose nothing.
        QVERIFY(bill.value(0, BomLineTable::FClCode).toString().isEmpty());

        // A code that came in some other way is refused by the rules too,
        // and the line goes.
        QVERIFY(bill.setText(BomLineTable::FClCode, QStringLiteral("M9")));
        QVERIFY(!form->bill().columnExit(BomLineTable::FClCode));
        regtest::settle();
        QCOMPARE(watcher.texts.size(), 2);
        QCOMPARE(watcher.texts.last(), QStringLiteral("请先登记材料！"));
        // The refused line is gone both from the loaded lines and from the table.
        QCOMPARE(bill.recordCount(), 0);
        QCOMPARE(billLines(), 0);
    }

    void materialKeyOpensTheDropDown()
    {
        fillBook(true);
        auto form = openWindow();
        TVkDBGrid *grid = form->billGrid();
        // The pick list holds exactly the materials in tCL.
        QCOMPARE(grid->gridModel()->columns().at(0).pickList,
                 (QStringList{QStringLiteral("M1"), QStringLiteral("M2")}));
        form->bill().dataSet().append();
        grid->setFocus();
        // Row 2 is the line just appended after the two stored bill lines.
        grid->setCurrentIndex(grid->gridModel()->index(2, 0));
        MessageWatcher watcher;
        QTest::keyClick(grid, Qt::Key_M);
        regtest::settle();
        QVERIFY(watcher.texts.isEmpty());
        auto *list = grid->viewport()->findChild<QComboBox *>();
        QVERIFY(list);
        // The list cannot be edited, so only listed materials can be chosen.
        QVERIFY(!list->isEditable());
        QCOMPARE(list->count(), 2);
    }

    void duplicateMaterialIsRefused()
    {
        fillBook(true);
        auto form = openWindow();
        DataSet &bill = form->bill().dataSet();
        QCOMPARE(bill.recordCount(), 2);
        // The footer adds up the cost of the lines.
        QCOMPARE(form->billGrid()->footerText(3), QStringLiteral("2.40"));

        MessageWatcher watcher;
        bill.append();
        QVERIFY(bill.setText(BomLineTable::FClCode, QStringLiteral("M1")));
        // Once the duplicate is refused, the appended line is dropped and the data set leaves edit
        // mode; both stored lines stay.
        QVERIFY(!form->bill().columnExit(BomLineTable::FClCode));
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("相同材料禁止重复登记！")});
        QCOMPARE(bill.recordCount(), 2);
        QVERIFY(!bill.isEditing());
        QCOMPARE(billLines(), 2);
    }

    void newLineIsStoredWithItsCost()
    {
        fillBook(true);
        // With M2's line deleted, adding M2 again is not a duplicate.
        book->book().exec(QStringLiteral("DELETE FROM tCPyl WHERE clCode='M2'"));
        auto form = openWindow();
        DataSet &bill = form->bill().dataSet();
        bill.append();
        // Amount and price are set before the code, and leaving the code column stores the line:
        // 1.5 × 3 = 4.5, which is 45000 in ten-thousandths.
        QVERIFY(bill.setText(BomLineTable::FAmt, QStringLiteral("1.5")));
        QVERIFY(bill.setText(BomLineTable::FPrice, QStringLiteral("3")));
        QVERIFY(bill.setText(BomLineTable::FClCode, QStringLiteral("M2")));
        QVERIFY(form->bill().columnExit(BomLineTable::FClCode));
        QCOMPARE(book->book()
                     .scalar(QStringLiteral("SELECT costMoney FROM tCPyl WHERE clCode='M2'"))
                     .toLongLong(),
                 45000);
        // The saved line gets its pairing panel at once.
        QVERIFY(form->pairingPanel()->isVisible());
        QCOMPARE(form->pairingCaption()->text(), QStringLiteral("M2 的明细配对关系："));
        // The footer now reads 2.4 + 4.5 = 6.9.
        QCOMPARE(form->billGrid()->footerText(3), QStringLiteral("6.90"));
    }

    void deletingALineAsksAndTakesItsPairings_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("linesLeft");
        QTest::addColumn<int>("pairingsLeft");
        // Yes removes M1's line and its one pairing; no leaves both lines and the pairing.
        QTest::newRow("yes") << true << 1 << 0;
        QTest::newRow("no") << false << 2 << 1;
    }
    void deletingALineAsksAndTakesItsPairings()
    {
        QFETCH(bool, answerYes);
        QFETCH(int, linesLeft);
        QFETCH(int, pairingsLeft);
        fillBook(true);
        book->book().exec(
            QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                           "VALUES ('P1', 'M1', '红', '红', 12000, 1)"));
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, QStringLiteral("M1")) >= 0);
        // The data row's answer goes to the watcher, which gives it as the reply to the
        // confirmation.
        MessageWatcher watcher(answerYes);
        // The bill grid's right row button asks to delete the current line.
        form->billGrid()->rowerRight()->click();
        regtest::settle();
        QCOMPARE(watcher.texts,
                 QStringList{QStringLiteral("确定要删除材料“M1”的用料及其配对关系吗？")});
        QCOMPARE(billLines(), linesLeft);
        QCOMPARE(form->bill().dataSet().recordCount(), linesLeft);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDPsh")), pairingsLeft);
    }

    void pairByNameStopsAtMissingColour()
    {
        fillBook(true);
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, QStringLiteral("M1")) >= 0);
        QVERIFY(form->pairingPanel()->isVisible());
        QCOMPARE(form->pairingCaption()->text(), QStringLiteral("M1 的明细配对关系："));
        PairingTable &colours = form->pairing(VariantDim::Colour);
        QCOMPARE(colours.productValues(),
                 (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));

        MessageWatcher watcher;
        TVkDBGrid *grid = form->pairingGrid(VariantDim::Colour);
        // A double click near the top left of the colour grid pairs by name: 红 finds 红 in M1, but
        // 蓝 has no match among M1's 红 and 白, so the message stops it there.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("该材料无此色号！")});
        // 红→红 is stored with the bill amount and share 1; 蓝 waits open.
        QCOMPARE(book->count(QStringLiteral(
                     "SELECT COUNT(*) FROM tDPsh WHERE cpSH='红' AND clSH='红' AND amt=12000 "
                     "AND aRate=1")),
                 1);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDPsh")), 1);
        const DataSet &rows = colours.dataSet();
        // The 蓝 row is left in insert state with its material colour still empty.
        QCOMPARE(rows.state(), DataSet::State::Insert);
        QCOMPARE(rows.value(rows.currentRow(), PairingTable::FCpValue).toString(),
                 QStringLiteral("蓝"));
        QVERIFY(rows.value(rows.currentRow(), PairingTable::FClValue).toString().isEmpty());

        const QString shot = qEnvironmentVariable("QELVAR_SCREENSHOT");
        if (!shot.isEmpty()) {
            // The window is resized and given time to lay out before the grab.
            form->resize(900, 560);
            regtest::settle(300);
            QVERIFY(form->grab().save(shot));
        }
    }

    void pairingRowRefusals_data()
    {
        QTest::addColumn<int>("dim");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("message");
        // M1 has colours but no sizes, and P1 has no models, so each dimension refuses a new row
        // with its own message.
        QTest::newRow("material without sizes")
            << int(VariantDim::Size) << QStringLiteral("M1")
            << QStringLiteral("该材料不分码，或未设置码！注意：“唯一码”与“不分码”是两个概念。");
        QTest::newRow("product without models")
            << int(VariantDim::Model) << QStringLiteral("M1")
            << QStringLiteral("该产品不分型，或未设置型！注意：“唯一型”与“不分型”是两个概念。");
    }
    void pairingRowRefusals()
    {
        QFETCH(int, dim);
        QFETCH(QString, material);
        QFETCH(QString, message);
        fillBook(true);
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, material) >= 0);
        TVkDBGrid *grid = form->pairingGrid(VariantDim(dim));
        MessageWatcher watcher;
        // The grid's own append, as the row button or the down-arrow key do.
        grid->setFocus();
        // The grid's left row button appends a row, as the comment above says.
        grid->rowerLeft()->click();
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{message});
        // After a refusal no row is added and the data set is not left editing.
        QCOMPARE(form->pairing(VariantDim(dim)).dataSet().recordCount(), 0);
        QVERIFY(!form->pairing(VariantDim(dim)).dataSet().isEditing());
    }

    // M2 comes only in 白, and its one pairing is 红→白.
    void amountOfSingleColourMaterialCannotBeSplit()
    {
        fillBook(true);
        book->book().exec(
            QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                           "VALUES ('P1', 'M2', '红', '白', 5000, 1)"));
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, QStringLiteral("M2")) >= 0);
        TVkDBGrid *grid = form->pairingGrid(VariantDim::Colour);
        QCOMPARE(form->pairing(VariantDim::Colour).dataSet().recordCount(), 1);
        grid->setFocus();
        // Column 2 is the amount column of the pairing grid.
        grid->setCurrentIndex(grid->gridModel()->index(0, 2));
        MessageWatcher watcher;
        // A digit would start editing the amount, but for a single-colour material it is refused
        // and the stored 0.5 stays.
        QTest::keyClick(grid, Qt::Key_1);
        regtest::settle();
        QCOMPARE(watcher.texts,
                 QStringList{QStringLiteral(
                     "该材料没有多种色号，不存在一对多搭配情况，因此不能更改用量。")});
        QCOMPARE(book->book().scalar(QStringLiteral("SELECT amt FROM tDPsh")).toLongLong(), 5000);
    }

    void typingAnAmountOpensTheSplitDialog()
    {
        fillBook(true);
        book->book().exec(
            QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                           "VALUES ('P1', 'M1', '红', '红', 12000, 1)"));
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, QStringLiteral("M1")) >= 0);
        TVkDBGrid *grid = form->pairingGrid(VariantDim::Colour);
        grid->setFocus();
        grid->setCurrentIndex(grid->gridModel()->index(0, 2));
        QString caption;
        ModalScript script;
        // The step returns false for a widget that is not the split dialog and true once it has
        // handled the dialog.
        script.then([&caption](QWidget *w) {
            auto *dialog = qobject_cast<TFrmModCpClCord *>(w);
            if (!dialog)
                return false;
            caption = dialog->windowTitle();
            // A zero timer puts the filling and the OK click inside the dialog's own modal loop,
            // which the key press below starts.
            QTimer::singleShot(0, dialog, [dialog] {
                for (int row = 0; row < dialog->grid()->rowCount(); ++row) {
                    const bool red = dialog->grid()->item(row, 0)->text() == QStringLiteral("红");
                    // 0.8 + 0.4 = 1.2 matches the bill amount, so the split is accepted.
                    dialog->setAmount(row, red ? QStringLiteral("0.8") : QStringLiteral("0.4"));
                }
                dialog->okButton()->click();
            });
            return true;
        });
        QTest::keyClick(grid, Qt::Key_Period);
        QVERIFY(script.done());
        QCOMPARE(caption, QStringLiteral("产品色号(一):材料色号(多) 用量分配"));
        // The list shows the split at once.
        QCOMPARE(form->pairing(VariantDim::Colour).dataSet().recordCount(), 2);
        // 0.8 + 0.4 stored as 8000 + 4000 = 12000.
        QCOMPARE(book->count(QStringLiteral("SELECT SUM(amt) FROM tDPsh WHERE cpSH='红'")), 12000);
    }

    void changedBillAmountRescalesShownPairings()
    {
        fillBook(true);
        // 红 is split between two material colours, 8000 + 4000 = 12000 with shares 2/3 and 1/3; 蓝
        // takes all 12000 of 红.
        book->book().exec(
            QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) VALUES "
                           "('P1', 'M1', '红', '红', 8000, 0.6666666666666666), "
                           "('P1', 'M1', '红', '白', 4000, 0.3333333333333333), ('P1', 'M1', '蓝', "
                           "'红', 12000, 1)"));
        auto form = openWindow();
        QVERIFY(selectBillLine(*form, QStringLiteral("M1")) >= 0);
        DataSet &bill = form->bill().dataSet();
        // The bill amount rises from 1.2 to 1.5.
        QVERIFY(bill.setText(BomLineTable::FAmt, QStringLiteral("1.5")));
        QVERIFY(form->bill().columnExit(BomLineTable::FAmt));
        // The cost is 1.5 × 2 = 3.0, stored as 30000.
        QCOMPARE(bill.value(bill.currentRow(), BomLineTable::FCostMoney).toLongLong(), 30000);
        const DataSet &pairs = form->pairing(VariantDim::Colour).dataSet();
        // The shares are applied to the new amount: 1.5 × 1/3 = 0.5, 1.5 × 2/3 = 1 and 1.5 × 1 =
        // 1.5.
        QStringList amounts;
        for (int row = 0; row < pairs.recordCount(); ++row)
            amounts << pairs.displayText(row, PairingTable::FAmt);
        // By product colour, then material colour: 红→白, 红→红, 蓝→红.
        QCOMPARE(amounts,
                 (QStringList{QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1.5")}));
    }

    void splitDialog_data()
    {
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("white");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("storedRows");
        // 0.8 + 0.3 = 1.1 does not match 1.2, so there is one message, the dialog stays open and
        // the single row remains.
        QTest::newRow("sum mismatch") << "0.8"
                                      << "0.3" << true << -1 << 1 << 1;
        // 0.8 + 0.4 = 1.2 is accepted and stores two rows.
        QTest::newRow("split") << "0.8"
                               << "0.4" << false << int(QDialog::Accepted) << 0 << 2;
        // All of 1.2 going to 红 is no split: the dialog is rejected and the single row stays.
        QTest::newRow("single use") << "1.2"
                                    << "0" << false << int(QDialog::Rejected) << 0 << 1;
    }
    void splitDialog()
    {
        QFETCH(QString, red);
        QFETCH(QString, white);
        QFETCH(bool, staysOpen);
        QFETCH(int, result);
        QFETCH(int, messages);
        QFETCH(int, storedRows);
        fillBook(true);
        book->book().exec(
            QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                           "VALUES ('P1', 'M1', '红', '红', 12000, 1)"));
        // The dialog is built straight from the bill and the split, without the register window.
        ProductBom bom(book->book(), QStringLiteral("P1"), QStringLiteral("管理员"));
        AmountSplit split(bom, QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("红"));
        TFrmModCpClCord dialog(split);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("产品色号(一):材料色号(多) 用量分配"));
        // The total is the pairing's stored 12000 shown as 1.2.
        QCOMPARE(dialog.totalLabel()->text(), QStringLiteral("总用量：1.2"));
        QCOMPARE(dialog.productLabel()->text(), QStringLiteral("红"));
        // The two rows are M1's colours 红 and 白; their order is not assumed, so each row's colour
        // text is checked.
        QCOMPARE(dialog.grid()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const bool isRed = dialog.grid()->item(row, 0)->text() == QStringLiteral("红");
            QVERIFY(dialog.setAmount(row, isRed ? red : white));
        }
        // Not an amount: back to "0".
        QVERIFY(!dialog.setAmount(0, QStringLiteral("1.2.3")));
        QCOMPARE(dialog.grid()->item(0, 1)->text(), QStringLiteral("0"));
        const bool firstIsRed = dialog.grid()->item(0, 0)->text() == QStringLiteral("红");
        QVERIFY(dialog.setAmount(0, firstIsRed ? red : white));

        MessageWatcher watcher;
        dialog.okButton()->click();
        regtest::settle();
        QCOMPARE(watcher.texts.size(), messages);
        QCOMPARE(dialog.isVisible(), staysOpen);
        // The result is compared only when the dialog has closed.
        if (!staysOpen)
            QCOMPARE(dialog.result(), result);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDPsh WHERE cpSH='红'")),
                 storedRows);
        if (storedRows == 2) {
            const double share = book->book()
                                     .scalar(QStringLiteral("SELECT aRate FROM tDPsh WHERE "
                                                            "cpSH='红' AND clSH='红'"))
                                     .toDouble();
            // 0.8 out of 1.2 gives the share 2/3.
            QVERIFY(qAbs(share - 2.0 / 3.0) < 1e-9);
        }
    }
};

// QTEST_MAIN supplies main; the moc include is needed for the Q_OBJECT class defined in this file.
QTEST_MAIN(RegistersProduct)
#include "registers_product.moc"
