/*
 * Tests ProductBom, a product's bill of materials with per-line cost, and the pairing tables that
 * map each product colour, size or model to material values with an amount and a share of the bill
 * amount. The fixture gives P colours 红 and 蓝 and sizes S and M, and material M1 colours 红, 蓝 and
 * 白 and sizes S and L. Tests add bill lines, pair by name, save single pairing rows, split one
 * product value over several material values through splitAmount or the AmountSplit dialog model,
 * and rescale pairings when the bill amount changes. Failure tests use failOn to make one store
 * write fail and check nothing changed.
 */
#include "bomfixture.h"

#include "registers/amountsplit.h"
#include "registers/ruleerror.h"

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

// Rows of one pairing table as "product→material amount share" texts.
QStringList pairs(const ProductBom &bom, const QString &clCode, VariantDim dim)
{
    // Each row reads "product value→material value amount share", with the share printed to four
    // decimals.
    QStringList out;
    for (const PairingRow &r : bom.pairings(clCode, dim))
        out << QStringLiteral("%1→%2 %3 %4")
                   .arg(r.cpValue, r.clValue, r.amt.toText(), QString::number(r.aRate, 'f', 4));
    return out;
}

// Returns the message of the RuleError f throws, or the sentinel text when f returns normally; any
// other exception passes through.
template <typename F> QString ruleMessage(F &&f)
{
    try {
        f();
    } catch (const RuleError &e) {
        return e.message();
    }
    return QStringLiteral("(no refusal)");
}

class ProductBomTest : public BomFixture {
protected:
    void SetUp() override
    {
        BomFixture::SetUp();
        product(QStringLiteral("P"), {QStringLiteral("红"), QStringLiteral("蓝")},
                {QStringLiteral("S"), QStringLiteral("M")});
        material(QStringLiteral("M1"), "2",
                 {QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("白")},
                 {QStringLiteral("S"), QStringLiteral("L")});
    }
    // Bill amount 1.2; 红 split into 红 0.8 and 白 0.4, 蓝 paired to 蓝.
    ProductBom splitBill()
    {
        // Pairing by name gives 红→红 and 蓝→蓝, each carrying the full 1.2; splitting 红 then replaces
        // its single row with two. The EXPECT fails the calling test if the split is not applied.
        ProductBom b = bom(QStringLiteral("P"));
        b.addLine(QStringLiteral("M1"), D("1.2"), D("2"));
        b.pairByName(QStringLiteral("M1"), VariantDim::Colour);
        EXPECT_EQ(
            b.splitAmount(QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("红"),
                          {{QStringLiteral("红"), D("0.8")}, {QStringLiteral("白"), D("0.4")}}),
            SplitOutcome::Applied);
        return b;
    }
};

} // namespace

TEST_F(ProductBomTest, BillLinesNeedARegisteredMaterialOnceAndCostExactly)
{
    ProductBom b = bom(QStringLiteral("P"));
    // An unregistered material is refused with a message, while an empty code is just not added.
    EXPECT_EQ(ruleMessage([&] { b.addLine(QStringLiteral("X"), D("1"), D("1")); }),
              QStringLiteral("请先登记材料！"));
    EXPECT_FALSE(b.addLine(QString(), D("1"), D("1")));

    material(QStringLiteral("M2"), "0");
    ASSERT_TRUE(b.addLine(QStringLiteral("M1"), D("1.2345"), D("3.3333")));
    ASSERT_TRUE(b.addLine(QStringLiteral("M2"), D("0.5"), D("0.0001")));
    // A material may appear on a bill only once.
    EXPECT_EQ(ruleMessage([&] { b.addLine(QStringLiteral("M1"), D("2"), D("1")); }),
              QStringLiteral("相同材料禁止重复登记！"));

    // 1.2345 × 3.3333 = 4.11495885 → 4.1150; 0.5 × 0.0001 = 0.00005 → 0 (tie to even).
    EXPECT_EQ(b.line(QStringLiteral("M1"))->costMoney, D("4.115"));
    EXPECT_EQ(b.line(QStringLiteral("M2"))->costMoney, D("0"));
    EXPECT_EQ(b.costTotal(), D("4.115"));
    // Both lines are stored in tCPyl, and saving stamps the product's upMan.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCPyl")), 2);
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT upMan FROM tCP WHERE cpCode = 'P'")).toString(),
              QStringLiteral("张三"));
}

TEST_F(ProductBomTest, PairingByNamePairsEachProductColourWithTheSameMaterialColour)
{
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("M1"), D("1.2"), D("2"));
    const PairByNameResult r = b.pairByName(QStringLiteral("M1"), VariantDim::Colour);
    EXPECT_FALSE(r.missing);
    // Each product colour is paired with the material colour of the same name, carrying the whole
    // bill amount at share 1.
    EXPECT_EQ(
        pairs(b, QStringLiteral("M1"), VariantDim::Colour),
        QStringList({QStringLiteral("红→红 1.2 1.0000"), QStringLiteral("蓝→蓝 1.2 1.0000")}));
    // A second double-click finds every pair made.
    EXPECT_TRUE(b.pairByName(QStringLiteral("M1"), VariantDim::Colour).paired.isEmpty());
}

// Pairing by name walks the product's values in order and stops at the first the material lacks.
TEST_F(ProductBomTest, PairingByNameStopsAtTheFirstColourTheMaterialLacks)
{
    material(QStringLiteral("W"), "1", {QStringLiteral("白")});
    material(QStringLiteral("R"), "1", {QStringLiteral("红"), QStringLiteral("白")});
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("W"), D("1"), D("0"));
    b.addLine(QStringLiteral("R"), D("1"), D("0"));

    // Only 白: nothing can be paired, the row for 红 is left to the clerk.
    PairByNameResult r = b.pairByName(QStringLiteral("W"), VariantDim::Colour);
    EXPECT_TRUE(r.paired.isEmpty());
    EXPECT_EQ(r.missing, QStringLiteral("红"));
    // W has only 白, so 红 already stops it and no pairing row is written.
    EXPECT_TRUE(b.pairings(QStringLiteral("W"), VariantDim::Colour).empty());

    // 红 and 白: 红 is paired, 蓝 stops it. Planning alone writes nothing.
    r = b.planPairByName(QStringLiteral("R"), VariantDim::Colour);
    EXPECT_EQ(r.paired, QStringList{QStringLiteral("红")});
    EXPECT_EQ(r.missing, QStringLiteral("蓝"));
    EXPECT_TRUE(b.pairings(QStringLiteral("R"), VariantDim::Colour).empty());
    b.pairByName(QStringLiteral("R"), VariantDim::Colour);
    EXPECT_EQ(pairs(b, QStringLiteral("R"), VariantDim::Colour),
              QStringList{QStringLiteral("红→红 1 1.0000")});
}

TEST_F(ProductBomTest, PairingRowChecksComeInTheRegistersOrder)
{
    // Z's bill line has amount 0, which is refused before either value is checked.
    material(QStringLiteral("Z"), "1", {QStringLiteral("红")});
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("M1"), D("1.2"), D("2"));
    b.addLine(QStringLiteral("Z"), D("0"), D("2"));

    // Zero bill amount first, even before the values are looked at.
    EXPECT_EQ(ruleMessage([&] { b.savePairing(QStringLiteral("Z"), VariantDim::Colour, {}, {}); }),
              QStringLiteral("用量不可为零！"));
    // Both values empty: dropped without a word.
    EXPECT_FALSE(b.savePairing(QStringLiteral("M1"), VariantDim::Colour, {}, {}));
    try {
        b.savePairing(QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("绿"),
                      QStringLiteral("红"));
        ADD_FAILURE();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该产品无此色号！"));
        // A refusal names the field at fault, cpSH for the product colour and clCM for the
        // material size, so the form can focus it.
        EXPECT_EQ(e.field(), QStringLiteral("cpSH"));
    }
    try {
        b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("M"),
                      QStringLiteral("M"));
        ADD_FAILURE();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该材料无此尺码！"));
        EXPECT_EQ(e.field(), QStringLiteral("clCM"));
    }
    EXPECT_TRUE(b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("M"),
                              QStringLiteral("L")));
    // A second row with the same product and material values is refused.
    EXPECT_EQ(ruleMessage([&] {
                  b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("M"),
                                QStringLiteral("L"));
              }),
              QStringLiteral("禁止重复登记！"));
    // Editing a row keeps its amount and share.
    b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("S"), QStringLiteral("S"),
                  std::make_pair(QStringLiteral("M"), QStringLiteral("L")));
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Size),
              QStringList{QStringLiteral("S→S 1.2 1.0000")});
}

// One dimension, and whether the product (true) or the material (false) is the side that has
// values in it.
struct NoValuesCase {
    VariantDim dim;
    bool productHas;
    const char *message;
};

class PairingWithoutValuesTest : public BomFixture,
                                 public ::testing::WithParamInterface<NoValuesCase> {};

TEST_P(PairingWithoutValuesTest, IsRefusedWithTheNotDistinguishedMessage)
{
    const NoValuesCase c = GetParam();
    // The side that "has" gets one value in every dimension, the other none.
    const QStringList one{QStringLiteral("A")};
    // Both get value A in every dimension at first; for the material case the product's values in
    // this dimension are deleted and the material is given A instead, so only one side has values.
    product(QStringLiteral("P"), one, one, one);
    material(QStringLiteral("M"), "1");
    if (!c.productHas) {
        run(QStringLiteral("DELETE FROM tCP%1").arg(DimSuffix(c.dim)));
        run(QStringLiteral("INSERT INTO tCL%1(clCode, %2) VALUES('M', 'A')")
                .arg(DimSuffix(c.dim), DimCodeColumn(c.dim)));
    }
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("M"), D("1"), D("1"));
    // Saving a pairing row is refused with the message for the side lacking values.
    EXPECT_EQ(ruleMessage([&] {
                  b.savePairing(QStringLiteral("M"), c.dim, QStringLiteral("A"),
                                QStringLiteral("A"));
              }),
              QString::fromUtf8(c.message));
    // Pairing by name is refused when the material lacks values but returns quietly when the
    // product has none, since there is nothing to walk.
    EXPECT_EQ(ruleMessage([&] { b.pairByName(QStringLiteral("M"), c.dim); }),
              c.productHas ? QString::fromUtf8(c.message) : QStringLiteral("(no refusal)"));
    // Neither case may leave a row in the dimension's pairing table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(DimPairingTable(c.dim))), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dimensions, PairingWithoutValuesTest,
    ::testing::Values(
        NoValuesCase{VariantDim::Colour, false,
                     "该产品不分色，或未设置色！注意：“唯一色”与“不分色”是两个概念。"},
        NoValuesCase{VariantDim::Size, false,
                     "该产品不分码，或未设置码！注意：“唯一码”与“不分码”是两个概念。"},
        NoValuesCase{VariantDim::Model, false,
                     "该产品不分型，或未设置型！注意：“唯一型”与“不分型”是两个概念。"},
        NoValuesCase{VariantDim::Colour, true,
                     "该材料不分色，或未设置色！注意：“唯一色”与“不分色”是两个概念。"},
        NoValuesCase{VariantDim::Size, true,
                     "该材料不分码，或未设置码！注意：“唯一码”与“不分码”是两个概念。"},
        NoValuesCase{VariantDim::Model, true,
                     "该材料不分型，或未设置型！注意：“唯一型”与“不分型”是两个概念。"}));

TEST_F(ProductBomTest, SplittingReplacesTheRowsOfTheProductColourWithAmountsAndShares)
{
    ProductBom b = splitBill();
    // Shares are amount ÷ bill amount: 0.4 ÷ 1.2 = 0.3333 and 0.8 ÷ 1.2 = 0.6667, while 蓝→蓝 stays
    // whole.
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour),
              QStringList({QStringLiteral("红→白 0.4 0.3333"), QStringLiteral("红→红 0.8 0.6667"),
                           QStringLiteral("蓝→蓝 1.2 1.0000")}));
    const std::vector<PairingRow> rows = b.pairings(QStringLiteral("M1"), VariantDim::Colour);
    // The shares of one split product value must add up to 1.
    EXPECT_DOUBLE_EQ(rows[0].aRate + rows[1].aRate, 1.0);
}

TEST_F(ProductBomTest, SplitDialogKeepsOpenOnAWrongSumAndCancelsASingleUse)
{
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("M1"), D("1.2"), D("2"));
    b.pairByName(QStringLiteral("M1"), VariantDim::Colour);
    const QStringList before = pairs(b, QStringLiteral("M1"), VariantDim::Colour);

    // The dialog lists every colour of M1, each starting at 0, with the bill amount as the total
    // to reach.
    AmountSplit split(b, QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("红"));
    EXPECT_EQ(split.caption(), QStringLiteral("产品色号(一):材料色号(多) 用量分配"));
    EXPECT_EQ(split.helpText(), QStringLiteral("材料色号全部列出，用不到的填0"));
    EXPECT_EQ(split.totalText(), QStringLiteral("总用量：1.2"));
    ASSERT_EQ(split.rowCount(), 3);
    EXPECT_EQ(split.amountText(0), QStringLiteral("0"));
    // A cell that does not hold an amount goes back to 0 and keeps the focus.
    EXPECT_FALSE(split.setAmountText(0, QStringLiteral("1..2")));
    EXPECT_EQ(split.amountText(0), QStringLiteral("0"));
    EXPECT_FALSE(AmountSplit::AcceptsChar(QLatin1Char('-')));

    const auto rowOf = [&](const QString &value) {
        for (int row = 0; row < split.rowCount(); ++row)
            if (split.materialValue(row) == value)
                return row;
        return -1;
    };
    const int red = rowOf(QStringLiteral("红"));
    const int white = rowOf(QStringLiteral("白"));
    ASSERT_GE(red, 0);
    ASSERT_GE(white, 0);
    ASSERT_TRUE(split.setAmountText(red, QStringLiteral("0.8")));
    ASSERT_TRUE(split.setAmountText(white, QStringLiteral("0.3")));
    // 0.8 + 0.3 = 1.1 falls short of 1.2, so accept reports the mismatch and writes nothing.
    EXPECT_EQ(split.sumText(), QStringLiteral("1.1"));
    EXPECT_EQ(split.accept(), SplitOutcome::SumMismatch);
    EXPECT_FALSE(split.sumMismatchMessage().isEmpty());

    ASSERT_TRUE(split.setAmountText(red, QStringLiteral("1.2")));
    ASSERT_TRUE(split.setAmountText(white, QStringLiteral("0")));
    // The whole amount on one value is no split at all: accept cancels and the pairings stay as
    // before.
    EXPECT_EQ(split.accept(), SplitOutcome::SingleUse);
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour), before);

    ASSERT_TRUE(split.setAmountText(red, QStringLiteral("0.8")));
    ASSERT_TRUE(split.setAmountText(white, QStringLiteral("0.4")));
    // 0.8 + 0.4 matches 1.2, so the split is written.
    EXPECT_EQ(split.accept(), SplitOutcome::Applied);
    EXPECT_NE(pairs(b, QStringLiteral("M1"), VariantDim::Colour), before);
}

TEST_F(ProductBomTest, SplitNeedsAMaterialWithSeveralValues)
{
    material(QStringLiteral("One"), "1", {QStringLiteral("红")});
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("One"), D("1"), D("1"));
    // A material with a single colour cannot be split, and the dialog refuses at construction.
    EXPECT_EQ(ruleMessage([&] {
                  AmountSplit(b, QStringLiteral("One"), VariantDim::Colour, QStringLiteral("红"));
              }),
              QStringLiteral("该材料没有多种色号，不存在一对多搭配情况，因此不能更改用量。"));
}

TEST_F(ProductBomTest, AFailedSplitLeavesThePairingsAsTheyWere)
{
    ProductBom b = bom(QStringLiteral("P"));
    b.addLine(QStringLiteral("M1"), D("1.2"), D("2"));
    b.pairByName(QStringLiteral("M1"), VariantDim::Colour);
    const QStringList before = pairs(b, QStringLiteral("M1"), VariantDim::Colour);
    // The insert of the 白 row fails, so the whole split must roll back, including removing the old
    // 红 row.
    failOn(QStringLiteral("tDPsh"), QStringLiteral("INSERT"), QStringLiteral("NEW.clSH = '白'"));
    EXPECT_THROW(
        b.splitAmount(QStringLiteral("M1"), VariantDim::Colour, QStringLiteral("红"),
                      {{QStringLiteral("红"), D("0.8")}, {QStringLiteral("白"), D("0.4")}}),
        StoreError);
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour), before);
}

TEST_F(ProductBomTest, ChangingTheBillAmountRescalesPairsAndSplits)
{
    ProductBom b = splitBill();
    b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("S"), QStringLiteral("S"));
    // Every pairing is rescaled by new ÷ old amount: 0.4 × 1.5 ÷ 1.2 = 0.5, 0.8 → 1, 1.2 → 1.5;
    // shares stay as they were, and cost becomes 1.5 × 2 = 3.
    b.updateLine(QStringLiteral("M1"), BomLine{QStringLiteral("M1"), D("1.5"), D("2"), {}});
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour),
              QStringList({QStringLiteral("红→白 0.5 0.3333"), QStringLiteral("红→红 1 0.6667"),
                           QStringLiteral("蓝→蓝 1.5 1.0000")}));
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Size),
              QStringList{QStringLiteral("S→S 1.5 1.0000")});
    EXPECT_EQ(b.line(QStringLiteral("M1"))->costMoney, D("3"));

    // Down to zero everything follows proportionally; from zero every row,
    // split ones included, restarts at the new amount.
    b.setLine(QStringLiteral("M1"), D("0"), std::nullopt);
    b.setLine(QStringLiteral("M1"), D("2"), std::nullopt);
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour),
              QStringList({QStringLiteral("红→白 2 0.3333"), QStringLiteral("红→红 2 0.6667"),
                           QStringLiteral("蓝→蓝 2 1.0000")}));
}

// Rescaled(value, old, new) is value × new ÷ old to four decimals: 1 × 1 ÷ 3 = 0.3333. A zero,
// missing or negative old amount yields the new amount unchanged.
TEST(ProductBomRescale, FollowsTheOldAmount)
{
    const auto d = [](const char *t) { return *Decimal4::parse(QString::fromLatin1(t)); };
    EXPECT_EQ(ProductBom::Rescaled(d("1.2"), d("1.2"), d("1.5")), d("1.5"));
    EXPECT_EQ(ProductBom::Rescaled(d("0.8"), d("1.2"), d("1.5")), d("1"));
    EXPECT_EQ(ProductBom::Rescaled(d("1"), d("3"), d("1")), d("0.3333"));
    EXPECT_EQ(ProductBom::Rescaled(d("0.4"), d("0"), d("2")), d("2"));
    EXPECT_EQ(ProductBom::Rescaled(d("0.4"), std::nullopt, d("2")), d("2"));
    EXPECT_EQ(ProductBom::Rescaled(d("0.4"), d("-10"), d("2")), d("2"));
}

TEST_F(ProductBomTest, AFailedRescaleLeavesBillAndPairingsAsTheyWere)
{
    ProductBom b = splitBill();
    b.savePairing(QStringLiteral("M1"), VariantDim::Size, QStringLiteral("S"), QStringLiteral("S"));
    const QStringList colours = pairs(b, QStringLiteral("M1"), VariantDim::Colour);
    // Every update to the size pairing table fails, so the bill amount and the colour pairings
    // must roll back with it.
    failOn(QStringLiteral("tDPcm"), QStringLiteral("UPDATE"), QStringLiteral("1"));
    EXPECT_THROW(b.setLine(QStringLiteral("M1"), D("1.5"), std::nullopt), StoreError);
    EXPECT_EQ(pairs(b, QStringLiteral("M1"), VariantDim::Colour), colours);
    EXPECT_EQ(b.line(QStringLiteral("M1"))->amt, D("1.2"));
}

TEST_F(ProductBomTest, PairingsGoWithTheirBillLine)
{
    material(QStringLiteral("M2"), "1", {QStringLiteral("红")});
    ProductBom b = splitBill();
    // Another material on the same line: the old material's values do not
    // belong to it.
    b.updateLine(QStringLiteral("M1"), BomLine{QStringLiteral("M2"), D("1.2"), D("2"), {}});
    EXPECT_TRUE(b.pairings(QStringLiteral("M1"), VariantDim::Colour).empty());
    b.pairByName(QStringLiteral("M2"), VariantDim::Colour);
    // Removing the bill line also deletes its pairing rows.
    b.removeLine(QStringLiteral("M2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tDPsh")), 0);
    EXPECT_TRUE(b.lines().empty());
}
