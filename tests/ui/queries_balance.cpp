// The balance windows and their trace: the stock balance of a material and
// the movements that make it up (with the chart beside them), the refusals,
// the document a history row opens, the receivable of a customer traced by
// the history dialog's boxes, the widening of the window for wide traces,
// and the printout of a trace.

#include "registers_testsupport.h"
#include "session_modal.h"

#include "documents/historycondition.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/documentwindows.h"
#include "documents/ui/sheettitlestrip.h"
#include "documents/ui/tfrmmodhistorycon.h"
#include "exchange/dataset.h"
#include "printing/gridprintlayout.h"
#include "printing/pdfoutput.h"
#include "queries/historytrace.h"
#include "queries/querywindowdef.h"
#include "queries/ui/balancechart.h"
#include "queries/ui/balancequerywindows.h"
#include "queries/ui/historypanel.h"
#include "queries/ui/tfrmancquhkmoney.h"
#include "queries/ui/tfrmancqukccargo.h"
#include "session/ui/tfrmmain.h"
#include "store/bookfiles.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkcheckbox.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qelvar;

namespace {

QDate day(int d)
{
    return QDate(2024, 5, d);
}

// Warehouses A and B (materials) and P (products), customer C1, material M
// (布), product P1, and:
//   CLRK 1  day 1  A from S01        M 100 (500.00)   checked
//   CLDB 1  day 5  A to B            M 30             checked
//   CLTC 1  day 8  A to workshop W1  M 20             not checked
//   CPJH 1  day 2  P to C1           P1 10 (1000.00)  checked
//   HKSQ 1  day 6  from C1           600.00           not checked
void seedBook(Book &book)
{
    book.execScript({
        QStringLiteral("INSERT INTO tCK(ckCode, isMatt) VALUES('A', 1), ('B', 1), ('P', 0)"),
        QStringLiteral("INSERT INTO tCS(csCode, stopp) VALUES('S01', 0)"),
        QStringLiteral("INSERT INTO tKH(khCode, stopp) VALUES('C1', 0)"),
        QStringLiteral("INSERT INTO tCL(clCode, clName) VALUES('M', '布')"),
        QStringLiteral("INSERT INTO tCP(cpCode, stopp) VALUES('P1', 0)"),
    });
    const auto cargo = [&book](const char *kind, int d, const char *stock, const char *trader,
                               const char *article, qint64 quantity, qint64 money, bool checked) {
        const QString k = QLatin1String(kind);
        const bool material = k.startsWith(QLatin1String("CL"));
        book.exec(QStringLiteral("INSERT INTO d%1(sheetID, dateD, stock, trader, checkk) "
                                 "VALUES(1, ?, ?, ?, ?)")
                      .arg(k),
                  {day(d).toString(Qt::ISODate), QLatin1String(stock), QLatin1String(trader),
                   checked ? 1 : 0});
        book.exec(QStringLiteral("INSERT INTO d%1mx(sheetID, %2, shCode, cmCode, %3, actMoney) "
                                 "VALUES(1, ?, '', '', ?, ?)")
                      .arg(k, QLatin1String(material ? "clCode" : "cpCode"),
                           QLatin1String(material ? "amt" : "qty")),
                  {QLatin1String(article), quantity, money});
    };
    constexpr qint64 unit = 10000; // one metre or one yuan, as stored
    cargo("CLRK", 1, "A", "S01", "M", 100 * unit, 500 * unit, true);
    cargo("CLDB", 5, "A", "B", "M", 30 * unit, 0, true);
    cargo("CLTC", 8, "A", "W1", "M", 20 * unit, 0, false);
    cargo("CPJH", 2, "P", "C1", "P1", 10, 1000 * unit, true);
    book.exec(QStringLiteral("INSERT INTO dHKSQ(sheetID, dateD, trader, actMoney, checkk) "
                             "VALUES(1, ?, 'C1', ?, 0)"),
              {day(6).toString(Qt::ISODate), 600 * unit});
}

// A step of a modal script: pick `date` in the date dialog and confirm.
ModalScript::Step pickDate(const QDate &date)
{
    return [date](QWidget *w) {
        auto *dialog = qobject_cast<QDialog *>(w);
        auto *calendar =
            dialog ? dialog->findChild<QCalendarWidget *>(QStringLiteral("CalDate")) : nullptr;
        if (!calendar)
            return false;
        calendar->setSelectedDate(date);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return true;
    };
}

// A step of a modal script: in the history dialog, the opening date and the
// boxes to tick, then "确定".
ModalScript::Step historyChoice(const QDate &since, const QStringList &boxes)
{
    return [since, boxes](QWidget *w) {
        auto *dialog = qobject_cast<TFrmModHistoryCon *>(w);
        if (!dialog)
            return false;
        dialog->CbbDateQC->setDate(since);
        for (const QString &name : boxes)
            dialog->box(name)->setChecked(true);
        QTimer::singleShot(0, dialog->okButton(), &QPushButton::click);
        return true;
    };
}

QString shown(DataGrid *grid, int row, const QString &field)
{
    GridModel *m = grid->gridModel();
    return m->data(m->index(row, m->columnOfField(field)), Qt::DisplayRole).toString();
}

QString footerOf(DataGrid *grid, const QString &field)
{
    return grid->footerText(grid->gridModel()->columnOfField(field));
}

QStringList titles(DataGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
        out << grid->gridModel()->columnTitle(c);
    return out;
}

// The row of the shown result whose column `caption` reads `value`.
int rowWhere(const QueryResult &r, const QString &caption, const QString &value)
{
    const int c = r.columnOf(caption);
    for (int row = 0; c >= 0 && row < r.rowCount(); ++row)
        if (r.valueText(row, c) == value)
            return row;
    return -1;
}

// The first `columns` columns of the grid are in sight side by side, once
// the layout has settled.
bool columnsInSight(DataGrid *grid, int columns)
{
    QCoreApplication::processEvents();
    const QHeaderView *titles = grid->horizontalHeader();
    return titles->sectionPosition(columns - 1) + titles->sectionSize(columns - 1) <=
           grid->viewport()->width();
}

void selectRow(TFrmAncQry &w, int row)
{
    w.resultGrid()->setCurrentIndex(w.resultGrid()->gridModel()->index(row, 0));
}

// The material balance on day 10 grouped by material and warehouse.
void queryByMaterialAndPlace(TFrmAncQUkcCargo &w)
{
    w.groupBox(QStringLiteral("clCode"))->setChecked(true);
    w.groupBox(QStringLiteral("stock"))->setChecked(true);
    w.balanceDate()->setDate(day(10));
    w.queryAction()->trigger();
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class QueriesBalance : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

    // The main window logged into a new book with the example's documents,
    // the document and balance windows installed.
    static void logIn(TFrmMain &main, const QString &file)
    {
        CreateBookFile(file, QStringLiteral("余额"));
        InstallDocumentWindows(main);
        InstallBalanceQueryWindows(main);
        main.session().connectBook(file);
        main.session().setLogin(QStringLiteral("余额"), file, QStringLiteral("管理员"));
        main.OpenDatabaseToWork();
        seedBook(*main.session().book());
        main.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&main);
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
        seedBook(book->book());
    }
    void cleanup() { book.reset(); }

    void stockBalanceAndItsTrace()
    {
        TFrmMDIqUCLKC w(*book->session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("材料库存统计"));
        QCOMPARE(w.balanceDate()->date(), QDate::currentDate());
        QCOMPARE(w.stockBox()->itemText(0), AllItemsText());
        QVERIFY(!w.historyAction()->isEnabled());

        queryByMaterialAndPlace(w);
        const QueryResult &r = w.result();
        QCOMPARE(r.rowCount(), 2);
        const int a = rowWhere(r, QStringLiteral("仓库"), QStringLiteral("A"));
        const int b = rowWhere(r, QStringLiteral("仓库"), QStringLiteral("B"));
        QVERIFY(a >= 0 && b >= 0);
        QCOMPARE(r.valueText(a, r.columnOf(QStringLiteral("数量"))), QStringLiteral("50"));
        QCOMPARE(r.valueText(b, r.columnOf(QStringLiteral("数量"))), QStringLiteral("30"));
        QVERIFY(w.historyAction()->isEnabled());
        HistoryPanel *his = w.historyPanel();
        QVERIFY(!his->isVisible());

        selectRow(w, a);
        ModalScript script;
        script.then(pickDate(day(3)));
        w.historyAction()->trigger();
        QVERIFY(script.done());
        QVERIFY(his->isVisible());
        QVERIFY(his->width() >= 300);
        QCOMPARE(his->objectBox()->text(), QStringLiteral(" 仓库：A　材料：M"));
        QCOMPARE(his->openingDateBox()->text(), QStringLiteral(" 2024-05-03"));
        QCOMPARE(his->openingBalanceBox()->text(), QStringLiteral(" 100"));

        TVkQryGrid *grid = his->grid();
        QCOMPARE(titles(grid).mid(0, 4), (QStringList{"日期", "业务", "单号", "数量"}));
        QVERIFY(columnsInSight(grid, 4));
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(shown(grid, 0, QStringLiteral("dateD")), QStringLiteral("2024-05-05"));
        QCOMPARE(shown(grid, 0, QStringLiteral("sheetName")), QStringLiteral("材料调拨"));
        QCOMPARE(shown(grid, 0, QStringLiteral("amt")), QStringLiteral("-30"));
        QCOMPARE(shown(grid, 1, QStringLiteral("sheetName")), QStringLiteral("材料投产"));
        QCOMPARE(shown(grid, 1, QStringLiteral("amt")), QStringLiteral("-20"));
        // Opening 100 and the movements -50 give the row's 50.
        QCOMPARE(footerOf(grid, QStringLiteral("amt")), QStringLiteral("-50"));
        QCOMPARE(his->documentAt(0),
                 std::make_optional(std::make_pair(QStringLiteral("CLDB"), qint64(1))));

        // The chart: the opening balance, then the balance after each day,
        // level up to the balance date.
        BalanceChart *chart = his->chart();
        QVERIFY(chart && chart->isVisible());
        const BalancePoints all = {{day(3), Decimal4::fromInt(100)},
                                   {day(5), Decimal4::fromInt(70)},
                                   {day(8), Decimal4::fromInt(50)}};
        QCOMPARE(chart->points(), all);
        const QList<QPointF> line = chart->line()->points();
        QCOMPARE(line.last().y(), 50.0);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(line.last().x())).date(), day(10));
        // It follows the grid: a filter on the transfer leaves one step.
        grid->setCurrentIndex(grid->gridModel()->index(
            0, grid->gridModel()->columnOfField(QStringLiteral("sheetName"))));
        grid->filterBySelectedValue();
        QCOMPARE(grid->gridModel()->rowCount(), 1);
        QCOMPARE(chart->points(), BalancePoints(all.begin(), all.begin() + 2));
        grid->cancelFilter();
        QCOMPARE(chart->points(), all);
        // Switched off and on again, it draws the grid as it is then.
        his->chartSwitch()->setChecked(false);
        QVERIFY(!chart->isVisible());
        grid->filterBySelectedValue();
        his->chartSwitch()->setChecked(true);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->points(), BalancePoints(all.begin(), all.begin() + 2));
        grid->cancelFilter();

        // A changed condition makes the result stale: no trace of it.
        w.balanceDate()->setDate(day(4));
        QVERIFY(!w.historyAction()->isEnabled());
        w.queryAction()->trigger();
        QVERIFY(!his->isVisible());
        QCOMPARE(w.result().valueText(0, w.result().columnOf(QStringLiteral("数量"))),
                 QStringLiteral("100"));
    }

    // Checked documents only: the unchecked issue is in neither the balance
    // nor its trace, so that the two still add up.
    // The cross-tab items follow "追溯" in the tools menu, are offered only
    // while the shown balance is current and holds their column, and re-run
    // the balance conditions with the pivot.
    void stockBalanceCrossTab()
    {
        TFrmMDIqUCLKC w(*book->session);
        QStringList order;
        for (QAction *a : w.toolsMenu()->actions())
            order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        QCOMPARE(order.mid(order.indexOf(QStringLiteral("AcHistory")) - 1),
                 (QStringList{"|", "AcHistory", "|", "AcCrossSH", "AcCrossCM", "AcCrossXH"}));
        QAction *sh = w.crossTabAction(QStringLiteral("shCode"));
        QAction *cm = w.crossTabAction(QStringLiteral("cmCode"));
        QCOMPARE(sh->text(), QStringLiteral("按色号交叉统计"));
        QVERIFY(!sh->isEnabled());

        w.groupBox(QStringLiteral("shCode"))->setChecked(true);
        queryByMaterialAndPlace(w);
        QVERIFY(sh->isEnabled());
        QVERIFY(!cm->isEnabled());
        w.balanceDate()->setDate(day(6));
        QVERIFY(!sh->isEnabled()); // stale until queried again
        w.queryAction()->trigger();
        QVERIFY(sh->isEnabled());

        sh->trigger();
        const QueryResult &r = w.result();
        QCOMPARE(r.columnOf(QStringLiteral("色号")), -1);
        QCOMPARE(r.rowCount(), 2);
        const int a = rowWhere(r, QStringLiteral("仓库"), QStringLiteral("A"));
        const int b = rowWhere(r, QStringLiteral("仓库"), QStringLiteral("B"));
        QVERIFY(a >= 0 && b >= 0);
        // On day 6 the removal of day 8 is not counted yet.
        QCOMPARE(r.valueText(a, r.columnOf(QStringLiteral("数量"))), QStringLiteral("70"));
        QCOMPARE(r.valueText(b, r.columnOf(QStringLiteral("数量"))), QStringLiteral("30"));
        QVERIFY(!sh->isEnabled());
    }

    void checkedOnlyTraceAddsUp()
    {
        TFrmMDIqUCLKC w(*book->session);
        w.show();
        w.checkedButton(1)->setChecked(true);
        queryByMaterialAndPlace(w);
        const QueryResult &r = w.result();
        const int a = rowWhere(r, QStringLiteral("仓库"), QStringLiteral("A"));
        QCOMPARE(r.valueText(a, r.columnOf(QStringLiteral("数量"))), QStringLiteral("70"));
        selectRow(w, a);
        QVERIFY(w.DoTrace(day(3)));
        TVkQryGrid *grid = w.historyPanel()->grid();
        QCOMPARE(grid->gridModel()->rowCount(), 1);
        QCOMPARE(footerOf(grid, QStringLiteral("amt")), QStringLiteral("-30"));
    }

    void traceRefusals()
    {
        TFrmMDIqUCLKC w(*book->session);
        w.show();
        // Grouped by colour only, no warehouse chosen: nothing says what to trace.
        w.groupBox(QStringLiteral("shCode"))->setChecked(true);
        w.balanceDate()->setDate(day(10));
        w.queryAction()->trigger();
        QVERIFY(w.result().rowCount() > 0);
        QVERIFY(w.historyAction()->isEnabled());
        const QString refusal = HistoryTrace::Refusal(w.def(), w.result(), false);
        QVERIFY(!refusal.isEmpty());
        ModalScript script;
        script.message();
        w.historyAction()->trigger();
        QVERIFY(script.done());
        QCOMPARE(script.texts, QStringList{refusal});
        QVERIFY(!w.historyPanel()->isVisible());

        // An opening date after the balance date would count movements the
        // row does not hold.
        w.groupBox(QStringLiteral("shCode"))->setChecked(false);
        queryByMaterialAndPlace(w);
        ModalScript late;
        late.message();
        QVERIFY(!w.DoTrace(day(12)));
        QVERIFY(late.done());
        QVERIFY(late.texts.value(0).contains(QStringLiteral("2024-05-10")));
        QVERIFY(!w.historyPanel()->isVisible());
    }

    void openDocumentWindowByKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        const char *kinds[] = {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK",
                               "CPDB", "CPJH", "HKZF", "HKSQ"};
        for (const char *k : kinds)
            QTest::newRow(k) << QString::fromLatin1(k)
                             << QStringLiteral("qelvar::TFrmMDId") + QLatin1String(k);
        QTest::newRow("lower case")
            << QStringLiteral("cldb") << QStringLiteral("qelvar::TFrmMDIdCLDB");
        QTest::newRow("no kind") << QStringLiteral("CLKC") << QString();
    }
    void openDocumentWindowByKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        const bool exists =
            QStringList{"CLRK", "CLDB", "CLTC", "CPJH", "HKSQ"}.contains(code, Qt::CaseInsensitive);
        TFrmMain main;
        logIn(main, book->dir.filePath(QStringLiteral("kinds.qbk")));
        ModalScript missing;
        if (!window.isEmpty() && !exists)
            missing.message().message();
        DocumentWindow *opened = OpenDocumentWindow(main, code, 1);
        if (window.isEmpty()) {
            QVERIFY(opened == nullptr);
            QCOMPARE(main.childCount(), 0);
            return;
        }
        QVERIFY(opened);
        QCOMPARE(QString::fromLatin1(opened->metaObject()->className()), window);
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), static_cast<QWidget *>(opened));
        QCOMPARE(OpenDocumentWindow(main, code, 1), opened); // one window per kind
        QVERIFY(missing.done());
        // The example holds number 1 of these kinds; the others say it is missing.
        QCOMPARE(opened->titleStrip()->numberText(),
                 exists ? opened->kind().formatNumber(1) : QString());
        QCOMPARE(main.childCount(), 1);
        // The menu item gives the same window and its finder.
        main.action(QStringLiteral("AcDat") + opened->kind().code)->trigger();
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), static_cast<QWidget *>(opened));
        QCOMPARE(main.childCount(), 1);
        main.mdiArea()->closeAllSubWindows();
    }

    // From the main window's menu: the balance, its trace, and a double click
    // on the transfer opens the material transfer window on it.
    void doubleClickOpensTheDocument()
    {
        TFrmMain main;
        logIn(main, book->dir.filePath(QStringLiteral("main.qbk")));
        for (const char *name :
             {"AcQryUCLKC", "AcQryUCJKC", "AcQryUCPKC", "AcQryUYSHK", "AcQryUYFHK"})
            QVERIFY2(main.action(QLatin1String(name))->isEnabled(), name);
        main.action(QStringLiteral("AcQryUCLKC"))->trigger();
        auto *w = qobject_cast<TFrmMDIqUCLKC *>(main.mdiArea()->activeSubWindow()->widget());
        QVERIFY(w);
        queryByMaterialAndPlace(*w);
        selectRow(*w, rowWhere(w->result(), QStringLiteral("仓库"), QStringLiteral("A")));
        QVERIFY(w->DoTrace(day(3)));

        TVkQryGrid *grid = w->historyPanel()->grid();
        QCOMPARE(shown(grid, 0, QStringLiteral("sheetName")), QStringLiteral("材料调拨"));
        const QModelIndex transfer = grid->gridModel()->index(0, 1);
        const QPoint at = grid->visualRect(transfer).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        auto *opened = qobject_cast<DocumentWindow *>(main.mdiArea()->activeSubWindow()->widget());
        QVERIFY(opened);
        QCOMPARE(opened->metaObject()->className(), "qelvar::TFrmMDIdCLDB");
        QCOMPARE(opened->titleStrip()->numberText(), QStringLiteral("CLDB-00000001"));
        QCOMPARE(main.childCount(), 2);
        main.mdiArea()->closeAllSubWindows();
    }

    // Delivered 1000.00, received 600.00 (not checked): 400.00 owed, or
    // 1000.00 counting checked documents only; traced by day and kind.
    void receivableTraceByDayAndKind()
    {
        TFrmMDIqUYSHK w(*book->session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.groupPanel()->isVisible());
        QVERIFY(w.queryAction()->isEnabled());
        w.balanceDate()->setDate(day(10));
        w.queryAction()->trigger();
        const QueryResult &r = w.result();
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.displayText(0, 1), QStringLiteral("400.00"));
        QVERIFY(w.queryAction()->isEnabled()); // always offered here
        QVERIFY(w.historyAction()->isEnabled());

        w.checkedButton(1)->setChecked(true);
        w.queryAction()->trigger();
        QCOMPARE(w.result().displayText(0, 1), QStringLiteral("1000.00"));
        w.checkedButton(0)->setChecked(true);
        w.queryAction()->trigger();

        selectRow(w, 0);
        ModalScript script;
        script.then(
            historyChoice(day(1), {QStringLiteral("ChkDate"), QStringLiteral("ChkSheetName")}));
        w.historyAction()->trigger();
        QVERIFY(script.done());
        HistoryPanel *his = w.historyPanel();
        QVERIFY(his->isVisible());
        QVERIFY(!his->chart());
        QCOMPARE(his->objectBox()->text(), QStringLiteral(" 客户：C1"));
        QCOMPARE(his->openingBalanceBox()->text(), QStringLiteral(" 0.00"));
        TVkQryGrid *grid = his->grid();
        QCOMPARE(titles(grid), (QStringList{"日期", "业务", "金额"}));
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(shown(grid, 0, QStringLiteral("sheetName")), QStringLiteral("产品交货"));
        QCOMPARE(shown(grid, 0, QStringLiteral("amount")), QStringLiteral("1000.00"));
        QCOMPARE(shown(grid, 1, QStringLiteral("dateD")), QStringLiteral("2024-05-06"));
        QCOMPARE(shown(grid, 1, QStringLiteral("sheetName")), QStringLiteral("货款收取"));
        QCOMPARE(shown(grid, 1, QStringLiteral("amount")), QStringLiteral("-600.00"));
        QCOMPARE(footerOf(grid, QStringLiteral("amount")), QStringLiteral("400.00"));
        QCOMPARE(grid->gridColumns().at(0).width, 80);
        QVERIFY(grid->gridColumns().at(1).width >= 50); // widened to the kind names
        QVERIFY(his->width() >= 80 + 50 + 120);
        QVERIFY(columnsInSight(grid, 3));
        // Without the number a row names no document.
        QVERIFY(!his->documentAt(0));

        // Cancelled: the trace shown stays.
        ModalScript cancel;
        cancel.then([](QWidget *w) {
            auto *dialog = qobject_cast<TFrmModHistoryCon *>(w);
            if (dialog)
                QTimer::singleShot(0, dialog, &QDialog::reject);
            return dialog != nullptr;
        });
        w.historyAction()->trigger();
        QVERIFY(cancel.done());
        QCOMPARE(grid->gridModel()->rowCount(), 2);
    }

    void wideTraceWidensTheWindow()
    {
        TFrmMDIqUYFHK payables(*book->session);
        QCOMPARE(payables.windowTitle(), QStringLiteral("应付款统计"));
        TFrmMDIqUYSHK w(*book->session);
        w.show();
        w.balanceDate()->setDate(day(10));
        w.queryAction()->trigger();
        selectRow(w, 0);
        const int before = w.width();
        HistoryCondition every;
        every.setCargo(QStringLiteral("产品"), QStringLiteral("cpCode"));
        every.setOpeningDate(day(1));
        int columns = 0;
        for (HistoryBox &b : every.boxes()) {
            b.checked = true;
            columns += b.width;
        }
        QVERIFY(w.DoTrace(every));
        const int panel = w.historyPanel()->width();
        QVERIFY(panel >= columns + 120);
        QVERIFY(before < panel + 220);
        QCOMPARE(w.width(), panel + 220);
        QVERIFY(columnsInSight(w.historyPanel()->grid(), 8));
        QCOMPARE(titles(w.historyPanel()->grid()),
                 (QStringList{"日期", "业务", "单号", "原单号", "订单", "产品", "负责人", "金额"}));
        // A row with its kind and number opens its document.
        QCOMPARE(w.historyPanel()->documentAt(0),
                 std::make_optional(std::make_pair(QStringLiteral("CPJH"), qint64(1))));

        // A narrow trace leaves a wide window as it is.
        HistoryCondition narrow;
        narrow.setOpeningDate(day(1));
        narrow.setChecked(QStringLiteral("dateD"), true);
        QVERIFY(w.DoTrace(narrow));
        QVERIFY(w.historyPanel()->width() < panel);
        QCOMPARE(w.width(), panel + 220);
    }

    // The printout follows the grid the clerk works in: the history grid with
    // the trace's header while it has the focus, else the result.
    void printoutOfTheTrace()
    {
        TFrmMDIqUCLKC w(*book->session);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        queryByMaterialAndPlace(w);
        selectRow(w, rowWhere(w.result(), QStringLiteral("仓库"), QStringLiteral("A")));
        QVERIFY(w.DoTrace(day(3)));

        w.resultGrid()->setFocus();
        QTRY_VERIFY(w.resultGrid()->hasFocus());
        QCOMPARE(w.outputGrid(), static_cast<DataGrid *>(w.resultGrid()));
        PrintMacros m = w.printMacros();
        QCOMPARE(m.value(QStringLiteral("conDateB")), QStringLiteral("-无-"));
        QCOMPARE(m.value(QStringLiteral("conDateE")), QStringLiteral("2024-05-10"));
        QCOMPARE(m.value(QStringLiteral("LblStock")), QStringLiteral("仓库："));
        QCOMPARE(m.value(QStringLiteral("conStock")), AllItemsText());

        TVkQryGrid *grid = w.historyPanel()->grid();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(w.outputGrid(), static_cast<DataGrid *>(grid));
        m = w.printMacros();
        QCOMPARE(m.value(QStringLiteral("sheetTitle")), QStringLiteral("材料库存统计（追溯明细）"));
        QCOMPARE(m.value(QStringLiteral("conDateB")), QStringLiteral("从 2024-05-03 追溯"));

        const QString pdf = home.filePath(QStringLiteral("trace.pdf"));
        {
            const auto writer = CreatePdfWriter(pdf, 10);
            QVERIFY(w.printLayout(grid, m).print(*writer) >= 1);
        }
        const QString printed = pdfText(pdf);
        for (const char *expected :
             {"材料库存统计（追溯明细）", "开始日期：从 2024-05-03 追溯", "截止日期：2024-05-10",
              "追溯对象：仓库：A", "期初结存：100", "材料调拨", "材料投产", "-30", "-50"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!printed.contains(QStringLiteral("：：")));
    }

    // Under Xvfb with QELVAR_SHOT set to a folder: pictures of a traced stock
    // balance with its chart and of a traced receivable, to be looked at, not
    // compared. With QELVAR_SHOT_BOOK naming a book, that book's first
    // material and first customer are traced.
    void screenshotOfATrace()
    {
        const QByteArray folder = qgetenv("QELVAR_SHOT");
        if (folder.isEmpty())
            QSKIP("QELVAR_SHOT names no folder for the picture");
        const QString file = QString::fromLocal8Bit(qgetenv("QELVAR_SHOT_BOOK"));
        Session demo;
        if (!file.isEmpty()) {
            demo.connectBook(file);
            demo.setLogin(QStringLiteral("演示"), file, QStringLiteral("管理员"));
            demo.OpenDatabaseToWork();
        }
        TFrmMDIqUCLKC w(file.isEmpty() ? *book->session : demo);
        w.resize(1000, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.groupBox(QStringLiteral("clCode"))->setChecked(true);
        w.groupBox(QStringLiteral("stock"))->setChecked(true);
        w.balanceDate()->setDate(file.isEmpty() ? day(10) : QDate::currentDate());
        w.queryAction()->trigger();
        QVERIFY(w.result().rowCount() > 0);
        selectRow(w, 0);
        QVERIFY(w.DoTrace(w.balanceDate()->date().addDays(file.isEmpty() ? -7 : -120)));
        QTest::qWait(300);
        const QDir out(QString::fromLocal8Bit(folder));
        QVERIFY(w.grab().save(out.filePath(QStringLiteral("balance_trace.png"))));

        TFrmMDIqUYSHK owed(file.isEmpty() ? *book->session : demo);
        owed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owed));
        owed.balanceDate()->setDate(w.balanceDate()->date());
        owed.queryAction()->trigger();
        QVERIFY(owed.result().rowCount() > 0);
        selectRow(owed, 0);
        HistoryCondition byDocument;
        byDocument.setOpeningDate(w.balanceDate()->date().addDays(file.isEmpty() ? -9 : -150));
        for (const char *field : {"dateD", "sheetName", "sheetID"})
            byDocument.setChecked(QLatin1String(field), true);
        QVERIFY(owed.DoTrace(byDocument));
        QTest::qWait(300);
        QVERIFY(owed.grab().save(out.filePath(QStringLiteral("receivable_trace.png"))));
    }
};

QTEST_MAIN(QueriesBalance)
#include "queries_balance.moc"
