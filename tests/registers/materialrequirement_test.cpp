/*
 * Checks how MaterialRequirement turns an order's lines and a product's bill into a list of needed
 * materials, stored in tDDyl with amounts, register prices and costs. The fixture builds product
 * P, material M1 and order O, with a bill line of 1.5 M1 per P. Tests then set order lines, pair
 * product variants with material variants or split a share across them, and call recompute. parts
 * exposes the intermediate rows, where multiRate is the share of the bill amount a material
 * variant takes, while stored reads back what recompute wrote.
 */
#include "bomfixture.h"

#include "registers/materialrequirement.h"
#include "registers/orderlines.h"
#include "registers/ruleerror.h"

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

// Order O for product P (colours 红 蓝, sizes M L) whose bill holds M1 at
// 1.5; M1 comes in 红 and 白 and in sizes S and L and costs 2.
class MaterialRequirementTest : public BomFixture {
protected:
    void SetUp() override
    {
        BomFixture::SetUp();
        product(QStringLiteral("P"), {QStringLiteral("红"), QStringLiteral("蓝")},
                {QStringLiteral("M"), QStringLiteral("L")});
        material(QStringLiteral("M1"), "2", {QStringLiteral("红"), QStringLiteral("白")},
                 {QStringLiteral("S"), QStringLiteral("L")});
        order(QStringLiteral("O"));
        // The bill's 9 differs from M1's register price of 2, which lets the tests show which one
        // prices the list.
        bom(QStringLiteral("P")).addLine(QStringLiteral("M1"), D("1.5"), D("9"));
    }
    void lines(const std::vector<OrderLine> &l)
    {
        OrderLines(*book, QStringLiteral("O"), QStringLiteral("张三")).replaceLines(l);
    }
    void pair(VariantDim dim, const char *cp, const char *cl)
    {
        bom(QStringLiteral("P"))
            .savePairing(QStringLiteral("M1"), dim, QString::fromUtf8(cp), QString::fromUtf8(cl));
    }
    void splitRed()
    {
        // The pairing is saved before the split, which divides product colour 红's 1.5 into 1 of 红
        // and 0.5 of 白.
        pair(VariantDim::Colour, "红", "红");
        bom(QStringLiteral("P"))
            .splitAmount(QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("红"),
                         {{QStringLiteral("红"), D("1")}, {QStringLiteral("白"), D("0.5")}});
    }
    // The stored list as "material/colour/size/model amount price cost".
    QStringList stored()
    {
        QStringList out;
        for (const RequirementRow &r : MaterialRequirement(*book, QStringLiteral("O")).rows())
            out << QStringLiteral("%1/%2/%3/%4 %5 %6 %7")
                       .arg(r.clCode, r.shCode, r.cmCode, r.xhCode, QString::number(r.amt, 'f', 6),
                            r.price.toText(), r.costMoney.toText());
        return out;
    }
    std::vector<RequirementRow> recompute()
    {
        return MaterialRequirement(*book, QStringLiteral("O")).recompute();
    }
};

} // namespace

TEST_F(MaterialRequirementTest, OnePairGivesOneScratchRowAndOneListRow)
{
    // A line for 100 of P in 红, size M.
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100}});
    pair(VariantDim::Colour, "红", "红");
    const std::vector<RequirementPart> parts =
        MaterialRequirement(*book, QStringLiteral("O")).parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].clCode, QStringLiteral("M1"));
    EXPECT_EQ(parts[0].shCode, QStringLiteral("红"));
    EXPECT_EQ(parts[0].cmCode, QString());
    EXPECT_EQ(parts[0].xhCode, QString());
    EXPECT_EQ(parts[0].multiRate, 1.0);
    EXPECT_EQ(parts[0].clAmt, D("1.5"));
    EXPECT_EQ(parts[0].cpQty, 100);
    // 150 is clAmt 1.5 times cpQty 100 times multiRate 1.
    recompute();
    // Priced from the material register (2), not from the bill's cost price (9).
    EXPECT_EQ(stored(), QStringList{QStringLiteral("M1/红// 150.000000 2 300")});
}

TEST_F(MaterialRequirementTest, ASplitColourSpreadsByShare)
{
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100}});
    splitRed();
    // Shares 1 and 0.5 of 1.5 give 100 and 50 of the 150, priced at 2.
    recompute();
    EXPECT_EQ(stored(), QStringList({QStringLiteral("M1/白// 50.000000 2 100"),
                                     QStringLiteral("M1/红// 100.000000 2 200")}));
}

TEST_F(MaterialRequirementTest, PairedDimensionsMultiplyAsACrossProduct)
{
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100}});
    splitRed();
    pair(VariantDim::Size, "M", "S");
    bom(QStringLiteral("P"))
        .splitAmount(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("M"),
                     {{QStringLiteral("S"), D("0.75")}, {QStringLiteral("L"), D("0.75")}});
    const std::vector<RequirementPart> parts =
        MaterialRequirement(*book, QStringLiteral("O")).parts();
    // Two colours times two sizes make four parts.
    ASSERT_EQ(parts.size(), 4u);
    for (const RequirementPart &p : parts)
        EXPECT_NEAR(p.multiRate, (p.shCode == QStringLiteral("红") ? 2.0 / 3 : 1.0 / 3) * 0.5,
                    1e-12)
            << p.shCode.toStdString() << p.cmCode.toStdString();
    recompute();
    // 150 × 2/3 × 0.5 = 50 for each 红 size and 150 × 1/3 × 0.5 = 25 for each 白 one.
    EXPECT_EQ(stored(), QStringList({QStringLiteral("M1/白/L/ 25.000000 2 50"),
                                     QStringLiteral("M1/白/S/ 25.000000 2 50"),
                                     QStringLiteral("M1/红/L/ 50.000000 2 100"),
                                     QStringLiteral("M1/红/S/ 50.000000 2 100")}));
}

TEST_F(MaterialRequirementTest, AnUnpairedMaterialIsCountedWithoutVariant)
{
    // A pairing of another product colour does not pair this line's colour.
    pair(VariantDim::Colour, "蓝", "白");
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 10}});
    const std::vector<RequirementPart> parts =
        MaterialRequirement(*book, QStringLiteral("O")).parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].multiRate, 1.0);
    recompute();
    // With 红 unpaired, the whole 1.5 × 10 = 15 goes to M1 with an empty colour, size and model.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("M1/// 15.000000 2 30")});
}

TEST_F(MaterialRequirementTest, TwoProductColoursOnOneMaterialColourAddUp)
{
    pair(VariantDim::Colour, "红", "红");
    pair(VariantDim::Colour, "蓝", "红");
    // Both product colours map to M1 红, so 1.5 × 100 + 1.5 × 20 = 180 lands on one row. Sizes M
    // and L are not paired and play no part.
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100},
           {QStringLiteral("P"), QStringLiteral("蓝"), QStringLiteral("L"), {}, 20}});
    recompute();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("M1/红// 180.000000 2 360")});
}

TEST_F(MaterialRequirementTest, RecomputingReplacesTheListAndAnEmptyOrderEmptiesIt)
{
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100}});
    order(QStringLiteral("Other"));
    // Order Other gets its own list of 7 first, so the later checks show that recomputing O
    // neither counts nor removes it.
    OrderLines(*book, QStringLiteral("Other"), {})
        .replaceLines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 7}});
    MaterialRequirement(*book, QStringLiteral("Other")).recompute();
    recompute();
    EXPECT_EQ(stored().size(), 1u);

    // Removing P leaves O with no lines. Recompute then returns nothing and clears O's stored
    // rows.
    OrderLines(*book, QStringLiteral("O"), {}).removeProduct(QStringLiteral("P"));
    EXPECT_TRUE(recompute().empty());
    EXPECT_TRUE(stored().isEmpty());
    // Another order's list is its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tDDyl WHERE ddCode = 'Other'")), 1);
}

TEST_F(MaterialRequirementTest, MaterialsNoLongerRegisteredArePricedZero)
{
    material(QStringLiteral("M2"), "3");
    bom(QStringLiteral("P")).addLine(QStringLiteral("M2"), D("0.25"), D("1"));
    // M2 stays in the bill after it leaves the register. Its row keeps 0.25 × 10 = 2.5 but gets
    // price and cost 0, and the bill's price of 1 is not used.
    run(QStringLiteral("DELETE FROM tCL WHERE clCode = 'M2'"));
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 10}});
    recompute();
    EXPECT_EQ(stored(), QStringList({QStringLiteral("M1/// 15.000000 2 30"),
                                     QStringLiteral("M2/// 2.500000 0 0")}));
}

TEST_F(MaterialRequirementTest, AProductWithoutBillAndAZeroShareAddNothing)
{
    product(QStringLiteral("Q"));
    // A raw pairing row with amt and aRate 0 sends 红 to 白 with a zero share. The result is a row
    // with amount 0 rather than no row.
    run(QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                       "VALUES('P', 'M1', '红', '白', 0, 0)"));
    // Q has no bill, so its 5 units add no row.
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 10},
           {QStringLiteral("Q"), {}, {}, {}, 5}});
    recompute();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("M1/白// 0.000000 2 0")});
}

TEST_F(MaterialRequirementTest, AFailureKeepsThePreviousList)
{
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 100}});
    recompute();
    const QStringList before = stored();
    splitRed();
    // The trigger fails only a 白 row, which only the split produces, so the recompute fails
    // partway and the earlier list must survive whole.
    failOn(QStringLiteral("tDDyl"), QStringLiteral("INSERT"), QStringLiteral("NEW.shCode = '白'"));
    EXPECT_THROW(recompute(), StoreError);
    EXPECT_EQ(stored(), before);
}

TEST_F(MaterialRequirementTest, SummaryAndExportFollowTheStoredList)
{
    splitRed();
    lines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("M"), {}, 3}});
    // 3 × 1.5 = 4.5 of M1 is split into 3 of 红 and 1.5 of 白, costing 9 at price 2.
    recompute();
    MaterialRequirement r(*book, QStringLiteral("O"));
    const std::vector<RequirementMaterial> materials = r.materials();
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_DOUBLE_EQ(materials[0].amt, 4.5);
    EXPECT_EQ(materials[0].costMoney, D("9"));
    EXPECT_EQ(r.materialRows(QStringLiteral("M1")).size(), 2u);
    EXPECT_EQ(MaterialRequirement::ExportHeaders(),
              QStringList({QStringLiteral("材料"), QStringLiteral("色号"), QStringLiteral("尺码"),
                           QStringLiteral("型号"), QStringLiteral("数量"), QStringLiteral("单价"),
                           QStringLiteral("金额")}));
    // The front row is the 白 one: 1.5 at price 2 costs 3, with empty size and model texts.
    EXPECT_EQ(MaterialRequirement::ExportTexts(r.rows().front()),
              QStringList({QStringLiteral("M1"), QStringLiteral("白"), QString(), QString(),
                           QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("3")}));
    // An order code absent from tDD makes recompute throw RuleError.
    EXPECT_THROW(MaterialRequirement(*book, QStringLiteral("nope")).recompute(), RuleError);
}
