/*
 * Tests ProgressChartData::FromResult, which turns the rows a query result shows into bar chart
 * data. Each shown row becomes one category, labelled from its key columns joined with " / ", and
 * each rate column becomes one series holding a value per row. The fixture fills a book with order
 * requirements, receipts, production and stock documents, so the poproCL and poproCP queries
 * return known rates. The result's data set is read through its current sort and filter. A row
 * limit cuts the bars while rowCount keeps the full count, and maxValue covers only the bars that
 * are drawn.
 */
#include "query_fixture.h"

#include "queries/progresschartdata.h"

using namespace qelvar;

namespace {

// Order D1 requires 200 m of F (150 received) and 50 m of H (none
// received), and orders 60 red and 40 blue P1, of which 70 red and 50 blue
// go into production and 50 red into stock. Order D3 requires 30 m of F, all
// received. D2 is stopped.
class ProgressChartDataTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // D2 is stopped and has a requirement for F, but it never appears in a result, so stopped
        // orders are left out.
        run(QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0), ('D2', 1), "
                           "('D3', 0)"));
        run(QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, amt) VALUES('D1', 'F', 200.0), "
                           "('D1', 'H', 50.0), ('D2', 'F', 80.0), ('D3', 'F', 30.0)"));
        // 150 of the 200 required for D1 gives 75%. The 30 received for D3 covers all of its 30,
        // which gives 100%.
        cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"), {{"F", 150 * kUnit}}, true,
              QStringLiteral("D1"));
        cargo("CLRK", 2, 2, QStringLiteral("A"), QStringLiteral("S1"), {{"F", 30 * kUnit}}, true,
              QStringLiteral("D3"));
        run(QStringLiteral("INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES "
                           "('D1', 'P1', '红', 60), ('D1', 'P1', '蓝', 40)"));
        // 70 red against 60 ordered gives about 116.67%, and 50 blue against 40 gives 125%, so
        // rates can pass 100.
        cargo("CPTC", 1, 3, QStringLiteral("B1"), QStringLiteral("W1"),
              {{"P1", 70, 0, QStringLiteral("红")}, {"P1", 50, 0, QStringLiteral("蓝")}}, true,
              QStringLiteral("D1"));
        // 50 red into stock against 60 ordered gives about 83.33%. Nothing is delivered, so every
        // delivery rate is 0.
        cargo("CPRK", 1, 4, QStringLiteral("P"), QStringLiteral("W1"),
              {{"P1", 50, 0, QStringLiteral("红")}}, true, QStringLiteral("D1"));
    }

    // Lists the series names in their order, to compare which columns became series.
    static QStringList names(const ProgressChartData &d)
    {
        QStringList out;
        for (const ProgressChartSeries &s : d.series)
            out << s.name;
        return out;
    }
};

TEST_F(ProgressChartDataTest, MaterialRowsBecomeOneBarEach)
{
    // D1/H has nothing received and draws 0. No row is cut, so the maximum is D3's 100.
    const QueryResult r = query("poproCL", QueryRequest{});
    const ProgressChartData d = ProgressChartData::FromResult(r);
    EXPECT_EQ(d.categories, (QStringList{"D1 / F", "D1 / H", "D3 / F"}));
    EXPECT_EQ(names(d), QStringList{"完成率"});
    EXPECT_EQ(d.series.at(0).values, (QList<double>{75.0, 0.0, 100.0}));
    EXPECT_EQ(d.rowCount, 3);
    EXPECT_FALSE(d.isCut());
    EXPECT_DOUBLE_EQ(d.maxValue(), 100.0);
}

TEST_F(ProgressChartDataTest, ProductRatesSplitByColourAndPastAHundred)
{
    QueryRequest request;
    // Grouping by colour splits D1's product into one row per colour.
    request.groups = {QStringLiteral("color")};
    const ProgressChartData d = ProgressChartData::FromResult(query("poproCP", request));
    EXPECT_EQ(d.categories, (QStringList{"D1 / P1 / 红", "D1 / P1 / 蓝"}));
    // The quantity columns between the rates draw nothing.
    EXPECT_EQ(names(d), (QStringList{"投产率", "入库率", "交货率"}));
    ASSERT_EQ(d.series.size(), 3u);
    EXPECT_NEAR(d.series[0].values.at(0), 116.6667, 1e-4);
    EXPECT_DOUBLE_EQ(d.series[0].values.at(1), 125.0);
    EXPECT_NEAR(d.series[1].values.at(0), 83.3333, 1e-4);
    EXPECT_EQ(d.series[2].values, (QList<double>{0.0, 0.0}));
    EXPECT_DOUBLE_EQ(d.maxValue(), 125.0);
}

// The chart draws what the grid shows: its sort and filter decide the rows
// and their order.
TEST_F(ProgressChartDataTest, FollowsTheSortAndFilterOfTheShownRows)
{
    QueryResult r = query("poproCL", QueryRequest{});
    // Sorting by rate descending gives D3 at 100, D1/F at 75 and D1/H at 0.
    r.data().setSortText(QStringLiteral("doneRate DESC"));
    ProgressChartData d = ProgressChartData::FromResult(r);
    EXPECT_EQ(d.categories, (QStringList{"D3 / F", "D1 / F", "D1 / H"}));
    EXPECT_EQ(d.series.at(0).values, (QList<double>{100.0, 75.0, 0.0}));

    r.data().setFilterText(QStringLiteral("clCode = 'F'"));
    // The filter leaves the two F rows, and rowCount follows the filter.
    r.data().setFiltered(true);
    d = ProgressChartData::FromResult(r);
    EXPECT_EQ(d.categories, (QStringList{"D3 / F", "D1 / F"}));
    EXPECT_EQ(d.rowCount, 2);

    // With the data closed there are no categories, but the rate series keeps its name with no
    // values.
    r.data().close();
    d = ProgressChartData::FromResult(r);
    EXPECT_TRUE(d.categories.isEmpty());
    EXPECT_EQ(names(d), QStringList{"完成率"});
    EXPECT_TRUE(d.series.at(0).values.isEmpty());
}

TEST_F(ProgressChartDataTest, LongListsAreCutAfterMaxRows)
{
    const QueryResult r = query("poproCL", QueryRequest{});
    // A limit of 2 keeps the first two rows, while rowCount still counts all three. D3's 100 is
    // not drawn, so the maximum is 75.
    const ProgressChartData d = ProgressChartData::FromResult(r, 2);
    EXPECT_EQ(d.categories, (QStringList{"D1 / F", "D1 / H"}));
    EXPECT_EQ(d.series.at(0).values.size(), 2);
    EXPECT_EQ(d.rowCount, 3);
    EXPECT_EQ(d.shownRows(), 2);
    EXPECT_TRUE(d.isCut());
    EXPECT_DOUBLE_EQ(d.maxValue(), 75.0); // of the bars drawn
}

// An article without colour shows "-"; labels stay unique even when the
// values would make two alike; a rate the engine left NULL draws as 0.
TEST(ProgressChartDataLabels, EmptyValuesAndRepeatedLabels)
{
    auto set = std::make_unique<DataSet>();
    set->setFields({{QStringLiteral("ddCode"), ColType::Text},
                    {QStringLiteral("cpCode"), ColType::Text},
                    {QStringLiteral("color"), ColType::Text},
                    {QStringLiteral("tcRate"), ColType::Double}});
    // The first row has an empty colour and shows "-". The second has a literal "-" and a NULL
    // rate, so its label would match the first one; it gets " (2)" and its bar draws as 0.
    set->addRecord({QStringLiteral("D1"), QStringLiteral("P1"), QString(), 50.0});
    set->addRecord({QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("-"), QVariant()});
    set->open();
    const QueryResult r(
        std::move(set),
        {{QStringLiteral("ddCode"), QStringLiteral("订单")},
         {QStringLiteral("cpCode"), QStringLiteral("产品")},
         {QStringLiteral("color"), QStringLiteral("色号")},
         {QStringLiteral("tcRate"), QStringLiteral("投产率"), 60, QStringLiteral("0%")}},
        3);
    const ProgressChartData d = ProgressChartData::FromResult(r);
    EXPECT_EQ(d.categories, (QStringList{"D1 / P1 / -", "D1 / P1 / - (2)"}));
    EXPECT_EQ(d.series.at(0).values, (QList<double>{50.0, 0.0}));
}

} // namespace
