/*
 * Tests the document finder and the history condition. It checks the default date range, totals
 * per row and overall, dates and column captions kept across kinds, filters on a selected value
 * and how they are recalled, sorting, and row colours. SetUp saves four CLRK documents on
 * different days and stores, one of them without lines, and checks the fourth. It also saves two
 * HKSQ receipts of 600 and 250.
 */
#include "documentfixture.h"

#include "documents/historycondition.h"
#include "documents/sheetfinder.h"

using namespace qelvar;

namespace {

class SheetFinderTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        const QDate today = QDate::currentDate();
        auto sheet = cargo();
        // Document 1: quantity 1.5 + 2 = 3.5 and money 1.5 × 2 + 2 × 0.25 = 3.5.
        addCargo(*sheet, today, "A", {line("M1", "1.5", "2"), line("M2", "2", "0.25")});
        addCargo(*sheet, today.addDays(-1), "B", {line("M1", "3", "1")});
        // Document 3 is dated today and has no lines.
        addCargo(*sheet, today, "A", {}); // a document without lines
        // Document 4 lies five days back.
        addCargo(*sheet, today.addDays(-5), "A", {line("M1", "7", "1")});
        // Checks the document the sheet holds last, number 4.
        sheet->check();

        MoneySheet receipts(*book, kind("HKSQ"), QStringLiteral("张三"), SheetRights::all());
        for (int amount : {600, 250}) {
            receipts.newSheet();
            SheetHead head = receipts.head();
            head.trader = QStringLiteral("C1");
            head.actMoney = Decimal4::fromInt(amount);
            receipts.setHead(head);
            receipts.save();
        }
    }

    void addCargo(CargoSheet &sheet, const QDate &date, const char *stock,
                  const std::vector<CargoLine> &lines)
    {
        sheet.newSheet();
        SheetHead head = sheet.head();
        head.dateD = date;
        head.stock = QString::fromLatin1(stock);
        head.ddCode = QStringLiteral("D1");
        sheet.setHead(head);
        for (const CargoLine &l : lines)
            sheet.appendLine(l);
        // The outcome is not checked; the tests rely on the numbers 1 to 4 coming out in order.
        sheet.save();
    }

    // Document numbers in the finder's row order.
    static std::vector<qint64> numbers(const SheetFinder &finder)
    {
        std::vector<qint64> out;
        for (const FinderRow &r : finder.rows())
            out.push_back(r.sheetID);
        return out;
    }
};

} // namespace

TEST_F(SheetFinderTest, ListsEachDocumentOfTheRangeWithItsTotals)
{
    SheetFinder finder(*book);
    // By default the range starts two days back, which leaves document 4 out.
    EXPECT_EQ(finder.dateFrom(), QDate::currentDate().addDays(-2));
    finder.setKind(kind("CLRK"));
    finder.search();
    ASSERT_EQ(numbers(finder), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(finder.rows()[0].sqty.toText(), QStringLiteral("3.5"));
    EXPECT_EQ(finder.rows()[0].sMoney.toText(), QStringLiteral("3.5"));
    // A document without lines sums to zero, not to an empty value.
    EXPECT_EQ(finder.rows()[2].sqty, Decimal4());
    // The totals are 3.5 + 3 + 0 = 6.5, for both quantity and money.
    EXPECT_EQ(finder.totalQuantity().toText(), QStringLiteral("6.5"));
    EXPECT_EQ(finder.totalMoney().toText(), QStringLiteral("6.5"));

    finder.setDates(QDate::currentDate().addDays(-5), QDate::currentDate().addDays(-5));
    finder.search();
    // A one-day range five days back finds only document 4, which is checked.
    ASSERT_EQ(numbers(finder), std::vector<qint64>{4});
    EXPECT_TRUE(finder.rows()[0].checkk);

    finder.setDates(QDate::currentDate().addDays(-30), QDate::currentDate().addDays(-20));
    finder.search();
    // An empty result leaves nothing to open.
    EXPECT_FALSE(finder.canOpen());
}

TEST_F(SheetFinderTest, KeepsTheDatesAndCaptionsTheColumnsOfTheKind)
{
    SheetFinder finder(*book);
    finder.setKind(kind("CLRK"));
    const QDate from = QDate::currentDate().addDays(-10);
    finder.setDates(from, QDate::currentDate());
    finder.search();
    // A ten-day window reaches all four documents.
    EXPECT_EQ(finder.rows().size(), 4u);

    finder.setKind(kind("CPRK"));
    // Changing the kind keeps the dates.
    EXPECT_EQ(finder.dateFrom(), from);
    QStringList captions;
    for (const FinderColumn &c : finder.columns())
        if (c.field == QLatin1String("stock") || c.field == QLatin1String("trader"))
            captions << c.caption;
    // The captions follow the kind: for CPRK, stock reads 验收库 and trader reads 生产车间.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("验收库"), QStringLiteral("生产车间")}));
    finder.search();
    // No CPRK documents exist.
    EXPECT_FALSE(finder.canOpen());
}

TEST_F(SheetFinderTest, AStockFilterIsNotCarriedIntoAMoneySearch)
{
    SheetFinder finder(*book);
    finder.setKind(kind("CLRK"));
    finder.search();
    // Before any filter there is nothing to recall.
    EXPECT_FALSE(finder.canSearchWithLastFilter());
    finder.filterBySelectedValue(QStringLiteral("stock"), QStringLiteral("A"));
    // Store A within the default range gives 1 and 3, since 4 lies outside it.
    EXPECT_EQ(numbers(finder), (std::vector<qint64>{1, 3}));
    // Excluding number 3 narrows the result further.
    finder.filterExcludeSelectedValue(QStringLiteral("sheetID"), QStringLiteral("3"));
    EXPECT_EQ(numbers(finder), std::vector<qint64>{1});

    // "查找" drops the filter; the remembered one comes back on request.
    finder.search();
    EXPECT_EQ(finder.rows().size(), 3u);
    ASSERT_TRUE(finder.canSearchWithLastFilter());
    finder.searchWithLastFilter();
    EXPECT_EQ(numbers(finder), std::vector<qint64>{1});

    finder.setKind(kind("HKSQ"));
    finder.searchWithLastFilter();
    // The remembered stock condition is not applied to receipts, so both come back, totalling 600
    // + 250 = 850.
    EXPECT_EQ(numbers(finder), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(finder.totalMoney(), Decimal4::fromInt(850));
    // After that there is nothing left to recall.
    EXPECT_FALSE(finder.canSearchWithLastFilter());

    // A filter on other columns does carry over.
    finder.filterBySelectedValue(QStringLiteral("trader"), QStringLiteral("C9"));
    finder.setKind(kind("HKSQ"));
    finder.searchWithLastFilter();
    EXPECT_FALSE(finder.canOpen());
}

TEST_F(SheetFinderTest, SortsByAColumn)
{
    SheetFinder finder(*book);
    finder.setKind(kind("CLRK"));
    finder.search();
    // false sorts descending: money 3.5, 3 and 0 gives 1, 2, 3.
    finder.sortBy(QStringLiteral("sMoney"), false);
    EXPECT_EQ(numbers(finder), (std::vector<qint64>{1, 2, 3}));
    finder.sortBy(QStringLiteral("dateD"), true);
    // Ascending by date puts yesterday's 2 first; 1 and 3 share today's date and keep their
    // earlier order.
    EXPECT_EQ(numbers(finder), (std::vector<qint64>{2, 1, 3}));
}

TEST(FinderRowColour, CheckedAndSelectedRowsAreMixed)
{
    // With only the third flag set, the row gets no colour.
    EXPECT_FALSE(SheetFinder::rowColor(false, false, true).isValid());
    EXPECT_EQ(SheetFinder::rowColor(true, false, true), QColor(255, 221, 221));
    EXPECT_EQ(SheetFinder::rowColor(false, true, true), QColor(95, 173, 37));
    // The third flag switches the second flag's colour between the deep and the pale green.
    EXPECT_EQ(SheetFinder::rowColor(false, true, false), QColor(208, 240, 185));
    // With both of the first two flags set, each channel is the average of the two: (255+95)/2 =
    // 175, (221+173)/2 = 197 and (221+37)/2 = 129.
    EXPECT_EQ(SheetFinder::rowColor(true, true, true), QColor(175, 197, 129));
}

TEST(HistoryConditionTest, NeedsOneTickedBox)
{
    HistoryCondition condition;
    // The opening date defaults to 30 days back.
    EXPECT_EQ(condition.openingDate(), QDate::currentDate().addDays(-30));
    // validate returns a message while no box is ticked, and an empty string once one is.
    EXPECT_FALSE(condition.validate().isEmpty());
    // Adds a box captioned 产品 for field cpCode.
    condition.setCargo(QStringLiteral("产品"), QStringLiteral("cpCode"));
    condition.setChecked(QStringLiteral("cpCode"), true);
    EXPECT_TRUE(condition.validate().isEmpty());
    ASSERT_EQ(condition.checkedBoxes().size(), 1u);
    EXPECT_EQ(condition.checkedBoxes()[0]->caption, QStringLiteral("产品"));
    // A new box gets width 70.
    EXPECT_EQ(condition.checkedBoxes()[0]->width, 70);
}
