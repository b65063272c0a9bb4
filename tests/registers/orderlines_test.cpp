/*
 * Tests VariantQtyTable, the grid that shows one item's variants as cells and writes their
 * quantities back through OrderLines or another VariantLineTarget. The OrderEditorTest fixture
 * registers product P with colours and sizes, variantless product Q and order O, then opens
 * OrderLines for O. Each test chooses an item, types cell texts, calls confirm, and checks the
 * stored lines and how the table reads them back. EditorLayoutTest runs the same checks over every
 * combination of colours, models and sizes. MemoryTarget stands in for a document window so the
 * material (decimal) mode can be tested without a store.
 */
#include "bomfixture.h"

#include "registers/orderlines.h"
#include "registers/ruleerror.h"
#include "registers/variantqtytable.h"
#include "store/appfolders.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

// Renders each line as "cp/sh/cm/xh qty". The four codes fill %1 to %4 and the second arg call
// fills %5, so empty codes leave adjacent slashes: a line of variantless Q with quantity 9 reads
// "Q/// 9".
QStringList lineTexts(const OrderLines &order)
{
    QStringList out;
    for (const OrderLine &l : order.allLines())
        out << QStringLiteral("%1/%2/%3/%4 %5")
                   .arg(l.cpCode, l.shCode, l.cmCode, l.xhCode)
                   .arg(l.qty);
    return out;
}

// Row and column of the cell standing for a variant, (-1, -1) when none.
std::pair<int, int> cellOf(const VariantQtyTable &t, const QString &sh, const QString &cm,
                           const QString &xh)
{
    // Header cells have no variant, so they are skipped; the first matching cell is returned, and
    // the tests rely on each variant having a single cell.
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            if (const auto v = t.cellVariant(r, c);
                v && v->shCode == sh && v->cmCode == cm && v->xhCode == xh)
                return {r, c};
    return {-1, -1};
}

// Fixture shared by the order tests: P has two colours and three sizes in registration order, Q
// has none, and O is the order whose lines are edited.
class OrderEditorTest : public BomFixture {
protected:
    void SetUp() override
    {
        BomFixture::SetUp();
        product(QStringLiteral("P"), {QStringLiteral("红"), QStringLiteral("蓝")},
                {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
        product(QStringLiteral("Q"));
        order(QStringLiteral("O"));
        // The user name given here is what confirm stamps as upMan on the order, which the first
        // test reads back from tDD.
        m_order = std::make_unique<OrderLines>(*book, QStringLiteral("O"), QStringLiteral("张三"));
    }
    OrderLines &ord() { return *m_order; }

private:
    std::unique_ptr<OrderLines> m_order;
};

// A document's lines of materials, held in memory the way a document window
// holds its body until it is saved.
class MemoryTarget : public VariantLineTarget {
public:
    bool isMaterial() const override { return true; }
    // Only item M1 has lines; any other item looks empty, as a new document would.
    std::vector<VariantLine> itemLines(const QString &item) const override
    {
        return item == QStringLiteral("M1") ? lines : std::vector<VariantLine>{};
    }
    // When fail is set the throw comes before the assignment, so lines keep their previous
    // content, as a failed save would leave the stored body.
    void replaceItemLines(const QString &, const std::vector<VariantLine> &l) override
    {
        if (fail)
            throw StoreError(QStringLiteral("Post:磁盘已满"));
        lines = l;
    }
    std::vector<VariantLine> lines;
    bool fail = false;
};

} // namespace

TEST_F(OrderEditorTest, TwoColoursByThreeSizesAndOneTypedCell)
{
    VariantQtyTable table(*book, ord());
    EXPECT_EQ(table.items(), QStringList({QStringLiteral("P"), QStringLiteral("Q")}));
    table.chooseItem(QStringLiteral("P"));
    // Three rows are the size header plus the two colours; four columns are the colour header plus
    // the three sizes.
    ASSERT_EQ(table.rowCount(), 3);
    ASSERT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.cellText(0, 0), QStringLiteral("色号"));
    // Sizes across in the order they were registered, colours down.
    EXPECT_EQ(QStringList({table.cellText(0, 1), table.cellText(0, 2), table.cellText(0, 3)}),
              QStringList({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}));
    EXPECT_EQ(QStringList({table.cellText(1, 0), table.cellText(2, 0)}),
              QStringList({QStringLiteral("红"), QStringLiteral("蓝")}));
    // Header cells are not editable; only variant cells take input.
    EXPECT_FALSE(table.flags(table.index(0, 1)) & Qt::ItemIsEditable);

    const auto [row, column] = cellOf(table, QStringLiteral("红"), QStringLiteral("M"), {});
    ASSERT_TRUE(table.setData(table.index(row, column), QStringLiteral("10")));
    const auto [zeroRow, zeroColumn] = cellOf(table, QStringLiteral("蓝"), QStringLiteral("S"), {});
    // A typed 0 is accepted but stores no line, so confirm reports 1 written line and the cell
    // reads back empty.
    ASSERT_TRUE(table.setCellText(zeroRow, zeroColumn, QStringLiteral("0")));
    EXPECT_EQ(table.confirm(), 1);
    EXPECT_EQ(lineTexts(ord()), QStringList{QStringLiteral("P/红/M/ 10")});
    // Read back into the table.
    EXPECT_EQ(table.cellText(row, column), QStringLiteral("10"));
    EXPECT_EQ(table.cellText(zeroRow, zeroColumn), QString());
    // Confirming stamps the order with the user given to OrderLines.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT upMan FROM tDD")).toString(),
              QStringLiteral("张三"));
}

TEST_F(OrderEditorTest, ProductQuantitiesAreWholeNumbers)
{
    VariantQtyTable table(*book, ord());
    table.chooseItem(QStringLiteral("P"));
    // The second argument allows a decimal point, which only material amounts take; digits must be
    // ASCII, so a full-width digit is refused.
    EXPECT_FALSE(VariantQtyTable::AcceptsChar(QLatin1Char('.'), false));
    EXPECT_TRUE(VariantQtyTable::AcceptsChar(QLatin1Char('.'), true));
    EXPECT_TRUE(VariantQtyTable::AcceptsChar(QLatin1Char('7'), false));
    EXPECT_FALSE(VariantQtyTable::AcceptsChar(QChar(0xFF17), false)); // full-width 7
    // Fractions, negatives, values too large for a quantity and header cells are all refused, and
    // a refused text leaves the cell as it was.
    EXPECT_FALSE(table.setCellText(1, 1, QStringLiteral("2.5")));
    EXPECT_FALSE(table.setCellText(1, 1, QStringLiteral("-3")));
    EXPECT_FALSE(table.setCellText(1, 1, QStringLiteral("99999999999")));
    EXPECT_FALSE(table.setCellText(0, 1, QStringLiteral("5"))); // a header
    EXPECT_EQ(table.cellText(1, 1), QString());
}

TEST_F(OrderEditorTest, ConfirmingReplacesOnlyTheChosenProductsLines)
{
    // P has two lines and Q one before the table opens; the table must show P's existing
    // quantities.
    ord().replaceLines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("S"), {}, 4},
                        {QStringLiteral("P"), QStringLiteral("蓝"), QStringLiteral("L"), {}, 6},
                        {QStringLiteral("Q"), {}, {}, {}, 9}});
    VariantQtyTable table(*book, ord());
    table.chooseItem(QStringLiteral("P"));
    const auto [row, column] = cellOf(table, QStringLiteral("蓝"), QStringLiteral("L"), {});
    EXPECT_EQ(table.cellText(row, column), QStringLiteral("6"));
    // Clearing the cell drops that line on confirm, while Q's line, belonging to another product,
    // is left alone.
    table.setCellText(row, column, QString());
    table.confirm();
    EXPECT_EQ(lineTexts(ord()),
              QStringList({QStringLiteral("P/红/S/ 4"), QStringLiteral("Q/// 9")}));

    // A product without variants is a single cell.
    table.chooseItem(QStringLiteral("Q"));
    ASSERT_EQ(table.rowCount(), 1);
    ASSERT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.cellText(0, 0), QStringLiteral("9"));
}

TEST_F(OrderEditorTest, ConfirmingWithoutAProductAsksForOne)
{
    // No item has been chosen, so confirm refuses with a RuleError instead of writing.
    VariantQtyTable table(*book, ord());
    try {
        table.confirm();
        ADD_FAILURE();
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("请先选择产品！"));
    }
}

TEST_F(OrderEditorTest, LinesOfVariantsNoLongerRegisteredStayVisible)
{
    // 绿 is not among P's colours and XL is not among its sizes, yet both lines must stay visible
    // and editable.
    ord().replaceLines({{QStringLiteral("P"), QStringLiteral("绿"), QStringLiteral("M"), {}, 3},
                        {QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("XL"), {}, 2}});
    VariantQtyTable table(*book, ord());
    table.chooseItem(QStringLiteral("P"));
    // The unregistered values get an extra row and column after the registered ones, marked stale
    // and drawn with a distinct foreground.
    ASSERT_EQ(table.rowCount(), 4);    // header, 红, 蓝, 绿
    ASSERT_EQ(table.columnCount(), 5); // header, S, M, L, XL
    EXPECT_EQ(table.cellText(3, 0), QStringLiteral("绿（未登记）"));
    EXPECT_TRUE(table.isStale(3, 0));
    EXPECT_EQ(table.cellText(0, 4), QStringLiteral("XL（未登记）"));
    EXPECT_TRUE(table.data(table.index(0, 4), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(table.isStale(1, 0));

    // Kept while they hold a quantity, gone once the clerk clears them.
    table.confirm();
    // Confirming untouched keeps both unregistered lines; once the only 绿 quantity is cleared, the
    // 绿 row is no longer built, so the table is back to three rows.
    EXPECT_EQ(lineTexts(ord()).size(), 2);
    const auto [row, column] = cellOf(table, QStringLiteral("绿"), QStringLiteral("M"), {});
    EXPECT_EQ(table.cellText(row, column), QStringLiteral("3"));
    table.setCellText(row, column, QString());
    table.confirm();
    EXPECT_EQ(lineTexts(ord()), QStringList{QStringLiteral("P/红/XL/ 2")});
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(OrderEditorTest, AFailedConfirmIsLoggedAndWritesNothing)
{
    ord().replaceLines({{QStringLiteral("P"), QStringLiteral("红"), QStringLiteral("S"), {}, 4}});
    VariantQtyTable table(*book, ord());
    table.chooseItem(QStringLiteral("P"));
    const auto [row, column] = cellOf(table, QStringLiteral("蓝"), QStringLiteral("M"), {});
    table.setCellText(row, column, QStringLiteral("8"));
    // The insert for the 蓝 line is made to fail, so the whole replacement must roll back and leave
    // the single 红 line.
    failOn(QStringLiteral("tDDmx"), QStringLiteral("INSERT"), QStringLiteral("NEW.shCode = '蓝'"));
    // The error log is removed first so that the text read later comes only from this failure.
    QFile::remove(GetErrLogFile());
    EXPECT_THROW(table.confirm(), StoreError);
    EXPECT_EQ(lineTexts(ord()), QStringList{QStringLiteral("P/红/S/ 4")});
    QFile log(GetErrLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("disk full"))) << text.toStdString();
    // The typed quantity is still there to try again.
    EXPECT_EQ(table.cellText(row, column), QStringLiteral("8"));
}

TEST_F(OrderEditorTest, DocumentModeTakesMaterialAmounts)
{
    // M1 is a material with one colour; MemoryTarget reports itself as a material, so the table
    // lists materials and takes decimal amounts.
    material(QStringLiteral("M1"), "2", {QStringLiteral("红")});
    MemoryTarget target;
    target.lines = {VariantLine{QStringLiteral("红"), {}, {}, D("1.5")},
                    VariantLine{QStringLiteral("红"), {}, {}, D("1")}};
    VariantQtyTable table(*book, target);
    EXPECT_EQ(table.items(), QStringList{QStringLiteral("M1")});
    EXPECT_EQ(table.missingItemMessage(), QStringLiteral("请先选择材料！"));
    table.chooseItem(QStringLiteral("M1"));
    // Materials here have colours only, so the table has one colour row and one amount column
    // without a header row.
    ASSERT_EQ(table.rowCount(), 1); // colours down, one amount column
    ASSERT_EQ(table.columnCount(), 2);
    // Two lines of one variant share its cell.
    EXPECT_EQ(table.cellText(0, 1), QStringLiteral("2.5"));
    EXPECT_FALSE(table.setCellText(0, 1, QStringLiteral("1.2.3")));
    ASSERT_TRUE(table.setCellText(0, 1, QStringLiteral("2.25")));
    // Confirm writes a single line per variant, so the two old lines become one line of 2.25.
    table.confirm();
    EXPECT_EQ(target.lines, (std::vector<VariantLine>{{QStringLiteral("红"), {}, {}, D("2.25")}}));

    target.fail = true;
    // A storage failure from the target propagates out of confirm.
    EXPECT_THROW(table.confirm(), StoreError);
}

// One layout: which dimensions P has, the expected grid shape, how many header rows and columns
// stay fixed, the corner text, and the width hint of column 0 (-1 where none is given).
struct LayoutCase {
    bool colours, models, sizes;
    int rows, columns, fixedColumns, fixedRows;
    const char *corner; // cell (0, 0)
    int firstWidth;
};

class EditorLayoutTest : public BomFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EditorLayoutTest, FollowsTheDimensionsTheProductHas)
{
    const LayoutCase c = GetParam();
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    const QStringList three{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // Two colours, two models, three sizes where present.
    product(QStringLiteral("P"), c.colours ? two : QStringList(), c.sizes ? three : QStringList(),
            c.models ? two : QStringList());
    order(QStringLiteral("O"));
    OrderLines lines(*book, QStringLiteral("O"), {});
    VariantQtyTable table(*book, lines);
    table.chooseItem(QStringLiteral("P"));
    EXPECT_EQ(table.rowCount(), c.rows);
    EXPECT_EQ(table.columnCount(), c.columns);
    EXPECT_EQ(table.fixedColumns(), c.fixedColumns);
    EXPECT_EQ(table.fixedRows(), c.fixedRows);
    EXPECT_EQ(table.cellText(0, 0), QString::fromUtf8(c.corner));
    EXPECT_EQ(table.columnWidthHint(0), c.firstWidth);
    EXPECT_EQ(table.hasColours(), c.colours);
    EXPECT_EQ(table.hasModels(), c.models);
    EXPECT_EQ(table.hasSizes(), c.sizes);

    // Every quantity cell stands for a different variant of the product.
    QSet<QString> seen;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int col = 0; col < table.columnCount(); ++col)
            if (const auto v = table.cellVariant(r, col)) {
                EXPECT_TRUE(table.setCellText(r, col, QStringLiteral("1")));
                seen.insert(v->shCode + QLatin1Char('/') + v->cmCode + QLatin1Char('/') +
                            v->xhCode);
            }
    // Every variant gets its own cell; with all three dimensions that is 2 colours × 2 models × 3
    // sizes = 12 cells, placed in a 5 × 5 grid of 4 colour-model rows by 3 size columns plus
    // headers.
    const int expected = (c.colours ? 2 : 1) * (c.models ? 2 : 1) * (c.sizes ? 3 : 1);
    EXPECT_EQ(seen.size(), expected);
    table.confirm();
    // Each cell set to 1 must become exactly one order line.
    EXPECT_EQ(lines.allLines().size(), size_t(expected));
}

// Without sizes there is no header row and the corner is the first row value; sizes alone run down
// the rows; a colour first column is hinted 80 wide, a model first column 40; no dimensions gives
// one cell with an empty corner and no width hint.
INSTANTIATE_TEST_SUITE_P(EightLayouts, EditorLayoutTest,
                         ::testing::Values(LayoutCase{true, true, true, 5, 5, 2, 1, "色号", 80},
                                           LayoutCase{true, false, true, 3, 4, 1, 1, "色号", 80},
                                           LayoutCase{true, true, false, 3, 3, 1, 1, "色号", 80},
                                           LayoutCase{true, false, false, 2, 2, 1, 0, "a", 80},
                                           LayoutCase{false, true, true, 3, 4, 1, 1, "型号", 40},
                                           LayoutCase{false, true, false, 2, 2, 1, 0, "a", 40},
                                           LayoutCase{false, false, true, 3, 2, 1, 0, "x", 80},
                                           LayoutCase{false, false, false, 1, 1, 0, 0, "", -1}));

TEST_F(OrderEditorTest, ColourAndModelRowsPutColoursOutermost)
{
    // Adding models A and B to P puts a model column after the colour column and doubles the rows.
    run(QStringLiteral("INSERT INTO tCPxh(cpCode, xhCode) VALUES('P', 'A'), ('P', 'B')"));
    VariantQtyTable table(*book, ord());
    table.chooseItem(QStringLiteral("P"));
    EXPECT_EQ(table.cellText(0, 1), QStringLiteral("型号"));
    EXPECT_EQ(table.columnWidthHint(1), 40);
    // Rows run colour outermost, models inside: row 1 is 红/A, row 2 红/B, row 3 蓝/A.
    EXPECT_EQ(QStringList({table.cellText(2, 0), table.cellText(2, 1)}),
              QStringList({QStringLiteral("红"), QStringLiteral("B")}));
    EXPECT_EQ(QStringList({table.cellText(3, 0), table.cellText(3, 1)}),
              QStringList({QStringLiteral("蓝"), QStringLiteral("A")}));
    // Columns 0 and 1 are colour and model, so column 3 is the second size, M.
    const auto v = table.cellVariant(3, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(QStringList({v->shCode, v->cmCode, v->xhCode}),
              QStringList({QStringLiteral("蓝"), QStringLiteral("M"), QStringLiteral("A")}));
}

TEST_F(OrderEditorTest, OrderLinesRefuseWhatTheEditorCouldNotProduce)
{
    // OrderLines refuses what the editor could not produce: two lines for one variant, an unknown
    // product, a fractional quantity through replaceItemLines, or an unknown order.
    EXPECT_THROW(ord().replaceLines({{QStringLiteral("P"), QStringLiteral("红"), {}, {}, 1},
                                     {QStringLiteral("P"), QStringLiteral("红"), {}, {}, 2}}),
                 RuleError);
    EXPECT_THROW(ord().replaceLines({{QStringLiteral("X"), {}, {}, {}, 1}}), RuleError);
    EXPECT_THROW(
        ord().replaceItemLines(QStringLiteral("P"), {{QStringLiteral("红"), {}, {}, D("2.5")}}),
        RuleError);
    EXPECT_THROW(OrderLines(*book, QStringLiteral("nope"), {}).replaceLines({}), RuleError);
    // Each refusal happened before writing, so the order is still empty.
    EXPECT_TRUE(ord().allLines().empty());

    ord().replaceLines({{QStringLiteral("P"), QStringLiteral("红"), {}, {}, 1},
                        {QStringLiteral("Q"), {}, {}, {}, 2}});
    // Removing P drops all its lines, leaving a single product total: Q with 2.
    ord().removeProduct(QStringLiteral("P"));
    ASSERT_EQ(ord().productTotals().size(), 1u);
    EXPECT_EQ(ord().productTotals()[0].qty, 2);
}
