/*
 * Checks the order progress windows. poproCL sets the material required by an order against the
 * material received for it. poproCP sets ordered product quantities against what went into
 * production, into stock and out to delivery, each with a percentage rate. The shared data gives
 * one active order and one stopped order, plus a product transfer that the windows must ignore.
 */
#include "query_fixture.h"

using namespace qelvar;

namespace {

// Order D1 requires 200 m of fabric F and nothing of G; 150 m of F and 10 m
// of G are received for it. D1 also orders 100 shirts (60 red, 40 blue), of
// which 120 go into production, 50 into stock and none out. Order D2 is
// stopped.
class ProgressTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // The stop flag 1 on D2 hides it unless a request names it.
        run(QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0), ('D2', 1)"));
        run(QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, amt) VALUES('D1', 'F', 200.0), "
                           "('D2', 'F', 80.0)"));
        // Both material lines are booked against order D1, including G, for which D1 requires
        // nothing.
        cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"),
              {{"F", 150 * kUnit}, {"G", 10 * kUnit}}, true, QStringLiteral("D1"));
        run(QStringLiteral(
            "INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES "
            "('D1', 'P1', '红', 60), ('D1', 'P1', '蓝', 40), ('D2', 'P1', '红', 10)"));
        // Production takes 70 red and 50 blue, 120 in all, which is more than the 100 ordered.
        cargo("CPTC", 1, 3, QStringLiteral("B1"), QStringLiteral("W1"),
              {{"P1", 70, 0, QStringLiteral("红")}, {"P1", 50, 0, QStringLiteral("蓝")}}, true,
              QStringLiteral("D1"));
        cargo("CPRK", 1, 4, QStringLiteral("P"), QStringLiteral("W1"),
              {{"P1", 50, 0, QStringLiteral("红")}}, true, QStringLiteral("D1"));
        // Transfers play no part in progress.
        cargo("CPDB", 1, 5, QStringLiteral("P"), QStringLiteral("Q"), {{"P1", 50}}, true,
              QStringLiteral("D1"));
    }
};

} // namespace

TEST_F(ProgressTest, MaterialRateIsReceivedOverRequired)
{
    const QueryResult r = query("poproCL", QueryRequest{});
    EXPECT_EQ(captions(r), (QStringList{"订单", "材料", "需求数量", "入库数量", "完成率"}));
    // F gives 150/200 = 75. G has nothing required, so its rate is 0 and not a division by zero.
    EXPECT_EQ(rows(r), (QStringList{"D1|F|200|150|75", "D1|G|0|10|0"}));
    EXPECT_EQ(r.displayText(0, 4), QStringLiteral("75%"));
    std::vector<int> widths;
    for (const QueryColumn &c : r.columns()) {
        widths.push_back(c.width);
        // No column of the material window sums in the footer.
        EXPECT_FALSE(c.footerSum) << c.caption.toStdString();
    }
    EXPECT_EQ(widths, (std::vector<int>{120, 120, 80, 80, 80}));
}

TEST_F(ProgressTest, StoppedOrdersShowOnlyWhenChosen)
{
    QueryRequest stopped;
    stopped.order = QStringLiteral("D2");
    // Naming a stopped order shows it. Nothing was received for D2, so the received quantity and
    // the rate are 0.
    EXPECT_EQ(rows(query("poproCL", stopped)), QStringList{"D2|F|80|0|0"});
    // The same applies to products: 10 ordered and nothing produced, stocked or delivered.
    EXPECT_EQ(rows(query("poproCP", stopped)), QStringList{"D2|P1|10|0|0|0|0|0|0"});
    QueryRequest one;
    one.order = QStringLiteral("D1");
    EXPECT_EQ(query("poproCL", one).rowCount(), 2);
}

TEST_F(ProgressTest, ProductRatesMayPassAHundred)
{
    const QueryResult r = query("poproCP", QueryRequest{});
    EXPECT_EQ(captions(r), (QStringList{"订单", "产品", "订单数量", "投产数量", "投产率",
                                        "入库数量", "入库率", "交货数量", "交货率"}));
    // Production 120/100 = 120% and stock 50/100 = 50%. The CPDB transfer counts as no delivery.
    EXPECT_EQ(rows(r), QStringList{"D1|P1|100|120|120|50|50|0|0"});
    EXPECT_EQ(r.displayText(0, 4), QStringLiteral("120%"));
    QStringList footers;
    for (const QueryColumn &c : r.columns())
        if (c.footerSum)
            footers << c.caption;
    // Only the three quantity columns add up in the footer. The ordered quantity and the rates do
    // not.
    EXPECT_EQ(footers, (QStringList{"投产数量", "入库数量", "交货数量"}));

    // Split by colour: red 70/60, blue 50/40.
    QueryRequest byColour;
    byColour.groups = {QStringLiteral("color")};
    const QueryResult split = query("poproCP", byColour);
    EXPECT_EQ(captions(split).mid(0, 3), (QStringList{"订单", "产品", "色号"}));
    EXPECT_EQ(rows(split),
              (QStringList{"D1|P1|红|60|70|116.66666666666667|50|83.33333333333333|0|0",
                           "D1|P1|蓝|40|50|125|0|0|0|0"}));
    // The display rounds the rate to a whole percent: 116.67 shows as "117%".
    EXPECT_EQ(split.displayText(0, 5), QStringLiteral("117%"));

    QueryRequest product;
    product.order = QStringLiteral("D1");
    product.product = QStringLiteral("P2");
    // P2 is not part of D1, so the filter leaves no rows.
    EXPECT_EQ(query("poproCP", product).rowCount(), 0);
}
