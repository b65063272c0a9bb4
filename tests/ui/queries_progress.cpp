// The two production progress windows: the conditions and grouping boxes as
// they open, the rates in the grid and in the bar chart beside it, the
// stopped orders, the product list that follows the order, the split by
// colour, the chart following the grid's sort and filter, a long list, the
// printout's header, the export and the main window's actions.

#include "registers_testsupport.h"

#include "exchange/dataset.h"
#include "printing/printmacros.h"
#include "queries/ui/progresschart.h"
#include "queries/ui/progressquerywindows.h"
#include "queries/ui/tfrmancqpopro.h"
#include "session/ui/tfrmmain.h"
#include "store/bookfiles.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkcheckbox.h"
#include "widgets/tvkhelper.h"
#include "widgets/tvklabel.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSplitter>
#include <QValueAxis>
#include <QtTest>

using namespace qelvar;

namespace {

constexpr qint64 kUnit = 10000; // one metre as the documents store it

// Orders D1 and D3 run, D2 is stopped.
// Materials: D1 requires 200 m of fabric F (150 received) and 50 m of
// lining L (60 received: over 100 %); D2 requires 80 m of F.
// Products: D1 orders P1 in 红 60 and 蓝 40 and P2 10; 70 red and 50 blue P1
// go into production (120 %), 50 red into stock, 65 red are delivered. D2
// orders 10 red P1; D3 orders 5 P3.
void seedBook(Book &book)
{
    book.execScript({
        QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0), ('D2', 1), ('D3', 0)"),
        QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, amt) VALUES('D1', 'F', 200.0), "
                       "('D1', 'L', 50.0), ('D2', 'F', 80.0)"),
        QStringLiteral("INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES "
                       "('D1', 'P1', '红', 60), ('D1', 'P1', '蓝', 40), ('D1', 'P2', '', 10), "
                       "('D2', 'P1', '红', 10), ('D3', 'P3', '', 5)"),
    });
    const auto head = [&book](const char *kind, int id, const char *order) {
        book.exec(QStringLiteral("INSERT INTO d%1(sheetID, dateD, ddCode, stock, trader, checkk) "
                                 "VALUES(?, '2024-05-02', ?, 'A', 'S', 1)")
                      .arg(QLatin1String(kind)),
                  {id, QLatin1String(order)});
    };
    const auto material = [&book](int id, const char *article, qint64 amt) {
        book.exec(QStringLiteral("INSERT INTO dCLRKmx(sheetID, clCode, amt) VALUES(?, ?, ?)"),
                  {id, QLatin1String(article), amt});
    };
    const auto product = [&book](const char *kind, int id, const char *article, const char *colour,
                                 int qty) {
        book.exec(QStringLiteral("INSERT INTO d%1mx(sheetID, cpCode, shCode, qty) "
                                 "VALUES(?, ?, ?, ?)")
                      .arg(QLatin1String(kind)),
                  {id, QLatin1String(article), QString::fromUtf8(colour), qty});
    };
    head("CLRK", 1, "D1");
    material(1, "F", 150 * kUnit);
    material(1, "L", 60 * kUnit);
    head("CPTC", 1, "D1");
    product("CPTC", 1, "P1", "红", 70);
    product("CPTC", 1, "P1", "蓝", 50);
    head("CPRK", 1, "D1");
    product("CPRK", 1, "P1", "红", 50);
    head("CPJH", 1, "D1");
    product("CPJH", 1, "P1", "红", 65);
}

void select(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Every shown row of the grid as its displayed cells joined by "|".
QStringList shownRows(const DataGrid *grid)
{
    const GridModel *m = grid->gridModel();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

int columnTitled(const DataGrid *grid, const QString &title)
{
    const GridModel *m = grid->gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->columnTitle(c) == title)
            return c;
    return -1;
}

// The chart's rows as the clerk reads them, top to bottom (horizontal bars
// are held bottom-up).
QStringList topDown(const ProgressChart *chart)
{
    QStringList out = chart->categoryAxis()->categories();
    std::reverse(out.begin(), out.end());
    return out;
}

// The bars of one rate as drawn, top to bottom.
QList<qreal> bars(const ProgressChart *chart, const QString &rate)
{
    for (QBarSet *set : chart->barSets())
        if (set->label() == rate) {
            QList<qreal> out;
            for (int i = set->count() - 1; i >= 0; --i)
                out << set->at(i);
            return out;
        }
    return {};
}

template <class Form> void showWindow(Form &w)
{
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

class QueriesProgressTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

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

    // Both windows open ready to query every running order, with the order
    // and article boxes fixed and the splits free; any change of a
    // condition makes the shown result stale.
    void opensReadyToQuery_data()
    {
        QTest::addColumn<bool>("material");
        QTest::newRow("材料进度") << true;
        QTest::newRow("产品进度") << false;
    }
    void opensReadyToQuery()
    {
        QFETCH(bool, material);
        std::unique_ptr<TFrmAncQpoPro> w;
        if (material)
            w = std::make_unique<TFrmMDIpoProCL>(*book->session);
        else
            w = std::make_unique<TFrmMDIpoProCP>(*book->session);
        QCOMPARE(w->isMaterial(), material);
        QVERIFY(w->queryAction()->isEnabled());
        QCOMPARE(items(w->orderBox()), (QStringList{"----全部----", "D1", "D2", "D3"}));
        QCOMPARE(w->productBox() != nullptr, !material);
        QCOMPARE(w->cargoCheck()->text(),
                 material ? QStringLiteral("材料") : QStringLiteral("产品"));
        for (TVkCheckBox *fixed : {w->orderCheck(), w->cargoCheck()}) {
            QVERIFY(fixed->isChecked());
            QVERIFY(!fixed->isEnabled());
        }
        for (TVkCheckBox *split : {w->colorCheck(), w->sizeCheck(), w->modelCheck()}) {
            QVERIFY(!split->isChecked());
            QVERIFY(split->isEnabled());
        }

        w->queryAction()->trigger();
        QVERIFY(w->hasResult());
        QVERIFY(!w->queryAction()->isEnabled());
        w->sizeCheck()->setChecked(true);
        QVERIFY(w->queryAction()->isEnabled());
        w->queryAction()->trigger();
        QVERIFY(!w->queryAction()->isEnabled());
        select(w->orderBox(), QStringLiteral("D1"));
        QVERIFY(w->queryAction()->isEnabled());
    }

    void helpTextsCarryTheirNotes()
    {
        TFrmMDIpoProCL cl(*book->session);
        TFrmMDIpoProCP cp(*book->session);
        showWindow(cl);
        showWindow(cp);
        const QString clText = cl.helpPanel()->helpLabel()->ShowText();
        const QString cpText = cp.helpPanel()->helpLabel()->ShowText();
        QVERIFY2(clText.contains(QStringLiteral("材料入库进度的查询窗口。")), qPrintable(clText));
        QVERIFY(clText.contains(QStringLiteral("必须经过“刷新重算”用料")));
        QVERIFY(cpText.contains(QStringLiteral("产品投产、入库及交货三个进度的查询窗口。")));
        QVERIFY(cpText.contains(QStringLiteral("产品调拨单无关进度。")));
        QVERIFY(!cpText.contains(QStringLiteral("刷新重算")));
    }

    // 200 m required, 150 m received: 200, 150, 75 % in the grid on the grey
    // rate column, and one bar of 75 beside it. The lining's 120 % reaches
    // past the 100 % line. D2 is stopped and stays out.
    void materialRatesInGridAndChart()
    {
        TFrmMDIpoProCL w(*book->session);
        showWindow(w);
        w.queryAction()->trigger();
        TVkQryGrid *grid = w.resultGrid();
        QCOMPARE(shownRows(grid), (QStringList{"D1|F|200|150|75%", "D1|L|50|60|120%"}));
        QList<int> widths;
        for (const GridColumn &c : grid->gridColumns())
            widths << c.width;
        QCOMPARE(widths, (QList<int>{120, 120, 80, 80, 80}));
        for (int c = 0; c < 5; ++c)
            QCOMPARE(grid->footerText(c), QString());

        const ProgressChart *chart = w.chart();
        QCOMPARE(topDown(chart), (QStringList{"D1 / F", "D1 / L"}));
        QCOMPARE(chart->barSets().size(), 1);
        QCOMPARE(chart->barSets().first()->label(), QStringLiteral("完成率"));
        QCOMPARE(bars(chart, QStringLiteral("完成率")), (QList<qreal>{75, 120}));
        QVERIFY(chart->valueAxis()->max() > 120);
        QVERIFY(chart->noteLabel()->isHidden());
        // The 100 % line.
        QLineSeries *line = nullptr;
        for (QAbstractSeries *s : chart->chart()->series())
            if (auto *l = qobject_cast<QLineSeries *>(s))
                line = l;
        QVERIFY(line);
        QCOMPARE(line->at(0).x(), 100.0);
        QCOMPARE(line->at(1).x(), 100.0);

        // The rate column is grey outside the current row; the others are not.
        grid->setCurrentIndex(grid->gridModel()->index(0, 0));
        QTest::qWait(20);
        const QImage shot = grid->viewport()->grab().toImage();
        const auto pixel = [&](int row, int column) {
            const QRect cell = grid->visualRect(grid->gridModel()->index(row, column));
            return shot.pixelColor(cell.left() + 3, cell.center().y());
        };
        QCOMPARE(pixel(1, 4), TFrmAncQpoPro::rateColumnColor());
        QVERIFY(pixel(1, 3) != TFrmAncQpoPro::rateColumnColor());

        // A chosen order counts whatever its stopped flag says.
        select(w.orderBox(), QStringLiteral("D2"));
        w.queryAction()->trigger();
        QCOMPARE(shownRows(grid), QStringList{"D2|F|80|0|0%"});
        QCOMPARE(topDown(chart), QStringList{"D2 / F"});
        QCOMPARE(bars(chart, QStringLiteral("完成率")), QList<qreal>{0});
    }

    // Over-fulfilled production shows above 100 % in the grid and the chart;
    // the quantity columns carry footer sums.
    void productRatesAndFooters()
    {
        TFrmMDIpoProCP w(*book->session);
        showWindow(w);
        w.queryAction()->trigger();
        TVkQryGrid *grid = w.resultGrid();
        QCOMPARE(shownRows(grid),
                 (QStringList{"D1|P1|100|120|120%|50|50%|65|65%", "D1|P2|10|0|0%|0|0%|0|0%",
                              "D3|P3|5|0|0%|0|0%|0|0%"}));
        QStringList footers;
        for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
            footers << grid->footerText(c);
        QCOMPARE(footers, (QStringList{"", "", "", "120", "", "50", "", "65", ""}));
        QList<int> widths;
        for (const GridColumn &c : grid->gridColumns())
            widths << c.width;
        QCOMPARE(widths, (QList<int>{100, 100, 60, 60, 60, 60, 60, 60, 60}));

        const ProgressChart *chart = w.chart();
        QCOMPARE(topDown(chart), (QStringList{"D1 / P1", "D1 / P2", "D3 / P3"}));
        QStringList rates;
        for (QBarSet *set : chart->barSets())
            rates << set->label();
        QCOMPARE(rates, (QStringList{"投产率", "入库率", "交货率"}));
        QCOMPARE(bars(chart, QStringLiteral("投产率")), (QList<qreal>{120, 0, 0}));
        QCOMPARE(bars(chart, QStringLiteral("交货率")), (QList<qreal>{65, 0, 0}));
        QVERIFY(chart->valueAxis()->max() > 120);
    }

    // Choosing an order refills the product list with that order's products
    // and selects "----全部----"; a chosen product narrows the rows, as
    // `qelvar-cli query FILE poproCP --order D1 --product P2` does.
    void productListFollowsTheOrder()
    {
        TFrmMDIpoProCP w(*book->session);
        QCOMPARE(items(w.productBox()), QStringList{"----全部----"});
        select(w.orderBox(), QStringLiteral("D1"));
        QCOMPARE(items(w.productBox()), (QStringList{"----全部----", "P1", "P2"}));
        QCOMPARE(w.productBox()->currentIndex(), 0);
        select(w.productBox(), QStringLiteral("P2"));
        QCOMPARE(w.request().product, QStringLiteral("P2"));

        w.queryAction()->trigger();
        QCOMPARE(shownRows(w.resultGrid()), QStringList{"D1|P2|10|0|0%|0|0%|0|0%"});
        QCOMPARE(topDown(w.chart()), QStringList{"D1 / P2"});
        QCOMPARE(w.shownMacros().value(QStringLiteral("conStock")), QStringLiteral("D1"));
        QCOMPARE(w.shownMacros().value(QStringLiteral("conTrader")), QStringLiteral("P2"));

        // The product list changed with the order: the result is stale.
        select(w.orderBox(), QStringLiteral("D2"));
        QVERIFY(w.queryAction()->isEnabled());
        QCOMPARE(items(w.productBox()), (QStringList{"----全部----", "P1"}));
        QCOMPARE(w.productBox()->currentIndex(), 0);
        QVERIFY(w.request().product.isEmpty());
        w.orderBox()->setCurrentIndex(0);
        QCOMPARE(items(w.productBox()), QStringList{"----全部----"});
    }

    // Ticking 色号 splits the rows and the chart's categories alike.
    void colourSplitsRowsAndCategories()
    {
        TFrmMDIpoProCP w(*book->session);
        showWindow(w);
        w.colorCheck()->setChecked(true);
        select(w.orderBox(), QStringLiteral("D1"));
        w.queryAction()->trigger();
        TVkQryGrid *grid = w.resultGrid();
        QCOMPARE(grid->gridModel()->columnTitle(2), QStringLiteral("色号"));
        QCOMPARE(shownRows(grid),
                 (QStringList{"D1|P1|红|60|70|117%|50|83%|65|108%", "D1|P1|蓝|40|50|125%|0|0%|0|0%",
                              "D1|P2||10|0|0%|0|0%|0|0%"}));
        QCOMPARE(topDown(w.chart()), (QStringList{"D1 / P1 / 红", "D1 / P1 / 蓝", "D1 / P2 / -"}));
        // Whole percents, as the grid shows them.
        QCOMPARE(bars(w.chart(), QStringLiteral("投产率")), (QList<qreal>{117, 125, 0}));
        QCOMPARE(bars(w.chart(), QStringLiteral("交货率")), (QList<qreal>{108, 0, 0}));
    }

    // Sorting and filtering in the grid, from its menu or the tools menu,
    // redraw the chart with the rows the grid shows, in its order.
    void chartFollowsTheGridsSortAndFilter()
    {
        TFrmMDIpoProCP w(*book->session);
        showWindow(w);
        w.colorCheck()->setChecked(true);
        w.queryAction()->trigger();
        TVkQryGrid *grid = w.resultGrid();
        const int rate = columnTitled(grid, QStringLiteral("投产率"));
        QVERIFY(rate >= 0);
        const ProgressChart *chart = w.chart();
        QCOMPARE(topDown(chart),
                 (QStringList{"D1 / P1 / 红", "D1 / P1 / 蓝", "D1 / P2 / -", "D3 / P3 / -"}));

        grid->setCurrentIndex(grid->gridModel()->index(0, rate));
        w.updateActions();
        w.action(QStringLiteral("AcToolSortD"))->trigger();
        QCOMPARE(topDown(chart),
                 (QStringList{"D1 / P1 / 蓝", "D1 / P1 / 红", "D1 / P2 / -", "D3 / P3 / -"}));
        QCOMPARE(bars(chart, QStringLiteral("投产率")), (QList<qreal>{125, 117, 0, 0}));

        // Keep the rows equal to the selected cell: the two at 0 %.
        grid->setCurrentIndex(grid->gridModel()->index(2, rate));
        grid->filterBySelectedValue();
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(topDown(chart), (QStringList{"D1 / P2 / -", "D3 / P3 / -"}));

        // Drop them instead, from the right-click menu's action.
        grid->cancelFilter();
        QCOMPARE(topDown(chart).size(), 4);
        grid->setCurrentIndex(grid->gridModel()->index(2, rate));
        grid->popFilterEx()->trigger();
        QCOMPARE(topDown(chart), (QStringList{"D1 / P1 / 蓝", "D1 / P1 / 红"}));

        // A new query shows the new rows, unfiltered.
        w.colorCheck()->setChecked(false);
        w.queryAction()->trigger();
        QCOMPARE(topDown(chart), (QStringList{"D1 / P1", "D1 / P2", "D3 / P3"}));
    }

    // A long list: the chart draws the first rows and says so; the grid
    // keeps them all.
    void longListsAreCutWithANote()
    {
        QStringList inserts;
        for (int i = 0; i < ProgressChart::kMaxRows + 20; ++i)
            inserts << QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, amt) VALUES('D3', "
                                      "'M%1', 10.0)")
                           .arg(i, 3, 10, QLatin1Char('0'));
        book->book().execScript(inserts);
        TFrmMDIpoProCL w(*book->session);
        showWindow(w);
        select(w.orderBox(), QStringLiteral("D3"));
        w.queryAction()->trigger();
        QCOMPARE(w.resultGrid()->gridModel()->rowCount(), ProgressChart::kMaxRows + 20);
        QCOMPARE(w.chart()->categoryAxis()->count(), ProgressChart::kMaxRows);
        QVERIFY(w.chart()->noteLabel()->isVisible());
        QVERIFY2(w.chart()->noteLabel()->text().contains(
                     QStringLiteral("仅显示前%1行").arg(ProgressChart::kMaxRows)),
                 qPrintable(w.chart()->noteLabel()->text()));

        // Filtered down to a few, the note goes.
        TVkQryGrid *grid = w.resultGrid();
        grid->setCurrentIndex(grid->gridModel()->index(0, 1));
        grid->filterBySelectedValue();
        QCOMPARE(topDown(w.chart()), QStringList{"D3 / M000"});
        QVERIFY(w.chart()->noteLabel()->isHidden());
    }

    // The printout's header names the order of the rows shown; the page
    // footer is the caption with the page number.
    void printoutHeader()
    {
        TFrmMDIpoProCL w(*book->session);
        QCOMPARE(w.pageFooterText(), QStringLiteral("  第&[page]页，共&[pages]页"));
        w.queryAction()->trigger();
        const PrintMacros &all = w.shownMacros();
        QCOMPARE(all.value(QStringLiteral("sheetTitle")), QStringLiteral("材料进度"));
        QCOMPARE(all.value(QStringLiteral("conDateB")), QStringLiteral("无"));
        QCOMPARE(all.value(QStringLiteral("conDateE")), QStringLiteral("无"));
        QCOMPARE(all.value(QStringLiteral("LblStock")), QStringLiteral("订单："));
        QCOMPARE(all.value(QStringLiteral("conStock")), QStringLiteral("----全部----"));
        QCOMPARE(all.value(QStringLiteral("LblTrader")), QString());
        QCOMPARE(all.value(QStringLiteral("conTrader")), QString());

        select(w.orderBox(), QStringLiteral("D1"));
        // Not queried yet: the shown rows are still those of every order.
        QCOMPARE(w.shownMacros().value(QStringLiteral("conStock")), QStringLiteral("----全部----"));
        w.queryAction()->trigger();
        QCOMPARE(w.shownMacros().value(QStringLiteral("conStock")), QStringLiteral("D1"));
    }

    // The export writes the grid's rows and gives the focus back to the
    // order list.
    void exportThenFocusOnTheOrderList()
    {
        TFrmMDIpoProCL w(*book->session);
        showWindow(w);
        w.activateWindow();
        w.queryAction()->trigger();
        const QString target = home.filePath(QStringLiteral("材料进度"));
        bool answered = false;
        QString warning;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                    // The notice of where the file went is no warning.
                    if (box->objectName() != QLatin1String("exportDone"))
                        warning = box->text();
                    box->done(0);
                    continue;
                }
                auto *dialog = qobject_cast<QFileDialog *>(top);
                if (!dialog || !dialog->isVisible() || answered)
                    continue;
                dialog->selectNameFilter(dialog->nameFilters().at(1)); // CSV
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(target);
                answered = true;
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        timer.start();
        w.resultGrid()->setFocus();
        w.exportAction()->trigger();
        timer.stop();
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        QVERIFY(answered);
        QFile file(target + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("订单,材料,需求数量,入库数量,完成率")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("D1,F,200,150,75")), qPrintable(text));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.orderBox()));
    }

    // The chart goes beside the grid when the window is wide enough for
    // both, else under it, until the clerk places it from the tools menu;
    // it can be hidden there too.
    void chartPlacement()
    {
        TFrmMDIpoProCP w(*book->session);
        w.resize(1200, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSplitter *split = w.resultSplitter();
        QCOMPARE(split->widget(0), static_cast<QWidget *>(w.resultGrid()));
        QCOMPARE(split->widget(1), static_cast<QWidget *>(w.chart()));
        QCOMPARE(split->orientation(), Qt::Horizontal);
        QVERIFY(w.chart()->width() >= 300);
        QAction *below = w.action(QStringLiteral("AcToolChartBelow"));
        QVERIFY(!below->isChecked());

        w.resize(800, 600);
        QTRY_COMPARE(split->orientation(), Qt::Vertical);
        QVERIFY(below->isChecked());
        w.resize(1200, 600);
        QTRY_COMPARE(split->orientation(), Qt::Horizontal);

        below->trigger();
        QCOMPARE(split->orientation(), Qt::Vertical);
        w.resize(1300, 600);
        QTRY_COMPARE(w.width(), 1300);
        QCOMPARE(split->orientation(), Qt::Vertical);

        w.action(QStringLiteral("AcToolChart"))->trigger();
        QVERIFY(w.chart()->isHidden());
        w.action(QStringLiteral("AcToolChart"))->trigger();
        QVERIFY(w.chart()->isVisible());
    }

    // The main window's two actions open the two windows, once each.
    void mainWindowActions()
    {
        const QString file = book->dir.filePath(QStringLiteral("main.qbk"));
        CreateBookFile(file, QStringLiteral("主窗口"));
        TFrmMain main;
        InstallProgressQueryWindows(main);
        main.session().connectBook(file);
        main.session().setLogin(QStringLiteral("主窗口"), file, QStringLiteral("管理员"));
        main.OpenDatabaseToWork();
        main.show();
        const std::pair<const char *, const char *> windows[] = {
            {"AcQryPOproCL", "qelvar::TFrmMDIpoProCL"}, {"AcQryPOproCP", "qelvar::TFrmMDIpoProCP"}};
        for (const auto &[action, className] : windows) {
            QAction *a = main.action(QLatin1String(action));
            QVERIFY2(a && a->isEnabled(), action);
            a->trigger();
            QWidget *form = main.mdiArea()->activeSubWindow()->widget();
            QCOMPARE(form->metaObject()->className(), className);
            QCOMPARE(form->windowTitle(),
                     QString::fromUtf8(action[11] == 'L' ? "材料进度" : "产品进度"));
        }
        main.action(QStringLiteral("AcQryPOproCL"))->trigger();
        QCOMPARE(main.childCount(), 2);
        main.mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(main.childCount(), 0);
    }
};

QTEST_MAIN(QueriesProgressTest)
#include "queries_progress.moc"
