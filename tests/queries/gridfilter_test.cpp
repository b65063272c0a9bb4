/*
 * Tests the grid filter and sort helpers on an in-memory DataSet. FilterBySelectedValue and
 * FilterExcludeSelectedValue read the current row's value of a field and turn it into a literal
 * through FilterValueText. They then add a "field = value" or "field <> value" term to the set's
 * filter text, and the rows the set shows follow that text. While the filter is on, each further
 * call is joined with AND and narrows the rows; once it is off, the next call starts a new filter
 * text. GridSortExpr writes a sort text that puts the chosen field first and then the article
 * keys, all in the same direction, and returns that text.
 */
#include "exchange/dataset.h"
#include "queries/gridfilter.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

using qelvar::ColType;
using qelvar::DataField;
using qelvar::DataSet;

namespace {

// A short list of lines: quantity, money price, colour, size, article name.
class GridFilterTest : public ::testing::Test {
protected:
    // Rows 0 and 1 differ only in size and name, so filters on quantity, price or colour keep both
    // of them. Row 2 has a NULL name, row 3 an empty name and row 4 a NULL quantity, which the
    // null test depends on.
    void SetUp() override
    {
        set.setFields({DataField{QStringLiteral("qty"), ColType::Integer},
                       DataField{QStringLiteral("price"), ColType::Currency},
                       DataField{QStringLiteral("shCode"), ColType::Text, 10},
                       DataField{QStringLiteral("cmCode"), ColType::Text, 10},
                       DataField{QStringLiteral("cpName"), ColType::Text, 20}});
        // Prices are given in ten-thousandths: the test below shows 125000 as 12.5, 99000 as 9.9
        // and 88000 as 8.8.
        add(100, 125000, "红", "XL", "O'Brien");
        add(100, 125000, "红", "L", "衬衫");
        add(50, 99000, "红", "M", nullptr);
        add(100, 88000, "蓝", "XL", "");
        add(QVariant(), 125000, "白", "S", "裤");
        // All rows are added before open; the closed-set case below shows that a set that was
        // never opened makes the filter return false.
        set.open();
    }
    // A null name stands for NULL.
    void add(const QVariant &qty, qint64 price, const char *colour, const char *size,
             const char *name)
    {
        // A null name becomes an invalid QVariant, which is the NULL cell that
        // NullsFilterAsEmptyTextAndZero selects.
        set.addRecord({qty, QVariant::fromValue(price), QString::fromUtf8(colour),
                       QString::fromUtf8(size),
                       name ? QVariant(QString::fromUtf8(name)) : QVariant()});
    }
    // Reads through recordCount and valueText, so it lists only the rows that pass the current
    // filter, in the order shown, as display text.
    QStringList column(const char *field)
    {
        QStringList values;
        const int f = set.fieldIndex(QLatin1String(field));
        for (int row = 0; row < set.recordCount(); ++row)
            values << set.valueText(row, f);
        return values;
    }

    DataSet set;
};

TEST_F(GridFilterTest, KeepingAQuantityLeavesItsRows)
{
    // Row 0 has quantity 100. An integer is written without quotes, and rows 0, 1 and 3 remain.
    set.setCurrentRow(0);
    ASSERT_TRUE(qelvar::FilterBySelectedValue(set, QStringLiteral("qty")));
    EXPECT_EQ(set.filterText(), QStringLiteral("qty = 100"));
    EXPECT_TRUE(set.isFiltered());
    EXPECT_EQ(column("qty"),
              (QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}));
}

TEST_F(GridFilterTest, MoneyIsComparedAsANumber)
{
    // Row 0's 125000 becomes the unquoted number 12.5. Excluding it also drops row 4, which has
    // the same price, so 9.9 and 8.8 are left.
    set.setCurrentRow(0);
    ASSERT_TRUE(qelvar::FilterExcludeSelectedValue(set, QStringLiteral("price")));
    EXPECT_EQ(set.filterText(), QStringLiteral("price <> 12.5"));
    EXPECT_EQ(column("price"), (QStringList{QStringLiteral("9.9"), QStringLiteral("8.8")}));
}

TEST_F(GridFilterTest, SuccessiveFiltersNarrowTheList)
{
    set.setCurrentRow(0);
    qelvar::FilterBySelectedValue(set, QStringLiteral("shCode"));
    // After the colour filter only rows 0 to 2 are shown, so row 0 is still the red XL line.
    set.setCurrentRow(0); // 红 XL
    qelvar::FilterExcludeSelectedValue(set, QStringLiteral("cmCode"));
    EXPECT_EQ(set.filterText(), QStringLiteral("shCode = '红' AND cmCode <> 'XL'"));
    EXPECT_EQ(column("cmCode"), (QStringList{QStringLiteral("L"), QStringLiteral("M")}));

    // Switched off, the old text stays but the next filter replaces it.
    set.setFiltered(false);
    // Switching the filter off brings back all five rows in their original order, so row 3 is the
    // blue line again.
    EXPECT_EQ(set.recordCount(), 5);
    set.setCurrentRow(3);
    qelvar::FilterBySelectedValue(set, QStringLiteral("shCode"));
    // The new term replaces the old colour and size terms instead of being joined to them with
    // AND.
    EXPECT_EQ(set.filterText(), QStringLiteral("shCode = '蓝'"));
    EXPECT_EQ(set.recordCount(), 1);
}

TEST_F(GridFilterTest, QuotesTextAndDoublesItsApostrophes)
{
    set.setCurrentRow(0);
    // The apostrophe is doubled inside single quotes, so the filter text still reads as one
    // literal.
    EXPECT_EQ(qelvar::FilterValueText(set, QStringLiteral("cpName")), QStringLiteral("'O''Brien'"));
    qelvar::FilterBySelectedValue(set, QStringLiteral("cpName"));
    EXPECT_EQ(set.filterText(), QStringLiteral("cpName = 'O''Brien'"));
    EXPECT_EQ(column("cpName"), QStringList{QStringLiteral("O'Brien")});
}

TEST_F(GridFilterTest, NullsFilterAsEmptyTextAndZero)
{
    // A NULL name becomes '', which matches both the NULL name in row 2 and the empty name in row
    // 3.
    set.setCurrentRow(2); // name NULL
    qelvar::FilterBySelectedValue(set, QStringLiteral("cpName"));
    EXPECT_EQ(set.filterText(), QStringLiteral("cpName = ''"));
    EXPECT_EQ(set.recordCount(), 2); // the NULL name and the empty one

    set.setFiltered(false);
    set.setCurrentRow(4); // qty NULL
    // A NULL integer becomes 0.
    EXPECT_EQ(qelvar::FilterValueText(set, QStringLiteral("qty")), QStringLiteral("0"));
}

TEST_F(GridFilterTest, DoesNothingOnFewerThanTwoRecords)
{
    // Filtering to the blue colour leaves one record. The exclude call then returns false and
    // leaves the filter text unchanged.
    set.setCurrentRow(3);
    qelvar::FilterBySelectedValue(set, QStringLiteral("shCode"));
    ASSERT_EQ(set.recordCount(), 1);
    EXPECT_FALSE(qelvar::FilterExcludeSelectedValue(set, QStringLiteral("cmCode")));
    EXPECT_EQ(set.filterText(), QStringLiteral("shCode = '蓝'"));

    DataSet closed;
    closed.setFields({DataField{QStringLiteral("qty"), ColType::Integer}});
    // The set has fields but was never opened, so the call returns false.
    EXPECT_FALSE(qelvar::FilterBySelectedValue(closed, QStringLiteral("qty")));
}

// One parameter: the field to sort by, its direction and the sort text expected.
struct SortCase {
    const char *field;
    bool descending;
    const char *expected;
};

// Google Test uses this to print a parameter in the names and messages of failing tests.
void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.field << (c.descending ? " DESC" : " ASC");
}

class GridSortExprTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(GridSortExprTest, AddsTheArticleKeys)
{
    // The set has no rows, so only the generated text is checked.
    DataSet set;
    set.setFields({DataField{QStringLiteral("model"), ColType::Text, 10},
                   DataField{QStringLiteral("color"), ColType::Text, 10},
                   DataField{QStringLiteral("cargo"), ColType::Text, 20},
                   DataField{QStringLiteral("qty"), ColType::Integer}});
    set.open();
    const SortCase &c = GetParam();
    EXPECT_EQ(qelvar::GridSortExpr(set, QLatin1String(c.field), c.descending),
              QLatin1String(c.expected));
    EXPECT_EQ(set.sortText(), QLatin1String(c.expected));
}

// After the chosen field come cargo, color and model in that order, leaving out the chosen one, so
// a key is never listed twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSortExprTest,
    ::testing::Values(SortCase{"color", true, "color DESC, cargo DESC, model DESC"},
                      SortCase{"cargo", false, "cargo ASC, color ASC, model ASC"},
                      SortCase{"qty", true, "qty DESC, cargo DESC, color DESC, model DESC"}));

TEST(GridSortExpr, KeepsTheRowsOfOneArticleTogether)
{
    DataSet set;
    set.setFields({DataField{QStringLiteral("cargo"), ColType::Text, 20},
                   DataField{QStringLiteral("color"), ColType::Text, 10},
                   DataField{QStringLiteral("qty"), ColType::Integer}});
    set.addRecord({QStringLiteral("B"), QStringLiteral("红"), 5});
    set.addRecord({QStringLiteral("A"), QStringLiteral("蓝"), 5});
    set.addRecord({QStringLiteral("A"), QStringLiteral("红"), 5});
    set.addRecord({QStringLiteral("C"), QStringLiteral("红"), 1});
    set.open();
    // Sorting by quantity ascending puts C, with quantity 1, first. The quantity-5 rows are then
    // ordered by cargo and colour, so A's two rows come before B.
    qelvar::GridSortExpr(set, QStringLiteral("qty"), false);
    QStringList order;
    for (int row = 0; row < set.recordCount(); ++row)
        order << set.valueText(row, 0) + set.valueText(row, 1);
    EXPECT_EQ(order, (QStringList{QStringLiteral("C红"), QStringLiteral("A红"),
                                  QStringLiteral("A蓝"), QStringLiteral("B红")}));
}

} // namespace
