/*
 * Checks the receivable window qUYSHK, the payable window qUYFHK, and HistoryTrace over the
 * receivable. Balances are deliveries minus money documents per counterpart. The trace splits one
 * customer's history into an opening balance before a date and the signed amounts after it.
 */
#include "query_fixture.h"

#include "queries/historytrace.h"

using namespace qelvar;

namespace {

// Customer K1 took goods worth 1000.00 in two lines on day 2 and paid 600.00
// on day 6 (the receipt not yet checked); K2 took 50.00 on day 3.
class OwedTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        cargo("CPJH", 1, 2, QStringLiteral("P"), QStringLiteral("K1"),
              {{"C1", 7, 700 * kUnit}, {"C2", 3, 300 * kUnit}});
        cargo("CPJH", 2, 3, QStringLiteral("P"), QStringLiteral("K2"), {{"C1", 1, 50 * kUnit}});
        // The receipt is left unchecked, so only requests that include unchecked documents
        // subtract it.
        moneyDoc("HKSQ", 1, 6, QStringLiteral("K1"), 600 * kUnit, false);
        def = FindQueryWindow(QStringLiteral("qUYSHK"));
    }
    // Traces customer K1 from the given day, listing the chosen fields.
    TraceResult trace(int since, const QStringList &fields)
    {
        TraceRequest r;
        r.place = QStringLiteral("K1");
        r.since = day(since);
        r.fields = fields;
        return HistoryTrace(*book, *def).run(r);
    }
    const QueryWindowDef *def = nullptr;
};

} // namespace

TEST_F(OwedTest, ReceivableIsDeliveriesLessReceipts)
{
    const QueryResult r = query("qUYSHK", on(10));
    EXPECT_EQ(captions(r), (QStringList{"客户", "应收余额"}));
    // The default request includes unchecked documents: K1 owes 1000 - 600 = 400, K2 owes 50.
    EXPECT_EQ(rows(r), (QStringList{"K1|400", "K2|50"}));
    EXPECT_EQ(r.groupCount(), 1);
    EXPECT_EQ(r.displayText(0, 1), QStringLiteral("400.00"));
    // The footer adds 400 + 50 = 450, and money is shown with two decimals.
    EXPECT_EQ(r.footerText(1), QStringLiteral("450.00"));

    QueryRequest checked = on(10);
    checked.checked = CheckedState::Checked;
    EXPECT_EQ(rows(query("qUYSHK", checked)), (QStringList{"K1|1000", "K2|50"}));
    // On day 2, K2's day-3 delivery and K1's day-6 receipt are both still in the future.
    EXPECT_EQ(rows(query("qUYSHK", on(2))), QStringList{"K1|1000"});
}

TEST_F(OwedTest, PayableIsReceiptsLessPayments)
{
    cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"), {{"M", kUnit, 250 * kUnit}});
    moneyDoc("HKZF", 1, 4, QStringLiteral("S1"), 100 * kUnit);
    const QueryResult r = query("qUYFHK", on(10));
    EXPECT_EQ(captions(r), (QStringList{"厂商", "应付余额"}));
    // 250 received minus 100 paid leaves 150 owed to S1.
    EXPECT_EQ(rows(r), QStringList{"S1|150"});
}

TEST_F(OwedTest, TraceListsEachDayAndKindSinceTheOpeningDate)
{
    const TraceResult all = trace(1, {QStringLiteral("dateD"), QStringLiteral("sheetName")});
    EXPECT_EQ(all.opening, Decimal4());
    EXPECT_EQ(all.object, QStringLiteral("客户：K1"));
    EXPECT_EQ(captions(all.rows), (QStringList{"日期", "业务", "金额"}));
    EXPECT_EQ(rows(all.rows), (QStringList{iso(2) + QStringLiteral("|CPJH|1000"),
                                           iso(6) + QStringLiteral("|HKSQ|-600")}));
    EXPECT_EQ(all.rows.footerText(2), QStringLiteral("400.00"));

    // From day 4 on: the delivery is the opening balance; with the listed
    // amounts it gives today's balance.
    const TraceResult later = trace(4, {QStringLiteral("sheetName")});
    // From day 4, the day-2 delivery falls before the start and becomes the opening balance.
    EXPECT_EQ(later.opening, Decimal4::fromInt(1000));
    EXPECT_EQ(rows(later.rows), QStringList{"HKSQ|-600"});

    // By article: the delivery's two lines, the receipt without one.
    const TraceResult byArticle = trace(1, {QStringLiteral("cpCode")});
    EXPECT_EQ(captions(byArticle.rows), (QStringList{"产品", "金额"}));
    // The receipt has no article, so its row has an empty product code and sorts first.
    EXPECT_EQ(rows(byArticle.rows), (QStringList{"|-600", "C1|700", "C2|300"}));
}
