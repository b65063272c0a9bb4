// The order register's detail pages: the goods summary and lines with their
// footers, "删除" after its question, "添加编辑" through the variant quantity
// editor, and "刷新重算用料" filling the material page.

#include "registers_testsupport.h"
#include "session_modal.h"

#include "exchange/dataset.h"
#include "registers/ui/tfrmmditdd.h"
#include "registers/ui/tfrmmodeditdddtl.h"
#include "registers/variantqtytable.h"
#include "store/book.h"
#include "widgets/tvkqrygrid.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

using namespace qelvar;
using regtest::MessageWatcher;

// Each test function gets the book filled by fillBook, and opens the order window with its detail
// panel already shown.
class RegistersOrder : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

    // Order O1 takes 100 of P1 in 红/M and 20 of P1 in 蓝/M. P1's bill holds
    // M1 at 1.5, its colour 红 split into M1's 红 (1.0) and 白 (0.5); M1
    // costs 2. No material list has been computed yet.
    void fillBook()
    {
        // Quantities and prices are stored scaled by 10000: amt 15000 is 1.5, price 20000 is 2,
        // and the 红 split 10000 : 5000 is 1.0 : 0.5.
        Book &b = book->book();
        b.exec(QStringLiteral("INSERT INTO tCP(cpCode, upMan, upTime) VALUES "
                              "('P1', '管理员', '2024-05-06 09:10:11'), "
                              "('P2', '管理员', '2024-05-06 09:10:11')"));
        b.exec(
            QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES ('P1', '红'), ('P1', '蓝'), "
                           "('P2', '黑')"));
        b.exec(QStringLiteral("INSERT INTO tCPcm(cpCode, cmCode) VALUES ('P1', 'M'), ('P2', 'L')"));
        b.exec(QStringLiteral("INSERT INTO tCL(clCode, price, upMan, upTime) VALUES "
                              "('M1', 20000, '管理员', '2024-05-06 09:10:11')"));
        b.exec(
            QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES ('M1', '红'), ('M1', '白')"));
        b.exec(QStringLiteral("INSERT INTO tCPyl(cpCode, clCode, amt, price, costMoney) VALUES "
                              "('P1', 'M1', 15000, 0, 0)"));
        b.exec(QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) VALUES "
                              "('P1', 'M1', '红', '红', 10000, 0.6666666666666666), "
                              "('P1', 'M1', '红', '白', 5000, 0.3333333333333333)"));
        b.exec(QStringLiteral("INSERT INTO tDD(ddCode, ddName, upMan, upTime) VALUES "
                              "('O1', '春季衬衫', '管理员', '2024-05-06 09:10:11')"));
        b.exec(QStringLiteral("INSERT INTO tDDmx(ddCode, cpCode, shCode, cmCode, xhCode, qty) "
                              "VALUES ('O1', 'P1', '红', 'M', '', 100), "
                              "('O1', 'P1', '蓝', 'M', '', 20)"));
    }

    std::unique_ptr<TFrmMDItDD> openWindow()
    {
        // The panel is opened by clicking its button after the window is exposed, so every test
        // starts with the detail pages visible.
        auto form = std::make_unique<TFrmMDItDD>(*book->session);
        form->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
        form->detailButton()->click(); // kept open
        return form;
    }

    // Collects the display text of one field for every record, in the data set's row order.
    static QStringList column(const DataSet &set, int field)
    {
        QStringList out;
        for (int row = 0; row < set.recordCount(); ++row)
            out << set.displayText(row, field);
        return out;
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
        fillBook();
    }
    void cleanup() { book.reset(); }

    void goodsPageShowsSummaryAndLines()
    {
        auto form = openWindow();
        QVERIFY(form->detailPanel()->isVisible());
        QCOMPARE(form->detailPages()->tabText(0), QStringLiteral("货品明细"));
        // The summary has one line per product, P1 with 100 + 20 = 120; its two lines are 红 and 蓝,
        // and the lines grid's footer in column 3 sums to 120.
        QCOMPARE(column(form->productSummary(), 0), QStringList{QStringLiteral("P1")});
        QCOMPARE(column(form->productSummary(), 1), QStringList{QStringLiteral("120")});
        QCOMPARE(column(form->productLines(), 0),
                 (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
        QCOMPARE(form->productLinesGrid()->footerText(3), QStringLiteral("120"));
        // The caption carries the current product's code after a leading space.
        QCOMPARE(form->productLinesCaption(), QStringLiteral(" P1"));
        QVERIFY(form->deleteButton()->isEnabled());
        // Nothing computed yet: nothing to export.
        QCOMPARE(form->materialSummary().recordCount(), 0);
        // With no tDDyl rows the material summary is empty and export stays disabled.
        QVERIFY(!form->exportButton()->isEnabled());
    }

    void recomputeFillsTheMaterialPage()
    {
        auto form = openWindow();
        form->detailPages()->setCurrentIndex(1);
        MessageWatcher watcher;
        // Page 1 is the material page; the recompute shows no message and fills it from the order
        // lines and P1's bill.
        form->recomputeButton()->click();
        regtest::settle();
        QVERIFY(watcher.texts.isEmpty());

        // 100 红 split 1.0 : 0.5, and 20 蓝 unpaired.
        const DataSet &summary = form->materialSummary();
        QCOMPARE(column(summary, 0), QStringList{QStringLiteral("M1")});
        // M1 totals 100 + 50 + 30 = 180 at price 2.00, so the money footer is 180 × 2 = 360.00.
        QCOMPARE(column(summary, 1), QStringList{QStringLiteral("180")});
        QCOMPARE(column(summary, 2), QStringList{QStringLiteral("2.00")});
        QCOMPARE(form->materialSummaryGrid()->footerText(3), QStringLiteral("360.00"));
        const DataSet &lines = form->materialLines();
        // Lines come in the order empty, 白, 红, with amounts 30, 50 and 100.
        QCOMPARE(column(lines, 0),
                 (QStringList{QString(), QStringLiteral("白"), QStringLiteral("红")}));
        QCOMPARE(column(lines, 3),
                 (QStringList{QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100")}));
        QCOMPARE(form->materialLinesCaption(), QStringLiteral(" M1"));
        QVERIFY(form->exportButton()->isEnabled());
        // The three material lines are also written to tDDyl for O1, and export becomes enabled.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDDyl WHERE ddCode='O1'")), 3);

        const QString shot = qEnvironmentVariable("QELVAR_SCREENSHOT");
        if (!shot.isEmpty()) {
            form->resize(900, 560);
            regtest::settle(300);
            QVERIFY(form->grab().save(shot));
        }
    }

    // The material list's money column shows its amounts whole, the cents
    // included, also when the list is longer than the grid and a scroll bar
    // takes room from the columns.
    void materialMoneyShowsWhole()
    {
        Book &b = book->book();
        // Twelve material lines M01 to M12, enough to make the grid scroll; the second arg pads
        // the number to two digits.
        for (int i = 1; i <= 12; ++i)
            b.exec(QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, shCode, cmCode, xhCode, amt, "
                                  "price, costMoney) VALUES ('O1', ?, '', '', '', 1, ?, ?)"),
                   {QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), 2201000, 2201000});
        auto form = openWindow();
        form->detailPages()->setCurrentIndex(1);
        regtest::settle();
        TVkQryGrid *grid = form->materialSummaryGrid();
        // The vertical scroll bar is visible, so it takes width from the columns while the money
        // column is measured.
        QVERIFY(grid->verticalScrollBar()->isVisible());
        const int money = 3;
        QCOMPARE(grid->footerText(money), QStringLiteral("2641.20"));
        const QRect port = grid->viewport()->geometry();
        const QRect cell = grid->visualRect(grid->model()->index(0, money));
        const QFontMetrics metrics(grid->font());
        QCOMPARE(grid->model()->index(0, money).data().toString(), QStringLiteral("220.10"));
        // The whole column lies inside the viewport, wide enough for its text.
        QVERIFY2(cell.right() < port.width(), qPrintable(QStringLiteral("%1 > %2")
                                                             .arg(cell.right())
                                                             .arg(port.width())));
        // The footer text must fit the cell with 6 pixels to spare.
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("2641.20")) < cell.width() - 6);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("linesLeft");
        // A yes removes both of O1's lines; a no leaves them, 2 rows.
        QTest::newRow("yes") << true << 0;
        QTest::newRow("no") << false << 2;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, answerYes);
        QFETCH(int, linesLeft);
        // One material line for O1, used to show the delete leaves the material list alone.
        book->book().exec(
            QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, shCode, cmCode, xhCode, "
                           "amt, price, costMoney) VALUES "
                           "('O1', 'M1', '', '', '', 5, 0, 0)"));
        auto form = openWindow();
        MessageWatcher watcher(answerYes);
        form->deleteButton()->click();
        regtest::settle();
        // Exactly one question is shown, whichever answer this row gives.
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("确定要删除该明细吗？")});
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDDmx WHERE ddCode='O1'")),
                 linesLeft);
        // The summary keeps its P1 line, and the delete button stays enabled, only while lines
        // remain.
        QCOMPARE(form->productSummary().recordCount(), linesLeft > 0 ? 1 : 0);
        QCOMPARE(form->deleteButton()->isEnabled(), linesLeft > 0);
        // The material list is a snapshot: deleting lines leaves it.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tDDyl WHERE ddCode='O1'")), 1);
    }

    void editorAddsLinesOfAnotherProduct()
    {
        auto form = openWindow();
        QString title;
        QString orderShown;
        ModalScript script;
        // The script runs this for the modal widget shown; any widget that is not the order editor
        // is passed over by returning false.
        script.then([&](QWidget *w) {
            auto *editor = qobject_cast<TFrmModEditDDdtl *>(w);
            if (!editor)
                return false;
            title = editor->windowTitle();
            orderShown = editor->isOrderMode() ? QStringLiteral("order") : QString();
            // Queued with a zero timer so the editing runs once the dialog's own event loop is
            // running; reject then closes it after BtnOKClick.
            QTimer::singleShot(0, editor, [editor] {
                editor->chooseItem(QStringLiteral("P2"));
                VariantQtyTable &table = editor->table();
                // One colour (黑) down, one size (L) across.
                table.setCellText(1, 1, QStringLiteral("15"));
                editor->BtnOKClick();
                editor->reject();
            });
            return true;
        });
        form->editButton()->click();
        // The editor was found and handled while editButton's click was running.
        QVERIFY(script.done());
        QCOMPARE(title, QStringLiteral("编辑订单明细"));
        QCOMPARE(orderShown, QStringLiteral("order"));
        QCOMPARE(column(form->productSummary(), 0),
                 (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // The confirmed product is the current one.
        QCOMPARE(form->productLinesCaption(), QStringLiteral(" P2"));
        QCOMPARE(column(form->productLines(), 3), QStringList{QStringLiteral("15")});
        // The query returns the stored qty itself, so 15 is both the count compared and the
        // quantity typed into cell (1, 1).
        QCOMPARE(book->count(QStringLiteral("SELECT qty FROM tDDmx WHERE cpCode='P2' AND "
                                            "shCode='黑' AND cmCode='L'")),
                 15);
    }
};

QTEST_MAIN(RegistersOrder)
#include "registers_order.moc"
