/*
 * Checks the cross-tab form of a query result, where the pivot field's values become extra columns
 * after the grouping and total columns. Each test builds a request with may() or on(), sets its
 * pivot through the local pivot() helper, and compares captions, full row texts and footers. The
 * shared data is three documents: two receipts and one transfer.
 */
#include "query_fixture.h"

#include "queries/queryerror.h"

using namespace qelvar;

namespace {

// Material receipts in colours: M1 10 red, 5 blue and 2 without a colour;
// M2 3 red. Then 4 red M1 moved from A to B.
class CrossTabTest : public QueryFixture {
protected:
    // The base SetUp has to run first, because cargo() writes into the book's tables.
    void SetUp() override
    {
        QueryFixture::SetUp();
        const QString red = QStringLiteral("红"), blue = QStringLiteral("蓝");
        cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"),
              {{"M1", 10 * kUnit, 100 * kUnit, red},
               {"M1", 5 * kUnit, 50 * kUnit, blue},
               {"M1", 2 * kUnit, 20 * kUnit}});
        cargo("CLRK", 2, 3, QStringLiteral("A"), QStringLiteral("S2"),
              {{"M2", 3 * kUnit, 9 * kUnit, red}});
        cargo("CLDB", 1, 4, QStringLiteral("A"), QStringLiteral("B"),
              {{"M1", 4 * kUnit, 40 * kUnit, red}});
    }
    // The request is taken by value, so chained calls like pivot(may(...), "shCode") return a
    // changed copy and never touch the original.
    static QueryRequest pivot(QueryRequest r, const char *field)
    {
        r.pivot = QLatin1String(field);
        return r;
    }
};

} // namespace

TEST_F(CrossTabTest, OneColumnPerColourAfterTheTotals)
{
    const QueryResult r =
        query("qCLRK", pivot(may({QStringLiteral("clCode"), QStringLiteral("shCode")}), "shCode"));
    // The line without a colour gets the "(无色号)" column, placed before the coloured ones.
    EXPECT_EQ(captions(r), (QStringList{"材料", "数量", "金额", "(无色号)", "红", "蓝"}));
    EXPECT_EQ(r.groupCount(), 1);
    // M1 sums 10+5+2 = 17 and 100+50+20 = 170 and then spreads 2|10|5 over the colours. M2 has
    // only red, so its other colour cells are NULL and show as empty text.
    EXPECT_EQ(rows(r), (QStringList{"M1|17|170|2|10|5", "M2|3|9||3|"}));
    // The red column's footer adds 10 from M1 and 3 from M2, giving 13.
    EXPECT_EQ(r.footerText(4), QStringLiteral("13"));
    EXPECT_EQ(r.footerText(3), QStringLiteral("2"));
    // A NULL pivot cell also displays as empty text, not as zero.
    EXPECT_EQ(r.displayText(1, 3), QString());
}

TEST_F(CrossTabTest, PivotAsTheOnlyGroupGivesOneRowOfTotals)
{
    // With the pivot field as the only group there is no key column left, so a single row carries
    // the grand totals.
    const QueryResult r = query("qCLRK", pivot(may({QStringLiteral("shCode")}), "shCode"));
    EXPECT_EQ(captions(r), (QStringList{"数量", "金额", "(无色号)", "红", "蓝"}));
    // 17+3 = 20 metres and 170+9 = 179 yuan, then 2, 10+3 = 13 and 5 across the colours.
    EXPECT_EQ(rows(r), QStringList{"20|179|2|13|5"});

    QueryRequest nothing = pivot(may({QStringLiteral("shCode")}), "shCode");
    nothing.from = nothing.to = day(100);
    // A day with no documents still gives one totals row of zeros, but no pivot columns.
    EXPECT_EQ(rows(query("qCLRK", nothing)), QStringList{"0|0"});
}

TEST_F(CrossTabTest, StockBalanceSpreadsSignedMovements)
{
    const QueryResult r = query(
        "qUCLKC", pivot(on(10, {QStringLiteral("stock"), QStringLiteral("clCode")}), "shCode"));
    EXPECT_EQ(captions(r), (QStringList{"材料", "仓库", "数量", "金额", "(无色号)", "红", "蓝"}));
    // The transfer moves stock out of A into B. M1 at A is 17-4 = 13 and its red falls to 10-4 =
    // 6, while B holds the 4 red.
    EXPECT_EQ(rows(r), (QStringList{"M1|A|13|130|2|6|5", "M1|B|4|40||4|", "M2|A|3|9||3|"}));
}

TEST_F(CrossTabTest, ValuesNamedLikeAColumnGetTheirOwnTitle)
{
    // This line's colour text equals the caption of an existing column.
    cargo("CLRK", 3, 5, QStringLiteral("A"), QStringLiteral("S1"),
          {{"M3", 1 * kUnit, 0, QStringLiteral("数量")}});
    const QueryResult r = query("qCLRK", pivot(may({QStringLiteral("clCode")}), "shCode"));
    EXPECT_EQ(captions(r),
              (QStringList{"材料", "数量", "金额", "(无色号)", "数量(2)", "红", "蓝"}));
    // A pivot on stock with no grouping is refused with a QueryError.
    EXPECT_THROW(query("qCLRK", pivot(may(), "stock")), QueryError);
}
