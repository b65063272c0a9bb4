/*
 * Checks the stock balance window qUCLKC and HistoryTrace on it, plus the product windows qUCJKC
 * and qUCPKC. A balance is the signed sum of movements up to a date: receipts add, issues
 * subtract, and a transfer subtracts from its source and adds to its target. A trace needs a place
 * and an article. It splits a row's balance into the opening amount before a start day and the
 * movements up to an end day, keeping to every grouping value of the row. HistoryTrace::Refusal
 * and ForRow turn a result row into a trace request, or explain why they cannot.
 */
#include "query_fixture.h"

#include "exchange/dataset.h"
#include "queries/historytrace.h"
#include "queries/queryerror.h"

using namespace qelvar;

namespace {

// Material M: 100 received into A on day 1, 30 moved from A to B on day 5,
// 20 issued from A on day 8 by a document not yet checked.
class StockTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        cargo("CLRK", 1, 1, QStringLiteral("A"), QStringLiteral("S1"),
              {{"M", 100 * kUnit, 500 * kUnit}});
        cargo("CLDB", 1, 5, QStringLiteral("A"), QStringLiteral("B"),
              {{"M", 30 * kUnit, 150 * kUnit}});
        cargo("CLTC", 1, 8, QStringLiteral("A"), QStringLiteral("W1"),
              {{"M", 20 * kUnit, 100 * kUnit}}, false);
        def = FindQueryWindow(QStringLiteral("qUCLKC"));
    }

    // An until of 0 leaves the end date unset. The default checked state traces unchecked
    // documents too.
    TraceResult trace(const QString &place, int since, int until = 0,
                      CheckedState checked = CheckedState::All)
    {
        TraceRequest r;
        r.place = place;
        r.article = QStringLiteral("M");
        r.since = day(since);
        if (until)
            r.until = day(until);
        r.checked = checked;
        return HistoryTrace(*book, *def).run(r);
    }

    const QueryWindowDef *def = nullptr;
};

} // namespace

TEST_F(StockTest, BalanceIsTheSignedSumUpToTheDate)
{
    const QStringList groups = {QStringLiteral("clCode"), QStringLiteral("stock")};
    const QueryResult day10 = query("qUCLKC", on(10, groups));
    EXPECT_EQ(captions(day10), (QStringList{"材料", "仓库", "数量", "金额"}));
    // A holds 100 - 30 - 20 = 50 m worth 500 - 150 - 100 = 250. B holds the 30 m transferred to
    // it.
    EXPECT_EQ(rows(day10), (QStringList{"M|A|50|250", "M|B|30|150"}));
    EXPECT_EQ(rows(query("qUCLKC", on(4, groups))), QStringList{"M|A|100|500"});

    QueryRequest checked = on(10, groups);
    checked.checked = CheckedState::Checked;
    // The unchecked issue is left out, so A keeps 100 - 30 = 70.
    EXPECT_EQ(rows(query("qUCLKC", checked)), (QStringList{"M|A|70|350", "M|B|30|150"}));

    QueryRequest place = on(10, groups);
    place.stock = QStringLiteral("B");
    EXPECT_EQ(rows(query("qUCLKC", place)), QStringList{"M|B|30|150"});
}

TEST_F(StockTest, TraceGivesTheOpeningBalanceAndTheMovementsSince)
{
    const TraceResult t = trace(QStringLiteral("A"), 3, 10);
    // Only the day-1 receipt lies before day 3, so the opening balance is 100.
    EXPECT_EQ(t.opening, Decimal4::fromInt(100));
    EXPECT_EQ(t.openingText(), QStringLiteral("100"));
    EXPECT_EQ(t.object, QStringLiteral("仓库：A　材料：M"));
    EXPECT_EQ(captions(t.rows).mid(0, 4), (QStringList{"日期", "业务", "单号", "数量"}));
    // The quantity is the fourth column, after date, kind and sheet number.
    const int qty = 3;
    ASSERT_EQ(t.rows.rowCount(), 2);
    EXPECT_EQ(t.rows.valueText(0, 0), iso(5));
    EXPECT_EQ(t.rows.valueText(0, 1), QStringLiteral("CLDB"));
    EXPECT_EQ(t.rows.valueText(0, qty), QStringLiteral("-30"));
    EXPECT_EQ(t.rows.valueText(1, 1), QStringLiteral("CLTC"));
    EXPECT_EQ(t.rows.valueText(1, qty), QStringLiteral("-20"));
    // -30 - 20 = -50; with the opening 100 this gives A's balance of 50.
    EXPECT_EQ(t.rows.footerText(qty), QStringLiteral("-50"));
    EXPECT_EQ(HistoryTrace::KindName(t.rows.valueText(0, 1)), QStringLiteral("材料调拨"));

    // The receiving side sees the transfer as +30.
    const TraceResult b = trace(QStringLiteral("B"), 1);
    // B had nothing before day 1. Its one movement is the incoming transfer.
    EXPECT_EQ(b.opening, Decimal4());
    EXPECT_EQ(rows(b.rows).size(), 1);
    EXPECT_EQ(b.rows.valueText(0, qty), QStringLiteral("30"));

    // Checked only: the unchecked issue is no movement.
    const TraceResult c = trace(QStringLiteral("A"), 3, 10, CheckedState::Checked);
    EXPECT_EQ(c.opening, Decimal4::fromInt(100));
    EXPECT_EQ(c.rows.rowCount(), 1);

    // The balance date ends the list.
    EXPECT_EQ(trace(QStringLiteral("A"), 3, 6).rows.rowCount(), 1);
}

TEST_F(StockTest, TraceNeedsAnArticleAndAPlace)
{
    const QueryResult byArticle = query("qUCLKC", on(10, {QStringLiteral("clCode")}));
    // A row grouped by article alone has no place. The third argument tells Refusal that a place
    // will be given, which lifts that refusal.
    EXPECT_FALSE(HistoryTrace::Refusal(*def, byArticle, false).isEmpty());
    EXPECT_TRUE(HistoryTrace::Refusal(*def, byArticle, true).isEmpty());
    const QueryResult byColour = query("qUCLKC", on(10, {QStringLiteral("shCode")}));
    // A row grouped by colour alone has no article, and a place cannot make up for that.
    EXPECT_FALSE(HistoryTrace::Refusal(*def, byColour, true).isEmpty());

    // The row names place, article and the variants it is split by.
    const QueryResult split = query(
        "qUCLKC",
        on(10, {QStringLiteral("clCode"), QStringLiteral("shCode"), QStringLiteral("stock")}));
    // Row 1 is M at B. Its colour is set to an empty string because the result is split by colour.
    // cmCode stays unset because the result is not split by size.
    TraceRequest r = HistoryTrace::ForRow(*def, split, 1);
    EXPECT_EQ(r.place, QStringLiteral("B"));
    EXPECT_EQ(r.article, QStringLiteral("M"));
    EXPECT_EQ(r.shCode, std::optional<QString>(QString()));
    EXPECT_FALSE(r.cmCode.has_value());
    // The extra argument gives the place the row lacks.
    r = HistoryTrace::ForRow(*def, byArticle, 0, QStringLiteral("A"));
    EXPECT_EQ(r.place, QStringLiteral("A"));
    r.since = day(1);
    // Since day 1 with no end date: the receipt, the transfer and the issue.
    EXPECT_EQ(HistoryTrace(*book, *def).run(r).rows.rowCount(), 3);

    TraceRequest none;
    none.since = day(1);
    none.article = QStringLiteral("M");
    // With no place the trace cannot run, even though an article is given.
    EXPECT_THROW(HistoryTrace(*book, *def).run(none), QueryError);
    // The receipt window is not a balance window, so building a trace on it already throws.
    EXPECT_THROW(HistoryTrace(*book, *FindQueryWindow(QStringLiteral("qCLRK"))), QueryError);
}

// A row of a result grouped by order traces that order's movements only:
// the opening balance and the movements add up to the row.
TEST_F(StockTest, TraceKeepsToEveryGroupingValueOfTheRow)
{
    cargo("CLRK", 2, 2, QStringLiteral("A"), QStringLiteral("S1"), {{"M", 40 * kUnit, 200 * kUnit}},
          true, QStringLiteral("D1"));
    cargo("CLTC", 2, 6, QStringLiteral("A"), QStringLiteral("W1"), {{"M", 15 * kUnit, 75 * kUnit}},
          true, QStringLiteral("D1"));
    const QueryResult r = query("qUCLKC", on(10, {QStringLiteral("clCode"), QStringLiteral("stock"),
                                                  QStringLiteral("ddCode")}));
    ASSERT_TRUE(HistoryTrace::Refusal(*def, r, false).isEmpty());
    for (int row = 0; row < r.rowCount(); ++row) {
        TraceRequest t = HistoryTrace::ForRow(*def, r, row);
        t.since = day(2);
        t.until = day(10);
        const TraceResult trace = HistoryTrace(*book, *def).run(t);
        // A default Decimal4 is zero, which is the right start for the sum.
        Decimal4 moved;
        for (int i = 0; i < trace.rows.rowCount(); ++i)
            moved = moved + *Decimal4::parse(trace.rows.valueText(i, 3));
        // Column 3 of the grouped result is the quantity, after article, place and order, so
        // opening plus movements must rebuild it exactly.
        EXPECT_EQ((trace.opening + moved).toText(), r.valueText(row, 3))
            << r.valueText(row, 1).toStdString() << " " << r.valueText(row, 2).toStdString();
    }
    // The order of the row is named with the traced object.
    int d1 = 0;
    // Finds the row whose order column holds D1. The ASSERT below guards against it missing.
    while (d1 < r.rowCount() && r.valueText(d1, 2) != QLatin1String("D1"))
        ++d1;
    ASSERT_LT(d1, r.rowCount());
    TraceRequest t = HistoryTrace::ForRow(*def, r, d1);
    t.since = day(1);
    EXPECT_TRUE(HistoryTrace(*book, *def).run(t).object.contains(QStringLiteral("订单：D1")));
}

// A grouping the movements do not carry cannot be kept to: the trace is
// refused, saying which column and why, rather than tracing too much.
TEST_F(StockTest, TraceRefusesAGroupingItCannotKeepTo)
{
    // A result built by hand with a season column that no movement carries. Only this column makes
    // the trace impossible.
    auto data = std::make_unique<DataSet>();
    data->setFields({DataField{QStringLiteral("clCode"), ColType::Text, 20},
                     DataField{QStringLiteral("stock"), ColType::Text, 10},
                     DataField{QStringLiteral("season"), ColType::Text, 10},
                     DataField{QStringLiteral("amt"), ColType::Decimal, 13}});
    data->addRecord({QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("冬"), 0});
    data->open();
    const QueryResult r(std::move(data),
                        {{QStringLiteral("clCode"), QStringLiteral("材料"), 80},
                         {QStringLiteral("stock"), QStringLiteral("仓库"), 60},
                         {QStringLiteral("season"), QStringLiteral("季节"), 60},
                         {QStringLiteral("amt"), QStringLiteral("数量"), 60}},
                        3);
    const QString refusal = HistoryTrace::Refusal(*def, r, false);
    // The refusal names the column by its caption, in quotes.
    EXPECT_TRUE(refusal.contains(QStringLiteral("“季节”"))) << refusal.toStdString();
    TraceRequest t = HistoryTrace::ForRow(*def, r, 0);
    t.since = day(1);
    // ForRow still builds a request, but running it is refused rather than tracing too broadly.
    EXPECT_THROW(HistoryTrace(*book, *def).run(t), QueryError);
}

TEST_F(StockTest, WorkshopHoldsWhatWasPutIntoProductionUntilReceived)
{
    // For production the trader is the workshop. W1 receives 5 and later sends 3 into stock.
    cargo("CPTC", 1, 2, QStringLiteral("D1"), QStringLiteral("W1"), {{"P1", 5}});
    cargo("CPRK", 1, 3, QStringLiteral("P"), QStringLiteral("W1"), {{"P1", 3}});
    const QueryResult r =
        query("qUCJKC", on(10, {QStringLiteral("stock"), QStringLiteral("cpCode")}));
    EXPECT_EQ(captions(r), (QStringList{"产品", "车间", "数量"}));
    // W1 still holds 5 - 3 = 2 of P1.
    EXPECT_EQ(rows(r), QStringList{"P1|W1|2"});
    // The product stock P holds the 3 that were received from W1.
    EXPECT_EQ(rows(query("qUCPKC", on(10, {QStringLiteral("stock")}))), QStringList{"P|3"});
}
