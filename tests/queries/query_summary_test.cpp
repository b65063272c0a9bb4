/*
 * Runs summary queries over a small book of material receipts and checks the rows, captions,
 * column widths and footer totals that come back. SetUp registers three materials and four receipt
 * documents through the fixture's run and cargo helpers. Each test then builds a QueryRequest,
 * usually from may() with a list of grouping fields, passes it to query with a window name, and
 * compares the rendered rows. Later tests add their own transfer or payment documents, and the
 * last one checks that requests a window does not support raise QueryError.
 */
#include "query_fixture.h"

#include "queries/queryerror.h"

using namespace qelvar;

namespace {

// Material receipts of May: 119 m worth 170.00 in all, one of them (4 m of
// red M1 into B, 40.00) unchecked; one receipt in June stays outside.
class SummaryTest : public QueryFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before any rows are written through run and cargo.
        QueryFixture::SetUp();
        // Each row is code, name and the class held in attr1. M1 and M2 share one class and M3 has
        // the other, which is what the attr1 grouping test splits on.
        const char *const materials[][3] = {
            {"M1", "棉布", "面料"}, {"M2", "涤纶", "面料"}, {"M3", "纽扣", "辅料"}};
        for (const auto &m : materials)
            run(QStringLiteral("INSERT INTO tCL(clCode, clName, attr1) VALUES(?, ?, ?)"),
                {QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
        const QString A = QStringLiteral("A"), B = QStringLiteral("B");
        const QString S1 = QStringLiteral("S1"), S2 = QStringLiteral("S2");
        // Document 1 on day 2 is checked and carries D1 and Y1, which the order and person filters
        // match. Its lines give 10 of M1 for 100 and 5 of M2 for 20.
        cargo("CLRK", 1, 2, A, S1, {{"M1", 10 * kUnit, 100 * kUnit}, {"M2", 5 * kUnit, 20 * kUnit}},
              true, QStringLiteral("D1"), QStringLiteral("Y1"));
        // Document 2 is the only unchecked one and the only line with a colour. Its 4 of M1 for 40
        // is all the Unchecked case totals.
        cargo("CLRK", 2, 5, B, S2, {{"M1", 4 * kUnit, 40 * kUnit, QStringLiteral("红")}}, false,
              QStringLiteral("D2"), QStringLiteral("Y2"));
        // Document 3 adds 100 of M3 for 10, so May's totals are 10+5+4+100 = 119 and 100+20+40+10
        // = 170.
        cargo("CLRK", 3, 20, A, S2, {{"M3", 100 * kUnit, 10 * kUnit}});
        // Day 40 falls outside may(), as the totals without its 1000 show.
        cargo("CLRK", 4, 40, A, S1, {{"M1", 1000 * kUnit, 1000 * kUnit}});
    }
};

} // namespace

TEST_F(SummaryTest, WithoutGroupingOneRowOfTotals)
{
    const QueryResult r = query("qCLRK", may());
    EXPECT_EQ(captions(r), (QStringList{"数量", "金额"}));
    EXPECT_EQ(rows(r), QStringList{"119|170"});
    EXPECT_EQ(r.groupCount(), 0);
    // Amounts render with two decimals while the quantity shows as a whole number, in both the
    // cell and the footer.
    EXPECT_EQ(r.displayText(0, 1), QStringLiteral("170.00"));
    EXPECT_EQ(r.footerText(0), QStringLiteral("119"));
    EXPECT_EQ(r.footerText(1), QStringLiteral("170.00"));

    // Nothing in range is still one row, of zeros.
    QueryRequest empty = may();
    // Day 100 holds no documents, yet the ungrouped summary still returns one row rather than
    // none.
    empty.from = empty.to = day(100);
    EXPECT_EQ(rows(query("qCLRK", empty)), QStringList{"0|0"});
}

TEST_F(SummaryTest, GroupsComeInPanelOrderWithTheirWidthsAndFootersAfterThem)
{
    // Grouping is asked as stock then clCode, but the captions come out material first, so the
    // column order follows the window, not the request.
    const QueryResult r = query("qCLRK", may({QStringLiteral("stock"), QStringLiteral("clCode")}));
    EXPECT_EQ(captions(r), (QStringList{"材料", "进料库", "数量", "金额"}));
    EXPECT_EQ(r.groupCount(), 2);
    EXPECT_EQ(rows(r), (QStringList{"M1|A|10|100", "M1|B|4|40", "M2|A|5|20", "M3|A|100|10"}));
    std::vector<int> widths;
    std::vector<bool> footers;
    for (const QueryColumn &c : r.columns()) {
        widths.push_back(c.width);
        footers.push_back(c.footerSum);
    }
    // Group columns carry no footer sum, which is why footerText of column 0 is empty while the
    // amount column keeps the 170.00 total.
    EXPECT_EQ(widths, (std::vector<int>{80, 70, 70, 80}));
    EXPECT_EQ(footers, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(r.footerText(0), QString());
    EXPECT_EQ(r.footerText(3), QStringLiteral("170.00"));
    // The data set carries the titles, for the grid and the export.
    EXPECT_EQ(r.data().field(1).title(), QStringLiteral("进料库"));
}

TEST_F(SummaryTest, CheckedStateChoosesTheDocuments)
{
    // Each case filters the same May range. Checked drops document 2's 4 and 40 from 119 and 170,
    // giving 115 and 130, and Unchecked keeps only that document.
    const struct {
        CheckedState state;
        const char *total;
    } cases[] = {{CheckedState::All, "119|170"},
                 {CheckedState::Checked, "115|130"},
                 {CheckedState::Unchecked, "4|40"}};
    for (const auto &c : cases) {
        QueryRequest r = may();
        r.checked = c.state;
        EXPECT_EQ(rows(query("qCLRK", r)), QStringList{QLatin1String(c.total)});
    }
}

TEST_F(SummaryTest, ConditionsNarrowTheLines)
{
    QueryRequest r = may({QStringLiteral("clCode")});
    // Trader S1 keeps documents 1 and 4, and only document 1 is in May. The article list M1,M2
    // then keeps both its lines.
    r.trader = QStringLiteral("S1");
    r.article = QStringLiteral("M1,M2");
    EXPECT_EQ(pairs(query("qCLRK", r), "材料", "数量"), (Pairs{{"M1", "10"}, {"M2", "5"}}));

    r = may({QStringLiteral("clCode")});
    // Only document 2 went into warehouse B.
    r.stock = QStringLiteral("B");
    EXPECT_EQ(rows(query("qCLRK", r)), QStringList{"M1|4|40"});
    r = may({QStringLiteral("clCode")});
    r.order = QStringLiteral("D1");
    r.person = QStringLiteral("Y1");
    EXPECT_EQ(rows(query("qCLRK", r)), (QStringList{"M1|10|100", "M2|5|20"}));
    // Y2 belongs to document 2, whose order is D2, so with D1 still set nothing matches. A grouped
    // query then has no rows at all, unlike the ungrouped row of zeros.
    r.person = QStringLiteral("Y2");
    EXPECT_EQ(query("qCLRK", r).rowCount(), 0);

    // A name search on the material's name.
    r = may({QStringLiteral("clName")});
    // Grouped by clName, the text matches only M1's name: 10+4 = 14 and 100+40 = 140 from
    // documents 1 and 2.
    r.article = QStringLiteral("棉");
    EXPECT_EQ(rows(query("qCLRK", r)), QStringList{"棉布|14|140"});
}

TEST_F(SummaryTest, ClassColumnsAreTitledAsTheBookNamesTheClasses)
{
    // Renaming class definition 1 in sysParams changes the attr1 caption, so the caption is read
    // from the book when the query runs.
    run(QStringLiteral("UPDATE sysParams SET setValue=? WHERE prName='CLclassDef1'"),
        {QStringLiteral("面料类")});
    const QueryResult r = query("qCLRK", may({QStringLiteral("attr1")}));
    EXPECT_EQ(captions(r), (QStringList{"面料类", "数量", "金额"}));
    // M3's class sorts first. M1 and M2 merge under their shared class: 10+5+4 = 19 and 100+20+40
    // = 160.
    EXPECT_EQ(rows(r), (QStringList{"辅料|100|10", "面料|19|160"}));
}

TEST_F(SummaryTest, TransfersAreListedOnceAtTheSendingWarehouse)
{
    // The sending warehouse goes in the stock slot and the receiving one in the trader slot. The
    // transfer window shows only a quantity column.
    cargo("CPDB", 1, 3, QStringLiteral("P1"), QStringLiteral("P2"), {{"C1", 10}});
    cargo("CPDB", 2, 4, QStringLiteral("P2"), QStringLiteral("P1"), {{"C1", 3}});
    const QueryResult r = query("qCPDB", may({QStringLiteral("stock"), QStringLiteral("trader")}));
    EXPECT_EQ(captions(r), (QStringList{"调出库", "调入库", "数量"}));
    // Each transfer appears once, under its sender, and not again at its receiver.
    EXPECT_EQ(rows(r), (QStringList{"P1|P2|10", "P2|P1|3"}));
}

TEST_F(SummaryTest, PaymentSummaryListsEachSupplierOnce)
{
    // Payments on days 3 and 9 fall in May and the one on day 45 does not. Document 2 is
    // unchecked.
    moneyDoc("HKZF", 1, 3, QStringLiteral("S1"), 100 * kUnit);
    moneyDoc("HKZF", 2, 9, QStringLiteral("S1"), 50 * kUnit, false);
    moneyDoc("HKZF", 3, 9, QStringLiteral("S2"), 30 * kUnit);
    moneyDoc("HKZF", 4, 45, QStringLiteral("S2"), 999 * kUnit);
    QueryRequest r = may({QStringLiteral("trader")});
    const QueryResult all = query("dHKZF", r);
    EXPECT_EQ(captions(all), (QStringList{"厂商", "金额"}));
    // S1's two May payments, 100 and 50, add up to 150 even though one is unchecked.
    EXPECT_EQ(rows(all), (QStringList{"S1|150", "S2|30"}));
    r.checked = CheckedState::Checked;
    r.trader = QStringLiteral("S1");
    // The Checked state and trader S1 leave only the checked 100.
    EXPECT_EQ(rows(query("dHKZF", r)), QStringList{"S1|100"});
}

TEST_F(SummaryTest, ChoicesAWindowDoesNotOfferAreRefused)
{
    // amt and remark are not grouping fields that qCLRK offers.
    EXPECT_THROW(query("qCLRK", may({QStringLiteral("amt")})), QueryError);
    EXPECT_THROW(query("qCLRK", may({QStringLiteral("remark")})), QueryError);
    // A default request has no dates, and a dated window refuses it.
    QueryRequest noDates;
    EXPECT_THROW(query("qCLRK", noDates), QueryError);
    QueryRequest unchecked = on(10);
    unchecked.checked = CheckedState::Unchecked;
    // qUCLKC refuses the Unchecked state on the request built by on(10).
    EXPECT_THROW(query("qUCLKC", unchecked), QueryError);
    QueryRequest article = may();
    article.article = QStringLiteral("M1");
    // The payment window refuses an article filter, and on the next lines a pivot.
    EXPECT_THROW(query("dHKZF", article), QueryError);
    QueryRequest pivot = may();
    pivot.pivot = QStringLiteral("shCode");
    EXPECT_THROW(query("dHKZF", pivot), QueryError);
    // The progress window refuses an article text or a product code, each set alone on an
    // otherwise default request.
    QueryRequest progress;
    progress.article = QStringLiteral("F");
    EXPECT_THROW(query("poproCL", progress), QueryError);
    progress = QueryRequest{};
    progress.product = QStringLiteral("P1");
    EXPECT_THROW(query("poproCL", progress), QueryError);
}
