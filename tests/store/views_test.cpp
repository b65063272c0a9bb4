/*
 * Checks the book's SQL views against documents written straight into their tables. The views
 * covered are line views that join document heads to registers, stock views in which a transfer
 * becomes two signed rows, balances owed to and by traders, order progress, piece work and pick
 * lists. ViewsTest::cargo and moneyDoc insert heads and lines through the fixture's run. Each test
 * then reads a view back through sums, list or the fixture's count and compares exact totals.
 * Material quantities and all money are whole ten-thousandths (kUnit) and product quantities are
 * whole pieces, so every expected number is an integer.
 */
#include "bookfixture.h"

#include <QSqlQuery>
#include <map>
#include <utility>

using namespace qelvar;

namespace {

// Quantities and money are written the way the book keeps them: material
// quantities and money in ten-thousandths, product quantities as pieces.
constexpr qint64 kUnit = 10000;

// One document line as cargo() writes it. money and colour have defaults, so most tests give only
// article and quantity; colour is written into the line's shCode column.
struct Line {
    QString article;
    qint64 quantity; // ten-thousandths for material kinds, pieces for product kinds
    qint64 money = 0;
    QString colour = {};
};

// Helpers that write documents without any window, so each view can be tested from known rows
// alone.
class ViewsTest : public BookFixture {
protected:
    // One document of a cargo kind ("CLRK", "CPTC", ...) with its lines.
    void cargo(const char *kind, int sheetID, const char *date, const QString &stock,
               const QString &trader, const std::vector<Line> &lines, const QString &order = {},
               bool checked = true)
    {
        // The kind name is also the table stem: "CLRK" writes dCLRK and dCLRKmx.
        const QString k = QLatin1String(kind);
        // The "CL" prefix picks the material columns clCode and amt; any other kind, such as
        // "CPRK", gets cpCode and qty.
        const bool material = k.startsWith(QLatin1String("CL"));
        // ygCode is always 'Y1' and proof always 'P-7', which the line-view test reads back.
        // checked becomes 1 or 0 in checkk, which the checked-only balances filter on.
        run(QStringLiteral(
                "INSERT INTO d%1(sheetID, dateD, ddCode, ygCode, stock, trader, proof, checkk) "
                "VALUES(?, ?, ?, 'Y1', ?, ?, 'P-7', ?)")
                .arg(k),
            {sheetID, QString::fromLatin1(date), order, stock, trader, checked ? 1 : 0});
        // Every line shares the head's sheetID. The same sheetID under two kinds is no clash,
        // since each kind has its own tables.
        for (const Line &l : lines)
            run(QStringLiteral(
                    "INSERT INTO d%1mx(sheetID, %2, shCode, %3, actMoney) VALUES(?, ?, ?, ?, ?)")
                    .arg(k, QLatin1String(material ? "clCode" : "cpCode"),
                         QLatin1String(material ? "amt" : "qty")),
                {sheetID, l.article, l.colour, l.quantity, l.money});
    }

    // A money-only document, such as a payment, has no lines: its amount sits in the head's
    // actMoney column.
    void moneyDoc(const char *kind, int sheetID, const char *date, const QString &trader,
                  qint64 money, bool checked = true)
    {
        run(QStringLiteral(
                "INSERT INTO d%1(sheetID, dateD, trader, actMoney, checkk) VALUES(?, ?, ?, ?, ?)")
                .arg(QLatin1String(kind)),
            {sheetID, QString::fromLatin1(date), trader, money, checked ? 1 : 0});
    }

    // Two-column result "key -> sum" of a grouped statement.
    std::map<QString, qint64> sums(const QString &sql, const QVariantList &binds = {})
    {
        // Assigning by key means a later row with the same first column replaces an earlier one,
        // so the statements passed here group or pick rows whose keys differ.
        std::map<QString, qint64> out;
        QSqlQuery q = run(sql, binds);
        while (q.next())
            out[q.value(0).toString()] = q.value(1).toLongLong();
        return out;
    }

    // Only the first column of each row is kept, in the order the statement returns.
    QStringList list(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = run(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

using Sums = std::map<QString, qint64>;

} // namespace

// The head fields, the line fields and the register fields all arrive in one row of the line view,
// even for a line whose article has no register entry.
TEST_F(ViewsTest, LineViewsCarryHeadAndRegisterFields)
{
    // The price 125000 is 12.5 in ten-thousandths.
    run(QStringLiteral("INSERT INTO tCL(clCode, clName, unit, price, attr1) VALUES('M1', '棉布', "
                       "'米', 125000, '面料')"));
    // The document is saved unchecked with order D1. Its second line, M9, has no register entry.
    cargo("CLRK", 3, "2024-03-01", "A", "S1",
          {{"M1", 2 * kUnit, 250000, "红"}, {"M9", kUnit, 10000}}, "D1", false);

    // The WHERE clause picks the single M1 line. The M9 line is only counted further down.
    QSqlQuery q = run(QStringLiteral(
        "SELECT sheetName, sheetID, dateD, ddCode, stock, trader, proof, checkk, "
        "shCode, amt, setMoney, clName, unit, price, attr1 FROM qCLRK WHERE clCode='M1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CLRK"));
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("D1"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("S1"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("P-7"));
    // 0 because cargo() was called with checked = false.
    EXPECT_EQ(q.value(7).toInt(), 0);
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("红"));
    EXPECT_EQ(q.value(9).toLongLong(), 2 * kUnit);
    // setMoney is the line's money, 250000, which cargo() wrote into actMoney.
    EXPECT_EQ(q.value(10).toLongLong(), 250000);
    EXPECT_EQ(q.value(11).toString(), QStringLiteral("棉布"));
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("米"));
    EXPECT_EQ(q.value(13).toLongLong(), 125000);
    EXPECT_EQ(q.value(14).toString(), QStringLiteral("面料"));
    EXPECT_FALSE(q.next());

    // A line whose material is no longer registered still counts.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(amt) FROM qCLRK")), 3 * kUnit);

    // The product side: the register row gives brand and khCode, and the product line view joins
    // on cpCode.
    run(QStringLiteral(
        "INSERT INTO tCP(cpCode, cpName, brand, khCode) VALUES('P1', '衬衫', 'BR', 'K1')"));
    // A product kind, so cargo() writes 4 into qty as whole pieces.
    cargo("CPJH", 5, "2024-03-02", "W", "K1", {{"P1", 4}});
    q = run(QStringLiteral("SELECT sheetName, qty, cpName, brand, khCode FROM qCPJH"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CPJH"));
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("衬衫"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("BR"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("K1"));
}

namespace {

// One stock view with the three kinds that move it. unit scales every quantity: kUnit for
// material, 1 for product pieces.
struct StockCase {
    const char *name;
    const char *receipt, *transfer, *issue; // kinds
    const char *view, *quantity;
    qint64 unit; // one unit as stored
};

// Runs the same movement script once over material and once over product stock.
class StockMovementTest : public ViewsTest, public ::testing::WithParamInterface<StockCase> {};

} // namespace

// Worked through for material: 50 received into A, 10 moved A to B gives A 40 and B 10 with the
// total still 50, and 4 issued from B gives B 6 and a total of 46.
TEST_P(StockMovementTest, TransferMovesStockWithoutChangingTheTotal)
{
    const StockCase &c = GetParam();
    const qint64 u = c.unit;
    // For a receipt, stock is the place that gains and trader is the supplier X.
    cargo(c.receipt, 1, "2024-03-01", "A", "X", {{"G", 50 * u}});
    const QString perPlace = QStringLiteral("SELECT stock, SUM(%1) FROM %2 GROUP BY stock")
                                 .arg(QLatin1String(c.quantity), QLatin1String(c.view));
    const QString total = QStringLiteral("SELECT SUM(%1) FROM %2")
                              .arg(QLatin1String(c.quantity), QLatin1String(c.view));
    EXPECT_EQ(count(total), 50 * u);

    // For a transfer, stock is the source A and trader the destination B.
    cargo(c.transfer, 1, "2024-03-02", "A", "B", {{"G", 10 * u}});
    EXPECT_EQ(sums(perPlace), (Sums{{"A", 40 * u}, {"B", 10 * u}}));
    EXPECT_EQ(count(total), 50 * u);
    // The transfer is two rows, the receiving one with the places exchanged.
    const QString transferRows =
        QStringLiteral("SELECT stock || '<' || trader, %1 FROM %2 WHERE sheetName=?")
            .arg(QLatin1String(c.quantity), QLatin1String(c.view));
    // The view turns the one transfer line into -10 at A (key "A<B") and +10 at B (key "B<A"),
    // which is why the total does not move.
    EXPECT_EQ(sums(transferRows, {QString::fromLatin1(c.transfer)}),
              (Sums{{"A<B", -10 * u}, {"B<A", 10 * u}}));

    // An issue lowers only its own stock, B.
    cargo(c.issue, 1, "2024-03-03", "B", "Z", {{"G", 4 * u}});
    EXPECT_EQ(sums(perPlace), (Sums{{"A", 40 * u}, {"B", 6 * u}}));
    EXPECT_EQ(count(total), 46 * u);
}

// The lambda names each instance after StockCase::name, giving suffixes such as "material".
INSTANTIATE_TEST_SUITE_P(
    Kinds, StockMovementTest,
    ::testing::Values(StockCase{"material", "CLRK", "CLDB", "CLTC", "qUCLKC", "amt", kUnit},
                      StockCase{"product", "CPRK", "CPDB", "CPJH", "qUCPKC", "qty", 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A production document adds to the workshop stock view qUCJKC, keyed by its trader (the
// workshop), and leaves product stock alone. A later receipt from that workshop moves pieces out
// of the workshop and into the warehouse.
TEST_F(ViewsTest, ProductionIsWorkshopStockNotProductStock)
{
    // Department D1 puts 5 pieces into production in workshop W1.
    cargo("CPTC", 1, "2024-03-01", "D1", "W1", {{"P1", 5}});
    // No product stock rows at all after production alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qUCPKC")), 0);
    EXPECT_EQ(sums(QStringLiteral("SELECT stock, SUM(qty) FROM qUCJKC GROUP BY stock")),
              (Sums{{"W1", 5}}));
    // In the workshop view the places are exchanged: stock shows W1 and trader shows the
    // department D1.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT trader FROM qUCJKC")).toString(),
              QStringLiteral("D1"));

    // Workshop W1 hands 3 into warehouse P.
    cargo("CPRK", 1, "2024-03-02", "P", "W1", {{"P1", 3}});
    // 5 put in minus 3 handed to P leaves 2.
    EXPECT_EQ(sums(QStringLiteral("SELECT stock, SUM(qty) FROM qUCJKC GROUP BY stock")),
              (Sums{{"W1", 2}}));
    EXPECT_EQ(sums(QStringLiteral("SELECT stock, SUM(qty) FROM qUCPKC GROUP BY stock")),
              (Sums{{"P", 3}}));
    // Each kind has one row here, so sheetName works as a unique key: +5 from production, -3 from
    // the receipt.
    EXPECT_EQ(sums(QStringLiteral("SELECT sheetName, qty FROM qUCJKC")),
              (Sums{{"CPTC", 5}, {"CPRK", -3}}));

    // Deliveries and transfers never touch the workshop.
    cargo("CPJH", 1, "2024-03-03", "P", "K1", {{"P1", 1}});
    cargo("CPDB", 1, "2024-03-03", "P", "Q", {{"P1", 1}});
    // Still 2: neither the delivery nor the transfer adds a workshop row.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(qty) FROM qUCJKC")), 2);
}

// Material M: 100 received into A on day 1, 30 moved from A to B on day 5,
// 20 issued from A on day 8 (the issue not yet checked).
TEST_F(ViewsTest, StockBalanceOnADate)
{
    // Dates are ISO text, so comparisons such as dateD <= ? order them correctly as strings.
    cargo("CLRK", 1, "2024-05-01", "A", "S1", {{"M", 100 * kUnit}});
    cargo("CLDB", 1, "2024-05-05", "A", "B", {{"M", 30 * kUnit}});
    cargo("CLTC", 1, "2024-05-08", "A", "W1", {{"M", 20 * kUnit}}, {}, false);

    // Up to day 10, A holds 100 - 30 - 20 = 50 and B holds 30.
    const QString balance = QStringLiteral(
        "SELECT stock, SUM(amt) FROM qUCLKC WHERE (dateD <= ?) AND (clCode = 'M') GROUP BY stock");
    EXPECT_EQ(sums(balance, {QStringLiteral("2024-05-10")}),
              (Sums{{"A", 50 * kUnit}, {"B", 30 * kUnit}}));
    // Up to day 4 only the receipt counts, and B has no row yet.
    EXPECT_EQ(sums(balance, {QStringLiteral("2024-05-04")}), (Sums{{"A", 100 * kUnit}}));

    // Dropping unchecked rows removes the day-8 issue, so A goes back to 70.
    const QString checkedOnly = QStringLiteral(
        "SELECT stock, SUM(amt) FROM qUCLKC WHERE (dateD <= ?) AND (checkk <> 0) GROUP BY stock");
    EXPECT_EQ(sums(checkedOnly, {QStringLiteral("2024-05-10")}),
              (Sums{{"A", 70 * kUnit}, {"B", 30 * kUnit}}));

    // Trace of (A, M) from day 3: opening 100, then -30 and -20, ending at 50.
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT SUM(amt) FROM qUCLKC WHERE dateD < ? AND stock='A' AND clCode='M'"),
                    {QStringLiteral("2024-05-03")}),
              100 * kUnit);
    // Movements from day 3 on. The two keys differ by date, so sums() keeps both rows.
    EXPECT_EQ(
        sums(QStringLiteral(
                 "SELECT dateD, amt FROM qUCLKC WHERE dateD >= ? AND stock='A' AND clCode='M'"),
             {QStringLiteral("2024-05-03")}),
        (Sums{{"2024-05-05", -30 * kUnit}, {"2024-05-08", -20 * kUnit}}));
}

namespace {

// One owed-balance view with the cargo kind that raises a trader's balance, the money kind that
// lowers it, and the name of the view's article column.
struct OwedCase {
    const char *name;
    const char *view;
    const char *cargoKind, *moneyKind;
    const char *article; // column of the article in the view
};

// Runs once for the receivable view and once for the payable view.
class OwedBalanceTest : public ViewsTest, public ::testing::WithParamInterface<OwedCase> {};

} // namespace

// The balance is goods money minus payments, filtered by date and optionally by checkk.
TEST_P(OwedBalanceTest, GoodsRaiseAndPaymentsLowerTheBalance)
{
    const OwedCase &c = GetParam();
    // 1000.00 of goods in two lines for T1, 600.00 paid (unchecked); 50.00 for T2.
    cargo(c.cargoKind, 1, "2024-06-01", "W", "T1", {{"G1", 1, 7000000}, {"G2", 1, 3000000}});
    cargo(c.cargoKind, 2, "2024-06-02", "W", "T2", {{"G1", 1, 500000}});
    // 600.00 paid by T1, saved unchecked.
    moneyDoc(c.moneyKind, 1, "2024-06-03", "T1", 6000000, false);

    // %2 takes either nothing or an extra checked-only condition.
    const QString balance =
        QStringLiteral("SELECT trader, SUM(money) FROM %1 WHERE (dateD <= ?) %2 GROUP BY trader");
    const QString view = QLatin1String(c.view);
    // T1: 10000000 - 6000000 = 4000000. T2 has no payment and keeps 500000.
    EXPECT_EQ(sums(balance.arg(view, QString()), {QStringLiteral("2024-06-30")}),
              (Sums{{"T1", 4000000}, {"T2", 500000}}));
    // With the unchecked payment left out, T1 is back at the full 10000000.
    EXPECT_EQ(sums(balance.arg(view, QStringLiteral("AND (checkk <> 0)")),
                   {QStringLiteral("2024-06-30")}),
              (Sums{{"T1", 10000000}, {"T2", 500000}}));
    // A cut-off of 06-02 falls before the payment dated 06-03.
    EXPECT_EQ(sums(balance.arg(view, QString()), {QStringLiteral("2024-06-02")}),
              (Sums{{"T1", 10000000}, {"T2", 500000}}));

    // History rows name their kind and article; the payment has no article.
    EXPECT_EQ(sums(QStringLiteral("SELECT sheetName || ':' || %1, money FROM %2 WHERE trader='T1'")
                       .arg(QLatin1String(c.article), view)),
              (Sums{{QLatin1String(c.cargoKind) + ":G1", 7000000},
                    {QLatin1String(c.cargoKind) + ":G2", 3000000},
                    {QLatin1String(c.moneyKind) + ":", -6000000}}));
}

// CPJH deliveries raise receivables and HKSQ money lowers them. CLRK receipts raise payables and
// HKZF money lowers them.
INSTANTIATE_TEST_SUITE_P(Parties, OwedBalanceTest,
                         ::testing::Values(OwedCase{"receivable", "qUYSHK", "CPJH", "HKSQ",
                                                    "cpCode"},
                                           OwedCase{"payable", "qUYFHK", "CLRK", "HKZF", "clCode"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The same trader T1 appears under three kinds. Only CLRK reaches payables and only CPJH reaches
// receivables; CPRK reaches neither.
TEST_F(ViewsTest, OwedBalancesIgnoreOtherKinds)
{
    // Material receipts are no receivable, deliveries no payable.
    cargo("CLRK", 1, "2024-06-01", "A", "T1", {{"M", kUnit, 10000}});
    cargo("CPJH", 1, "2024-06-01", "P", "T1", {{"P", 1, 20000}});
    cargo("CPRK", 1, "2024-06-01", "P", "T1", {{"P", 1, 40000}});
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(money) FROM qUYFHK")), 10000);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(money) FROM qUYSHK")), 20000);
}

// The window's statement over poproCL, with the rate computed in floating
// point (both sums are ten-thousandths, so the rate needs no scaling).
TEST_F(ViewsTest, MaterialProgressSetsReceiptsAgainstRequirement)
{
    // D1 is open. D2 has stopp = 1 and is filtered out by the statement below.
    run(QStringLiteral("INSERT INTO tDD(ddCode) VALUES('D1')"));
    run(QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D2', 1)"));
    // The requirement is written as 200.0 and comes back from poproCL as 200 * kUnit.
    run(QStringLiteral(
        "INSERT INTO tDDyl(ddCode, clCode, shCode, amt) VALUES('D1', 'F', '', 200.0)"));
    // G is received against D1 but has no requirement row.
    cargo("CLRK", 1, "2024-07-01", "A", "S1", {{"F", 150 * kUnit}, {"G", 12 * kUnit}},
          QStringLiteral("D1"));
    cargo("CLRK", 2, "2024-07-02", "A", "S1", {{"F", 40 * kUnit}}); // no order
    cargo("CLRK", 3, "2024-07-03", "A", "S1", {{"F", 5 * kUnit}},
          QStringLiteral("D2")); // stopped order

    // Rate for F: 100 × 150 / 200 = 75. For G the requirement is 0, so IIF returns 0 instead of
    // dividing by zero.
    QSqlQuery q = run(QStringLiteral(
        "SELECT ddCode, clCode, SUM(ddamt), SUM(rkamt), "
        "100.0 * IIF(SUM(ddamt) > 0, 1.0 * SUM(rkamt) / SUM(ddamt), 0) FROM poproCL "
        "WHERE (stopp=0) OR (stopp IS NULL) GROUP BY ddCode, clCode ORDER BY ddCode, clCode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(2).toLongLong(), 200 * kUnit);
    EXPECT_EQ(q.value(3).toLongLong(), 150 * kUnit);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 75.0);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("G"));
    EXPECT_EQ(q.value(2).toLongLong(), 0);
    EXPECT_EQ(q.value(3).toLongLong(), 12 * kUnit);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.0);
    // Only D1's two rows pass the filter, in ddCode, clCode order.
    EXPECT_FALSE(q.next()) << "rows of a stopped order or of no order";

    // Chosen explicitly, a stopped order shows whatever its flag.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(rkamt) FROM poproCL WHERE ddCode='D2'")), 5 * kUnit);
}

// Per order, poproCP sets the ordered pieces against those put into production, received and
// delivered. A transfer document does not count.
TEST_F(ViewsTest, ProductProgressCountsProductionReceiptsAndDeliveries)
{
    run(QStringLiteral("INSERT INTO tDD(ddCode) VALUES('D1')"));
    run(QStringLiteral(
        "INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES('D1', 'P', '红', 60)"));
    run(QStringLiteral(
        "INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES('D1', 'P', '蓝', 40)"));
    const QString d1 = QStringLiteral("D1");
    // 50 + 30 = 80 pieces put into production.
    cargo("CPTC", 1, "2024-07-01", "B1", "W1", {{"P", 50, 0, "红"}, {"P", 30, 0, "蓝"}}, d1);
    cargo("CPRK", 1, "2024-07-05", "K", "W1", {{"P", 60, 0, "红"}}, d1);
    // 70 + 50 = 120 delivered, more than the 100 ordered. The view reports the excess as it is.
    cargo("CPJH", 1, "2024-07-09", "K", "C1", {{"P", 70, 0, "红"}, {"P", 50, 0, "蓝"}},
          d1);                                                          // over-delivery
    cargo("CPDB", 1, "2024-07-09", "K", "K2", {{"P", 9, 0, "红"}}, d1); // plays no part

    QSqlQuery q =
        run(QStringLiteral("SELECT SUM(ddqty), SUM(tcqty), SUM(rkqty), SUM(jhqty) FROM poproCP "
                           "WHERE ddCode='D1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 100);
    EXPECT_EQ(q.value(1).toInt(), 80);
    EXPECT_EQ(q.value(2).toInt(), 60);
    EXPECT_EQ(q.value(3).toInt(), 120);

    // Two sums are packed into one integer per colour, as jhqty × 1000 + ddqty: 红 gives 70 × 1000
    // + 60 = 70060.
    EXPECT_EQ(sums(QStringLiteral(
                  "SELECT color, SUM(jhqty) * 1000 + SUM(ddqty) FROM poproCP GROUP BY color")),
              (Sums{{"红", 70 * 1000 + 60}, {"蓝", 50 * 1000 + 40}}));
}

// qJJB takes workshop and group from the employee register. An employee missing from tYG still
// counts, with no workshop.
TEST_F(ViewsTest, PieceWorkIsCountedUnderTheEmployeesWorkshop)
{
    run(QStringLiteral("INSERT INTO tYG(ygCode, cjCode, groupID) VALUES('Y1', 'C1', 'G1')"));
    run(QStringLiteral(
        "INSERT INTO gJJB(dateD, ygCode, ddCode, cpCode, gxCode, qty, actPrice, actMoney) "
        "VALUES('2024-08-01', 'Y1', 'D1', 'P1', '1裁剪', 10, 5000, 50000)"));
    run(QStringLiteral(
        "INSERT INTO gJJB(dateD, ygCode, ddCode, cpCode, gxCode, qty, actPrice, actMoney) "
        "VALUES('2024-08-01', 'Y9', 'D1', 'P1', '1裁剪', 2, 5000, 10000)"));
    // Y9 has no register row, so cjCode || groupID is null and COALESCE makes it ''. Its 10000
    // stays separate from C1G1's 50000.
    EXPECT_EQ(sums(QStringLiteral("SELECT COALESCE(cjCode || groupID, ''), SUM(actMoney) FROM qJJB "
                                  "GROUP BY cjCode, groupID")),
              (Sums{{"C1G1", 50000}, {QString(), 10000}}));
    // 10 + 2 pieces, the unregistered employee included.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(qty) FROM qJJB")), 12);
}

// Pick lists offer values of active register rows only. A null stopp counts as active (Y1), stopp
// = 1 (Y3) drops out, and empty or null codes (Y4) never appear.
TEST_F(ViewsTest, PickListsOfferActiveValuesOnce)
{
    run(QStringLiteral(
        "INSERT INTO tYG(ygCode, cjCode, bmCode, stopp) VALUES('Y1', 'C1', 'B1', NULL)"));
    run(QStringLiteral(
        "INSERT INTO tYG(ygCode, cjCode, bmCode, stopp) VALUES('Y2', 'C2', 'B1', 0)"));
    run(QStringLiteral(
        "INSERT INTO tYG(ygCode, cjCode, bmCode, stopp) VALUES('Y3', 'C9', 'B9', 1)"));
    run(QStringLiteral("INSERT INTO tYG(ygCode, cjCode, bmCode) VALUES('Y4', '', NULL)"));
    EXPECT_EQ(list(QStringLiteral("SELECT DISTINCT cjCode FROM quListCJ ORDER BY cjCode")),
              (QStringList{"C1", "C2"}));
    EXPECT_EQ(list(QStringLiteral("SELECT DISTINCT bmCode FROM quListBM ORDER BY bmCode")),
              (QStringList{"B1"}));

    // The same rule for each of the three dimensions: product and material rows feed one list.
    for (const char *d : {"sh", "cm", "xh"}) {
        const QString dim = QLatin1String(d);
        // Product P1 gives 'v1' and an empty value; material M1 gives 'v1' and 'v0'.
        run(QStringLiteral("INSERT INTO tCP%1(cpCode, %1Code) VALUES('P1', 'v1')").arg(dim));
        run(QStringLiteral("INSERT INTO tCP%1(cpCode, %1Code) VALUES('P1', '')").arg(dim));
        run(QStringLiteral("INSERT INTO tCL%1(clCode, %1Code) VALUES('M1', 'v1')").arg(dim));
        run(QStringLiteral("INSERT INTO tCL%1(clCode, %1Code) VALUES('M1', 'v0')").arg(dim));
        // The list view is quListSH, quListCM or quListXH. The empty value is gone, and v1,
        // present in both registers, is listed once under DISTINCT.
        EXPECT_EQ(list(QStringLiteral("SELECT DISTINCT csmer FROM quList%1 ORDER BY csmer")
                           .arg(dim.toUpper())),
                  (QStringList{"v0", "v1"}))
            << d;
    }
}
