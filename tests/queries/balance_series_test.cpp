#include "query_fixture.h"

#include "queries/balanceseries.h"
#include "queries/historytrace.h"

using namespace qelvar;

namespace {

// Material M at A: 100 received on day 1, 30 moved to B on day 5, 20 issued
// on day 8, then 5 issued and 2 received back on day 12; product P: 7 pieces
// received on day 2 and 3 delivered on day 4.
class BalanceSeriesTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        cargo("CLRK", 1, 1, QStringLiteral("A"), QStringLiteral("S1"), {{"M", 100 * kUnit}});
        cargo("CLDB", 1, 5, QStringLiteral("A"), QStringLiteral("B"), {{"M", 30 * kUnit}});
        cargo("CLTC", 1, 8, QStringLiteral("A"), QStringLiteral("W1"), {{"M", 20 * kUnit}});
        cargo("CLTC", 2, 12, QStringLiteral("A"), QStringLiteral("W1"), {{"M", 55000}});
        cargo("CLRK", 2, 12, QStringLiteral("A"), QStringLiteral("S1"), {{"M", 25000}});
        cargo("CPRK", 1, 2, QStringLiteral("P"), QStringLiteral("W1"), {{"P", 7}});
        cargo("CPJH", 1, 4, QStringLiteral("P"), QStringLiteral("K1"), {{"P", 3, 30 * kUnit}});
    }

    TraceResult trace(const char *window, const QString &place, const QString &article, int since,
                      const QStringList &fields = {})
    {
        TraceRequest r;
        r.place = place;
        r.article = article;
        r.since = day(since);
        r.fields = fields;
        return HistoryTrace(*book, *FindQueryWindow(QLatin1String(window))).run(r);
    }

    static BalancePoints points(std::initializer_list<std::pair<int, const char *>> list)
    {
        BalancePoints out;
        for (const auto &[d, value] : list)
            out.emplace_back(day(d), *Decimal4::parse(QLatin1String(value)));
        return out;
    }
};

} // namespace

TEST_F(BalanceSeriesTest, OpeningThenTheBalanceAfterEachDay)
{
    TraceResult t = trace("qUCLKC", QStringLiteral("A"), QStringLiteral("M"), 3);
    ASSERT_EQ(t.rows.rowCount(), 4);
    // Two movements on day 12 make one point: 50 - 5.5 + 2.5.
    const BalancePoints expected = points({{3, "100"}, {5, "70"}, {8, "50"}, {12, "47"}});
    EXPECT_EQ(BalanceSeries(t), expected);

    // The grid's sort does not change the picture.
    t.rows.data().setSortText(QStringLiteral("dateD DESC"));
    EXPECT_EQ(BalanceSeries(t), expected);

    // Its filter does: only the issues to production are shown.
    t.rows.data().setFilterText(QStringLiteral("sheetName = 'CLTC'"));
    t.rows.data().setFiltered(true);
    EXPECT_EQ(BalanceSeries(t), points({{3, "100"}, {8, "80"}, {12, "74.5"}}));

    // A filter that keeps nothing leaves the opening balance alone.
    t.rows.data().setFilterText(QStringLiteral("sheetName = 'CPJH'"));
    EXPECT_EQ(BalanceSeries(t), points({{3, "100"}}));
}

TEST_F(BalanceSeriesTest, PiecesAndMoneyTraces)
{
    // Whole pieces, not ten-thousandths.
    const TraceResult pieces = trace("qUCPKC", QStringLiteral("P"), QStringLiteral("P"), 1);
    EXPECT_EQ(BalanceSeries(pieces), points({{1, "0"}, {2, "7"}, {4, "4"}}));
    // A trace starting after the last movement is the opening balance only.
    EXPECT_EQ(BalanceSeries(trace("qUCPKC", QStringLiteral("P"), QStringLiteral("P"), 20)),
              points({{20, "4"}}));

    // A money trace by day follows the amount; one without the day cannot.
    const TraceResult byDay = trace("qUYSHK", QStringLiteral("K1"), {}, 1,
                                    {QStringLiteral("dateD"), QStringLiteral("sheetName")});
    EXPECT_EQ(BalanceSeries(byDay), points({{1, "0"}, {4, "30"}}));
    const TraceResult byKind =
        trace("qUYSHK", QStringLiteral("K1"), {}, 1, {QStringLiteral("sheetName")});
    EXPECT_EQ(BalanceSeries(byKind), points({{1, "0"}}));

    EXPECT_TRUE(BalanceSeries(TraceResult{}).empty());
}
