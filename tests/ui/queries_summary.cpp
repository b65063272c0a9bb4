// The movement and money summary windows: when "查询" may run, what a query
// shows (rows, titles, footers), the cross-tab items, the rights, the
// printout header, a failed query, the main window's actions, and the same
// numbers as `qelvar-cli query` for the same conditions.

#include "registers_testsupport.h"

#include "printing/gridprintlayout.h"
#include "printing/pdfoutput.h"
#include "printing/printmacros.h"
#include "queries/querywindowdef.h"
#include "queries/ui/summaryquerywindows.h"
#include "queries/ui/tfrmancqsumcargo.h"
#include "queries/ui/tfrmancqsummoney.h"
#include "session/ui/guidepanel.h"
#include "session/ui/tfrmmain.h"
#include "store/bookfiles.h"
#include "store/decimal4.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkcheckbox.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

using namespace qelvar;

namespace {

// Builds a date in May 2024, the month that every dated seed row except the April ones falls in.
QDate may(int d)
{
    return QDate(2024, 5, d);
}

// Warehouses A and B (materials) and P (products), suppliers S01 and S02,
// customers C1 and C2, materials M1 (红布) and M2 (纽扣), and:
//   CLRK 1  05-03  A/S01 checked    M1 红 S 60 (75.00), M1 蓝 M 40 (50.00)
//   CLRK 2  05-10  B/S02 unchecked  M2 25.5 (10.20), M1 红 M 5.25 (6.56)
//   CLRK 3  04-01  A/S01 checked    M1 红 S 999 -- before May
//   HKSQ    05-02 C1 1000 checked, 05-15 C1 250.50 unchecked,
//           05-20 C2 300 checked, 04-20 C1 999 (before May)
void seedBook(Book &book)
{
    // Seeds the registers that the condition lists read. Warehouse P has isMatt 0, so the
    // materials receipt window leaves it out of its stock list.
    book.execScript({
        QStringLiteral("INSERT INTO tCK(ckCode, isMatt) VALUES('A', 1), ('B', 1), ('P', 0)"),
        QStringLiteral("INSERT INTO tCS(csCode, stopp) VALUES('S01', 0), ('S02', 0)"),
        QStringLiteral("INSERT INTO tKH(khCode, stopp) VALUES('C1', 0), ('C2', 0)"),
        QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0)"),
        QStringLiteral("INSERT INTO tYG(ygCode, stopp) VALUES('Y1', 0)"),
        QStringLiteral("INSERT INTO tCL(clCode, clName, unit) VALUES('M1', '红布', '米'), "
                       "('M2', '纽扣', '个')"),
    });
    // Writes one receipt sheet header. Order D1 and person Y1 are the same on every sheet, so only
    // stock, trader, date and the checked flag vary.
    const auto head = [&book](int id, const QDate &d, const char *stock, const char *trader,
                              bool checked) {
        book.exec(QStringLiteral("INSERT INTO dCLRK(sheetID, dateD, ddCode, ygCode, stock, trader, "
                                 "checkk) VALUES(?, ?, 'D1', 'Y1', ?, ?, ?)"),
                  {id, d.toString(Qt::ISODate), QLatin1String(stock), QLatin1String(trader),
                   checked ? 1 : 0});
    };
    // Writes one receipt line. Amount and money go in as the raw integer of the parsed Decimal4,
    // so the seeds go through the same fixed-point type that the results are shown in.
    const auto line = [&book](int id, const char *article, const char *colour, const char *size,
                              const char *amt, const char *money) {
        book.exec(QStringLiteral("INSERT INTO dCLRKmx(sheetID, clCode, shCode, cmCode, amt, "
                                 "actMoney) VALUES(?, ?, ?, ?, ?, ?)"),
                  {id, QLatin1String(article), QString::fromUtf8(colour), QLatin1String(size),
                   qint64(Decimal4::parse(QLatin1String(amt))->raw()),
                   qint64(Decimal4::parse(QLatin1String(money))->raw())});
    };
    // With May as the range, sheets 1 and 2 give M1 = 60 + 40 + 5.25 = 105.25 (money 75 + 50 +
    // 6.56 = 131.56) and M2 = 25.5 (10.20). Sheet 3 is dated April and must fall outside every May
    // query.
    head(1, may(3), "A", "S01", true);
    line(1, "M1", "红", "S", "60", "75");
    line(1, "M1", "蓝", "M", "40", "50");
    head(2, may(10), "B", "S02", false);
    line(2, "M2", "", "", "25.5", "10.2");
    line(2, "M1", "红", "M", "5.25", "6.56");
    head(3, QDate(2024, 4, 1), "A", "S01", true);
    line(3, "M1", "红", "S", "999", "1248.75");

    // Writes one money receipt sheet with its amount in Decimal4 raw form, like the receipt lines
    // above.
    const auto money = [&book](int id, const QDate &d, const char *trader, const char *amount,
                               bool checked) {
        book.exec(QStringLiteral("INSERT INTO dHKSQ(sheetID, dateD, trader, actMoney, checkk) "
                                 "VALUES(?, ?, ?, ?, ?)"),
                  {id, d.toString(Qt::ISODate), QLatin1String(trader),
                   qint64(Decimal4::parse(QLatin1String(amount))->raw()), checked ? 1 : 0});
    };
    // May gives C1 = 1000 + 250.50 = 1250.50 and C2 = 300, or C1 = 1000 alone when only checked
    // sheets count. Sheet 4 is dated April and is always excluded.
    money(1, may(2), "C1", "1000", true);
    money(2, may(15), "C1", "250.5", false);
    money(3, may(20), "C2", "300", true);
    money(4, QDate(2024, 4, 20), "C1", "999", true);
}

// Sets the condition dates to the whole of May, 05-01 to 05-31. It works for any window type that
// offers beginDate and endDate.
template <class Form> void setMay(Form &w)
{
    w.beginDate()->setDate(may(1));
    w.endDate()->setDate(may(31));
}

// Ticks each named grouping box. An unknown field name fails the test through QVERIFY2, which
// returns from this helper and leaves the remaining boxes unticked.
void tick(TFrmAncQry &w, const QStringList &fields)
{
    for (const QString &f : fields) {
        TVkCheckBox *box = w.groupBox(f);
        QVERIFY2(box, qPrintable(f));
        box->setChecked(true);
    }
}

// Picks an entry by its exact display text. A missing entry fails the test, and the current index
// stays as it was.
void select(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

// Reads the horizontal header texts from the grid's model, in column order.
QStringList titles(const DataGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
        out << grid->gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Every shown row as "cell|cell|..." in the grid's display texts.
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

// Reads each column's footer text. Columns without an aggregate give an empty string, as the
// expected footer lists show.
QStringList footers(const DataGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
        out << grid->footerText(c);
    return out;
}

// One CSV record per line, fields unquoted.
QList<QStringList> parseCsv(const QString &text)
{
    // A quote toggles the quoted state, and a doubled quote inside quotes yields one quote
    // character. Commas and newlines only split outside quotes. For example, a,"b,""c"" followed
    // by a newline gives the two fields a and b,"c.
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (ch == QLatin1Char('\n')) {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
        } else if (ch != QLatin1Char('\r')) {
            field += ch;
        }
    }
    // Keeps a last record that has no closing newline. Text that ends in a newline adds nothing
    // more here, so no empty trailing record appears.
    if (!field.isEmpty() || !fields.isEmpty())
        records << (fields << field);
    return records;
}

// Runs the command-line tool and returns its standard output as UTF-8. On a timeout after two
// minutes or a nonzero exit code, it logs the tool's stderr and returns a null QString, which
// callers test with isNull.
QString runCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << "qelvar-cli" << args << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The grid shows exactly what the command line prints: the same titles, the
// same rows in the same order, every value in full, and each number shown
// with its column's pattern.
void compareWithCli(const DataGrid *grid, const QString &csv)
{
    // The first CSV record holds the column titles and each later record one grid row. The row
    // count must therefore be one less than the record count.
    const QList<QStringList> records = parseCsv(csv);
    QVERIFY(!records.isEmpty());
    const GridModel *m = grid->gridModel();
    QCOMPARE(titles(grid), records.first());
    QCOMPARE(m->rowCount(), int(records.size()) - 1);
    // Requires at least one row, so an empty result on both sides cannot pass the comparison.
    QVERIFY2(m->rowCount() > 0, "the comparison needs rows");
    for (int r = 0; r < m->rowCount(); ++r) {
        const QStringList &cli = records.at(r + 1);
        QCOMPARE(int(cli.size()), m->columnCount());
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex at = m->index(r, c);
            // The edit role carries the full value, which must match the tool's field character
            // for character.
            QCOMPARE(m->data(at, Qt::EditRole).toString(), cli.at(c));
            const QString pattern = m->columns().at(c).displayFormat;
            const std::optional<Decimal4> number = Decimal4::parse(cli.at(c));
            const QString shown = m->data(at, Qt::DisplayRole).toString();
            // The shown text must equal the tool's value formatted with the column's display
            // pattern, but only when the column has a pattern and the field parses as a Decimal4.
            // Other cells must show the tool's text unchanged.
            if (!pattern.isEmpty() && number)
                QCOMPARE(shown, number->format(pattern));
            else
                QCOMPARE(shown, cli.at(c));
        }
    }
}

} // namespace

// Every test works on a freshly seeded book, built in init and dropped in cleanup. One temporary
// directory, serving as QELVAR_HOME, lasts for the whole run.
class QueriesSummaryTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Points the program's home at the temporary directory before any window or session is
        // created, so the run does not touch a real home.
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        // A new session and book for each test, so changes such as the dropped view or altered
        // rights do not leak into later tests.
        book = std::make_unique<regtest::BookSession>();
        seedBook(book->book());
    }
    void cleanup() { book.reset(); }

    // "查询" waits for a change of any condition or grouping box, and the
    // query itself makes the shown result current again.
    void queryWaitsForAChange_data()
    {
        // Each row names one control to change before the query button is checked.
        QTest::addColumn<QString>("change");
        QTest::newRow("begin date") << QStringLiteral("date");
        QTest::newRow("supplier list") << QStringLiteral("trader");
        QTest::newRow("order list") << QStringLiteral("order");
        QTest::newRow("article box") << QStringLiteral("article");
        QTest::newRow("checked state") << QStringLiteral("checked");
        QTest::newRow("grouping box") << QStringLiteral("group");
    }
    void queryWaitsForAChange()
    {
        QFETCH(QString, change);
        TFrmMDIqCLRK w(*book->session);
        // A freshly opened window has nothing changed, so the query action starts disabled.
        QVERIFY(!w.queryAction()->isEnabled());
        if (change == QLatin1String("date"))
            w.beginDate()->setDate(w.beginDate()->date().addDays(-1));
        else if (change == QLatin1String("trader"))
            select(w.traderBox(), QStringLiteral("S02"));
        else if (change == QLatin1String("order"))
            select(w.orderBox(), QStringLiteral("D1"));
        else if (change == QLatin1String("article"))
            w.articleEdit()->setText(QStringLiteral("M1"));
        else if (change == QLatin1String("checked"))
            w.checkedButton(2)->setChecked(true);
        else
            tick(w, {QStringLiteral("clCode")});
        QVERIFY(w.queryAction()->isEnabled());
        QVERIFY(w.canQry());

        // Running the query makes the result current, so the action is disabled again until the
        // next change.
        w.queryAction()->trigger();
        QVERIFY(w.hasResult());
        QVERIFY(!w.canQry());
        QVERIFY(!w.queryAction()->isEnabled());
    }

    void lists_startWithAllAndHoldTheRegisters()
    {
        TFrmMDIqCLRK w(*book->session);
        // Each list must start with the all-items entry and then the register codes. Warehouse P
        // is absent because it is not a materials warehouse.
        QComboBox *lists[] = {w.stockBox(), w.traderBox(), w.orderBox(), w.personBox()};
        const QStringList expected[] = {
            {AllItemsText(), QStringLiteral("A"), QStringLiteral("B")},
            {AllItemsText(), QStringLiteral("S01"), QStringLiteral("S02")},
            {AllItemsText(), QStringLiteral("D1")},
            {AllItemsText(), QStringLiteral("Y1")}};
        for (int i = 0; i < 4; ++i) {
            QStringList items;
            for (int k = 0; k < lists[i]->count(); ++k)
                items << lists[i]->itemText(k);
            QCOMPARE(items, expected[i]);
            QCOMPARE(lists[i]->currentIndex(), 0);
        }
        // The default range is the last 30 days up to today, and button 0 (all sheets) starts
        // selected.
        QCOMPARE(w.beginDate()->date(), QDate::currentDate().addDays(-30));
        QCOMPARE(w.endDate()->date(), QDate::currentDate());
        QVERIFY(w.checkedButton(0)->isChecked());
        QCOMPARE(w.articleEdit()->toolTip(), w.def().articleHint());
    }

    // Ticked on the article only, May: one row per material with its totals,
    // the footers under the aggregate columns in the footer pattern.
    void receiptSummaryByArticle()
    {
        TFrmMDIqCLRK w(*book->session);
        setMay(w);
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();

        TVkQryGrid *grid = w.resultGrid();
        QCOMPARE(titles(grid), (QStringList{QStringLiteral("材料"), QStringLiteral("数量"),
                                            QStringLiteral("金额")}));
        // Quantities show without trailing zeros while money shows two decimals, following each
        // column's display pattern. The footers add the two rows: 105.25 + 25.5 = 130.75 and
        // 131.56 + 10.20 = 141.76.
        QCOMPARE(shownRows(grid), (QStringList{QStringLiteral("M1|105.25|131.56"),
                                               QStringLiteral("M2|25.5|10.20")}));
        QCOMPARE(footers(grid),
                 (QStringList{QString(), QStringLiteral("130.75"), QStringLiteral("141.76")}));
        // The grid's column widths come from the result's column definitions.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid->columnWidth(c), w.result().columns().at(size_t(c)).width);
        QCOMPARE(grid->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QVERIFY(w.printAction()->isEnabled());
        QVERIFY(w.exportAction()->isEnabled());
    }

    // The tools menu works on the shown rows: sorting and keeping or dropping
    // a value need more than one row, removing the filter needs a result.
    void gridTools()
    {
        TFrmMDIqCLRK w(*book->session);
        // These four tools need more than one shown row, so all are disabled before any query.
        const QStringList tools{QStringLiteral("AcToolSortA"), QStringLiteral("AcToolSortD"),
                                QStringLiteral("AcToolFilterIn"), QStringLiteral("AcToolFilterEx")};
        for (const QString &name : tools)
            QVERIFY(!w.action(name)->isEnabled());
        QVERIFY(!w.action(QStringLiteral("AcToolFilterUn"))->isEnabled());

        setMay(w);
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();
        for (const QString &name : tools)
            QVERIFY(w.action(name)->isEnabled());

        TVkQryGrid *grid = w.resultGrid();
        // Sorting ascending by 数量 puts M2 (25.5) before M1 (105.25).
        grid->setCurrentIndex(grid->gridModel()->index(0, 1)); // 数量 of M1
        w.action(QStringLiteral("AcToolSortA"))->trigger();
        QCOMPARE(shownRows(grid), (QStringList{QStringLiteral("M2|25.5|10.20"),
                                               QStringLiteral("M1|105.25|131.56")}));
        grid->setCurrentIndex(grid->gridModel()->index(0, 0)); // M2
        // Dropping the current value M2 leaves one row, and the 数量 footer follows the shown rows,
        // falling to 105.25.
        w.action(QStringLiteral("AcToolFilterEx"))->trigger();
        QCOMPARE(shownRows(grid), (QStringList{QStringLiteral("M1|105.25|131.56")}));
        QCOMPARE(footers(grid).at(1), QStringLiteral("105.25"));
        // With one row left, sorting and filtering have nothing to act on and turn off. Removing
        // the filter stays available and brings both rows back.
        for (const QString &name : tools)
            QVERIFY(!w.action(name)->isEnabled());
        QVERIFY(w.action(QStringLiteral("AcToolFilterUn"))->isEnabled());
        w.action(QStringLiteral("AcToolFilterUn"))->trigger();
        QCOMPARE(grid->gridModel()->rowCount(), 2);
    }

    // The condition controls reach the statement.
    void conditionsNarrowTheRows_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("trader");
        QTest::addColumn<QString>("article");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QStringList>("rows");
        // Each row gives a stock and trader selection, the article text, the checked button (0
        // all, 1 checked, 2 unchecked) and the expected rows grouped by article.
        const QString all = AllItemsText();
        // Supplier S02 keeps only sheet 2, so M1 shows 5.25 (6.56) and M2 shows 25.5 (10.20).
        QTest::newRow("supplier S02")
            << all << QStringLiteral("S02") << QString() << 0
            << QStringList{QStringLiteral("M1|5.25|6.56"), QStringLiteral("M2|25.5|10.20")};
        // Warehouse A keeps only sheet 1: M1 = 60 + 40 = 100, money 75 + 50 = 125.00.
        QTest::newRow("warehouse A") << QStringLiteral("A") << all << QString() << 0
                                     << QStringList{QStringLiteral("M1|100|125.00")};
        QTest::newRow("checked only")
            << all << all << QString() << 1 << QStringList{QStringLiteral("M1|100|125.00")};
        QTest::newRow("unchecked only")
            << all << all << QString() << 2
            << QStringList{QStringLiteral("M1|5.25|6.56"), QStringLiteral("M2|25.5|10.20")};
        // The article text lists codes separated by a full-width comma. S01 keeps sheet 1, which
        // holds only M1.
        QTest::newRow("S01 with a code list")
            << all << QStringLiteral("S01") << QStringLiteral("M1，M2") << 0
            << QStringList{QStringLiteral("M1|100|125.00")};
        // The text 纽 matches M2 by its name 纽扣, not by its code.
        QTest::newRow("name search") << all << all << QStringLiteral("纽") << 0
                                     << QStringList{QStringLiteral("M2|25.5|10.20")};
        QTest::newRow("nothing matches")
            << all << all << QStringLiteral("X%") << 0 << QStringList{};
    }
    void conditionsNarrowTheRows()
    {
        QFETCH(QString, stock);
        QFETCH(QString, trader);
        QFETCH(QString, article);
        QFETCH(int, checked);
        QFETCH(QStringList, rows);
        TFrmMDIqCLRK w(*book->session);
        setMay(w);
        select(w.stockBox(), stock);
        select(w.traderBox(), trader);
        w.articleEdit()->setText(article);
        w.checkedButton(checked)->setChecked(true);
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();
        QCOMPARE(shownRows(w.resultGrid()), rows);
        // Print and export need rows.
        QCOMPARE(w.printAction()->isEnabled(), !rows.isEmpty());
    }

    // A cross-tab item is offered only while the shown result is current and
    // holds its column.
    void crossTabItems()
    {
        TFrmMDIqCLRK w(*book->session);
        // Each material detail column (colour, size and the third) has its own pivot item. All
        // start disabled because there is no result yet.
        QAction *sh = w.crossTabAction(QStringLiteral("shCode"));
        QAction *cm = w.crossTabAction(QStringLiteral("cmCode"));
        QAction *xh = w.crossTabAction(QStringLiteral("xhCode"));
        QVERIFY(!sh->isEnabled() && !cm->isEnabled() && !xh->isEnabled());

        setMay(w);
        // With only the colour column grouped, only its pivot item is enabled.
        tick(w, {QStringLiteral("clCode"), QStringLiteral("shCode")});
        w.queryAction()->trigger();
        QVERIFY(sh->isEnabled());
        QVERIFY(!cm->isEnabled());
        QVERIFY(!xh->isEnabled());

        // Any condition change makes the shown result stale, which withdraws the pivot until the
        // next query.
        w.articleEdit()->setText(QStringLiteral("M1"));
        QVERIFY(!sh->isEnabled()); // stale until queried again
        w.queryAction()->trigger();
        QVERIFY(sh->isEnabled());

        // Pivoting on colour removes the 色号 column and turns each colour into a column. For M1, 红
        // = 60 + 5.25 = 65.25 and 蓝 = 40, while 数量 keeps the total of 105.25.
        sh->trigger();
        const QueryResult &r = w.result();
        QCOMPARE(r.columnOf(QStringLiteral("色号")), -1);
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.valueText(0, r.columnOf(QStringLiteral("材料"))), QStringLiteral("M1"));
        QCOMPARE(r.valueText(0, r.columnOf(QStringLiteral("数量"))), QStringLiteral("105.25"));
        QCOMPARE(r.valueText(0, r.columnOf(QStringLiteral("红"))), QStringLiteral("65.25"));
        QCOMPARE(r.valueText(0, r.columnOf(QStringLiteral("蓝"))), QStringLiteral("40"));
        // The grid shows the cross-tab, and no pivot is left to offer.
        QVERIFY(titles(w.resultGrid()).contains(QStringLiteral("红")));
        QVERIFY(!sh->isEnabled() && !cm->isEnabled() && !xh->isEnabled());
    }

    void printNeedsTheRight()
    {
        // The print right is turned off before the window is built, so the window starts without
        // it.
        book->session->rights.RightsQuery[QueryCLRK][Rights::QueryPrint] = false;
        regtest::MessageWatcher watcher;
        TFrmMDIqCLRK w(*book->session);
        setMay(w);
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();
        QCOMPARE(w.resultGrid()->gridModel()->rowCount(), 2);
        QVERIFY(!w.printAction()->isEnabled());
        // Export is governed separately and stays available.
        QVERIFY(w.exportAction()->isEnabled());
        // Reached by other means the printout is still refused.
        w.DoPrint();
        regtest::settle();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains(QStringLiteral("打印")));
    }

    // The printout heads the grid with the conditions of the rows shown --
    // not with what was typed after the query -- and labels end in one "：".
    void printoutHeader()
    {
        TFrmMDIqCLRK w(*book->session);
        setMay(w);
        select(w.traderBox(), QStringLiteral("S01"));
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();
        // The end date changes after the query. The printout must still show 05-31, the date the
        // shown rows were queried with.
        w.endDate()->setDate(may(20)); // not queried: the printout keeps 05-31

        // Stock and trader labels carry spaces for alignment and end in a full-width colon. The
        // unchanged stock list prints as the all-items text.
        const PrintMacros &m = w.shownMacros();
        QCOMPARE(m.value(QStringLiteral("sheetTitle")), QStringLiteral("材料入库统计"));
        QCOMPARE(m.value(QStringLiteral("conDateB")), QStringLiteral("2024-05-01"));
        QCOMPARE(m.value(QStringLiteral("conDateE")), QStringLiteral("2024-05-31"));
        QCOMPARE(m.value(QStringLiteral("LblStock")), QStringLiteral("进 料 库："));
        QCOMPARE(m.value(QStringLiteral("conStock")), AllItemsText());
        QCOMPARE(m.value(QStringLiteral("LblTrader")), QStringLiteral("厂    商："));
        QCOMPARE(m.value(QStringLiteral("conTrader")), QStringLiteral("S01"));

        const QString pdf = home.filePath(QStringLiteral("summary.pdf"));
        {
            // The writer is scoped so the PDF file is finished before pdftotext reads it.
            const auto writer = CreatePdfWriter(pdf, 10);
            QVERIFY(w.printLayout(w.resultGrid(), m).print(*writer) >= 1);
        }
        // Extracts the PDF text with its layout kept, writing to standard output, so the header,
        // row cells and page footer can be searched.
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"材料入库统计", "开始日期：2024-05-01", "截止日期：2024-05-31",
                                     "M1", "100", "125.00", "第 1 页，共 1 页"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
        // Text extraction squeezes blank runs; the label and its value stay together.
        QVERIFY(printed.contains(QRegularExpression(QStringLiteral("厂 +商：S01"))));
        // The stock label must be followed directly by the all-items value, with only the
        // extraction's dashes between them.
        QVERIFY(printed.contains(QRegularExpression(QStringLiteral("进 料 库：-+全部-+"))));
        // A doubled full-width colon anywhere in the printout would mean a label was suffixed
        // twice.
        QVERIFY(!printed.contains(QStringLiteral("：：")));
    }

    void labelsEndInOneColon_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("printed");
        // A label already ending in a full-width colon stays as it is. A missing colon is added, a
        // doubled one collapses to one, an ASCII colon with a trailing space becomes full-width,
        // and an empty label stays empty.
        QTest::newRow("with colon") << QStringLiteral("客    户：") << QStringLiteral("客    户：");
        QTest::newRow("without") << QStringLiteral("仓库") << QStringLiteral("仓库：");
        QTest::newRow("doubled") << QStringLiteral("仓库：：") << QStringLiteral("仓库：");
        QTest::newRow("ascii colon") << QStringLiteral("车间: ") << QStringLiteral("车间：");
        QTest::newRow("empty") << QString() << QString();
    }
    void labelsEndInOneColon()
    {
        QFETCH(QString, label);
        QFETCH(QString, printed);
        // The same label goes into both the stock and trader label arguments, so both macros must
        // be normalized the same way.
        const PrintMacros m = TFrmAncQry::queryPrintMacros(QStringLiteral("t"), {}, {}, label,
                                                           QStringLiteral("x"), label, QString());
        QCOMPARE(m.value(QStringLiteral("LblStock")), printed);
        QCOMPARE(m.value(QStringLiteral("LblTrader")), printed);
    }

    // A statement the book rejects is reported, and no earlier rows stay
    // behind.
    void failedQueryLeavesTheGridEmpty()
    {
        regtest::MessageWatcher watcher;
        TFrmMDIqCLRK w(*book->session);
        setMay(w);
        tick(w, {QStringLiteral("clCode")});
        w.queryAction()->trigger();
        // A first successful query leaves rows in the grid, so the check below can show that they
        // are cleared.
        QCOMPARE(w.resultGrid()->gridModel()->rowCount(), 2);

        // Dropping the view that the receipt statement reads makes the next query fail inside the
        // book.
        book->book().exec(QStringLiteral("DROP VIEW qCLRK"));
        w.articleEdit()->setText(QStringLiteral("M1"));
        w.queryAction()->trigger();
        regtest::settle();
        // The failure produces exactly one non-empty message. The grid loses its columns as well
        // as its rows, and everything that needs a result is disabled.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(!watcher.texts.first().isEmpty());
        QVERIFY(!w.hasResult());
        QCOMPARE(w.resultGrid()->gridModel()->rowCount(), 0);
        QCOMPARE(w.resultGrid()->gridModel()->columnCount(), 0);
        QVERIFY(!w.printAction()->isEnabled());
        QVERIFY(!w.exportAction()->isEnabled());
        QVERIFY(!w.crossTabAction(QStringLiteral("shCode"))->isEnabled());
    }

    // Receipts grouped by customer: one row per customer with the total.
    void moneySummaryByParty()
    {
        TFrmMDIqHKSQ w(*book->session);
        // The money window has no article edit and no pivot items, and its trader list holds
        // customers instead of suppliers.
        QCOMPARE(w.windowTitle(), QStringLiteral("收款统计"));
        QStringList parties;
        for (int i = 0; i < w.traderBox()->count(); ++i)
            parties << w.traderBox()->itemText(i);
        QCOMPARE(parties,
                 (QStringList{AllItemsText(), QStringLiteral("C1"), QStringLiteral("C2")}));
        QVERIFY(!w.findChild<QLineEdit *>(QStringLiteral("ConCargo")));
        QVERIFY(!w.action(QStringLiteral("AcCrossSH")));

        setMay(w);
        tick(w, {QStringLiteral("trader")});
        w.queryAction()->trigger();
        QCOMPARE(titles(w.resultGrid()),
                 (QStringList{QStringLiteral("客户"), QStringLiteral("金额")}));
        // Grouped by customer: C1 = 1000 + 250.50 = 1250.50 and C2 = 300.00, with a footer of
        // 1550.50.
        QCOMPARE(shownRows(w.resultGrid()),
                 (QStringList{QStringLiteral("C1|1250.50"), QStringLiteral("C2|300.00")}));
        QCOMPARE(footers(w.resultGrid()), (QStringList{QString(), QStringLiteral("1550.50")}));

        // Checked only with C1 leaves the 1000 sheet, because the 250.50 sheet is unchecked.
        w.checkedButton(1)->setChecked(true);
        select(w.traderBox(), QStringLiteral("C1"));
        w.queryAction()->trigger();
        QCOMPARE(shownRows(w.resultGrid()), (QStringList{QStringLiteral("C1|1000.00")}));
        // In this window the printout's stock label slot carries the customer label and the
        // selected customer.
        QCOMPARE(w.shownMacros().value(QStringLiteral("LblStock")), QStringLiteral("客    户："));
        QCOMPARE(w.shownMacros().value(QStringLiteral("conStock")), QStringLiteral("C1"));
    }

    // The main window's actions open the nine windows, once each; a query
    // puts the guide panel away and closing the last window brings it back.
    void mainWindowActions()
    {
        const QString file = book->dir.filePath(QStringLiteral("main.qbk"));
        // The main window needs a real book file to connect to and log into before its query
        // actions are used.
        CreateBookFile(file, QStringLiteral("主窗口"));
        TFrmMain main;
        InstallSummaryQueryWindows(main);
        main.session().connectBook(file);
        main.session().setLogin(QStringLiteral("主窗口"), file, QStringLiteral("管理员"));
        main.OpenDatabaseToWork();
        main.show();

        const std::pair<const char *, const char *> windows[] = {
            {"AcQryCLRK", "qelvar::TFrmMDIqCLRK"}, {"AcQryCLDB", "qelvar::TFrmMDIqCLDB"},
            {"AcQryCLTC", "qelvar::TFrmMDIqCLTC"}, {"AcQryCPTC", "qelvar::TFrmMDIqCPTC"},
            {"AcQryCPRK", "qelvar::TFrmMDIqCPRK"}, {"AcQryCPDB", "qelvar::TFrmMDIqCPDB"},
            {"AcQryCPJH", "qelvar::TFrmMDIqCPJH"}, {"AcQryHKSQ", "qelvar::TFrmMDIqHKSQ"},
            {"AcQryHKZF", "qelvar::TFrmMDIqHKZF"}};
        // Each action must open a window of the named class and make it the active subwindow, at
        // least as wide as its minimum.
        for (const auto &[action, className] : windows) {
            QAction *a = main.action(QLatin1String(action));
            QVERIFY2(a && a->isEnabled(), action);
            a->trigger();
            QWidget *form = main.mdiArea()->activeSubWindow()->widget();
            QCOMPARE(form->metaObject()->className(), className);
            QVERIFY(form->width() >= form->minimumWidth());
        }
        QCOMPARE(main.childCount(), 9);
        // Triggering an open window's action again reuses that window, so the count stays at nine.
        main.action(QStringLiteral("AcQryCLRK"))->trigger();
        QCOMPARE(main.childCount(), 9);
        auto *receipts = qobject_cast<TFrmMDIqCLRK *>(main.mdiArea()->activeSubWindow()->widget());
        QVERIFY(receipts);
        QCOMPARE(receipts->minimumSize(), QSize(739, 525));

        // The guide panel is shown first so the test can see the query hide it.
        main.guidePanel()->show();
        tick(*receipts, {QStringLiteral("clCode")});
        receipts->queryAction()->trigger();
        QVERIFY(receipts->hasResult());
        QVERIFY(main.guidePanel()->isHidden());

        // Closing is not immediate, so the count and the panel are polled until they settle.
        main.mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(main.childCount(), 0);
        QTRY_VERIFY(main.guidePanel()->isVisible());
    }

    // The windows and `qelvar-cli query` agree cell for cell on the
    // demonstration book: a grouped receipt summary, its cross-tab by size,
    // and a money summary.
    void windowsShowWhatTheCommandLinePrints()
    {
        const QString file = home.filePath(QStringLiteral("demo.qbk"));
        // The demo command builds the book at this path, so any file left from an earlier run is
        // removed first.
        QFile::remove(file);
        QVERIFY(!runCli({QStringLiteral("demo"), file}).isNull());
        Session session;
        session.connectBook(file);
        session.setLogin(QStringLiteral("演示"), file, QStringLiteral("管理员"));
        session.OpenDatabaseToWork();

        // A 60-day range ending today, passed the same way to the window and to the tool.
        const QDate to = QDate::currentDate();
        const QDate from = to.addDays(-60);
        const QStringList range{QStringLiteral("--from"), from.toString(Qt::ISODate),
                                QStringLiteral("--to"), to.toString(Qt::ISODate)};
        {
            TFrmMDIqCLRK w(session);
            w.beginDate()->setDate(from);
            w.endDate()->setDate(to);
            tick(w, {QStringLiteral("clCode"), QStringLiteral("cmCode"), QStringLiteral("stock")});
            w.queryAction()->trigger();
            compareWithCli(
                w.resultGrid(),
                runCli(
                    QStringList{QStringLiteral("query"), file, QStringLiteral("qCLRK")} + range +
                    QStringList{QStringLiteral("--group"), QStringLiteral("clCode,cmCode,stock")}));
            // Stops before the pivot step when the grouped comparison has already failed, since
            // the pivot builds on that result.
            if (QTest::currentTestFailed())
                return;

            QAction *bySize = w.crossTabAction(QStringLiteral("cmCode"));
            QVERIFY(bySize->isEnabled());
            bySize->trigger();
            // Pivoting on size removes the 尺码 column. The tool's pivot output must match the
            // pivoted grid cell for cell.
            QVERIFY(w.result().columnOf(QStringLiteral("尺码")) < 0);
            compareWithCli(
                w.resultGrid(),
                runCli(QStringList{QStringLiteral("query"), file, QStringLiteral("qCLRK")} + range +
                       QStringList{QStringLiteral("--group"), QStringLiteral("clCode,cmCode,stock"),
                                   QStringLiteral("--pivot"), QStringLiteral("cmCode")}));
            if (QTest::currentTestFailed())
                return;
        }
        {
            TFrmMDIqHKSQ w(session);
            w.beginDate()->setDate(from);
            w.endDate()->setDate(to);
            // Button 1 (checked sheets only) corresponds to the tool's checked option with the
            // value yes.
            w.checkedButton(1)->setChecked(true);
            tick(w, {QStringLiteral("trader"), QStringLiteral("ddCode")});
            w.queryAction()->trigger();
            compareWithCli(
                w.resultGrid(),
                runCli(QStringList{QStringLiteral("query"), file, QStringLiteral("dHKSQ")} + range +
                       QStringList{QStringLiteral("--checked"), QStringLiteral("yes"),
                                   QStringLiteral("--group"), QStringLiteral("trader,ddCode")}));
        }
        session.CloseDatabaseToEnd();
    }
};

QTEST_MAIN(QueriesSummaryTest)
#include "queries_summary.moc"
