// The component's settings and its drawing on an image: sizes, rotation,
// colours and the bookkeeping of OnChange.

#include "barcode/linecodes.h"
#include "barcode/tasbarcode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace qelvar;

namespace {

// Three distinct colours: Draw paints spaces blue and bars black over a red ground, so any non-red
// pixel counts as painted and IsBar can tell bars from spaces.
const QColor Background(255, 0, 0);
const QColor SpaceColor(0, 0, 255);
const QColor BarColor(0, 0, 0);

// Draws on a red image with blue spaces, so every painted pixel shows.
QImage Draw(TAsBarcode &barcode, QSize size = QSize(300, 300))
{
    // Draw overwrites the barcode's Color and ColorBar with SpaceColor and BarColor, so colours a
    // test set earlier are replaced. The image is filled first, so pixels the barcode leaves alone
    // stay Background.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    barcode.SetColor(SpaceColor);
    barcode.SetColorBar(BarColor);
    QPainter painter(&image);
    barcode.DrawBarcode(painter);
    return image;
}

QRect PaintedBox(const QImage &image)
{
    // Starts as a null QRect; uniting a 1x1 rect for each painted pixel grows it to the bounding
    // box, and an image with nothing painted returns the null rect. Every pixel is read, 90,000 of
    // them for the default 300x300 size.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool IsBar(const QImage &image, int x, int y)
{
    // Exact match only: a pixel blended between the bar and space colours counts as neither.
    return image.pixelColor(x, y) == BarColor;
}

// Widths of the runs of equal colour along one row, from `from` to `to`.
std::vector<int> RunsAlongRow(const QImage &image, int y, int from, int to)
{
    std::vector<int> runs;
    // The first pixel always opens a run because runs is empty, and each later colour change opens
    // the next one. Both ends are inclusive. Example: bar, bar, space, bar gives {2, 1, 1}.
    QColor current;
    for (int x = from; x <= to; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (runs.empty() || c != current) {
            runs.push_back(0);
            current = c;
        }
        ++runs.back();
    }
    return runs;
}

// Code 128B with text "A": start, one character, check and stop make 46 modules, so the width is
// 46 at module 1 and 92 at module 2.
TAsBarcode Ticket()
{
    TAsBarcode barcode;
    barcode.SetTyp(bcCode128B);
    barcode.SetText(QStringLiteral("A"));
    return barcode;
}

} // namespace

// Later tests lean on these: WidthReadAndWrite relies on the default EAN-13 type and module 1, and
// the Assign test expects stpTopLeft to remain on the target.
TEST(TAsBarcodeTest, Defaults)
{
    TAsBarcode barcode;
    EXPECT_EQ(barcode.Typ(), bcCodeEAN13);
    EXPECT_TRUE(barcode.Text().isEmpty());
    EXPECT_EQ(barcode.Modul(), 1);
    EXPECT_EQ(barcode.Ratio(), 2.0);
    EXPECT_EQ(barcode.Height(), 0);
    EXPECT_EQ(barcode.CheckSumMethod(), csmModulo10);
    EXPECT_FALSE(barcode.Checksum());
    EXPECT_EQ(barcode.ShowText(), bcoNone);
    EXPECT_EQ(barcode.ShowTextPosition(), stpTopLeft);
    EXPECT_EQ(barcode.Color(), QColor(Qt::white));
    EXPECT_EQ(barcode.ColorBar(), QColor(Qt::black));
}

TEST(TAsBarcodeTest, OnChangeFollowsEveryChangeAndOnlyChanges)
{
    TAsBarcode barcode;
    int changes = 0;
    barcode.SetOnChange([&] { ++changes; });

    // Setting the same text twice gives only one notice, so these six calls add up to five.
    barcode.SetText(QStringLiteral("1"));
    barcode.SetText(QStringLiteral("1"));
    barcode.SetLeft(3);
    barcode.SetAngle(90);
    barcode.SetColorBar(Qt::blue);
    barcode.SetShowText(bcoBoth);
    EXPECT_EQ(changes, 5);

    // Modul takes only 1 to 49; the rest is ignored without a notice.
    barcode.SetModul(49);
    EXPECT_EQ(changes, 6);
    // 60, 0, 50 and -1 all fall outside 1..49; neither Modul nor the count moves.
    for (int wrong : {60, 0, 50, -1}) {
        barcode.SetModul(wrong);
        EXPECT_EQ(barcode.Modul(), 49) << wrong;
    }
    EXPECT_EQ(changes, 6);
}

TEST(TAsBarcodeTest, RatioIsBroughtIntoTheRangeOfTheSymbology)
{
    struct Case {
        TBarcodeType typ;
        const char *text;
        double given;
        double used;
    };
    const std::vector<Case> cases = {
        {bcCode_2_5_matrix, "1", 2.0, 2.25},
        {bcCode_2_5_matrix, "1", 3.5, 3.0},
        {bcCode39, "A", 1.5, 2.0},
        {bcCodeCodabar, "1", 4.0, 3.0},
        {bcCodeUPC_Supp5, "12345", 1.0, 2.0},
        {bcCode_2_5_interleaved, "12", 2.5, 2.5},
        {bcCode128B, "A", 5.0, 5.0},
        {bcCode93, "A", 1.0, 1.0},
        {bcCodeEAN128C, "12", 2.5, 2.5},
        {bcCodePostNet, "1", 0.5, 0.5},
    };
    // The ratio is corrected only when Width() lays out the symbol, not by SetRatio. The handler
    // is attached after SetRatio, so it counts just that correction: one call when the value
    // moves, none when it was already in range. By these cases, 2 of 5 matrix keeps ratios between
    // 2.25 and 3.0, Code 39 takes at least 2.0, Codabar at most 3.0, and the other listed types
    // keep what they were given.
    for (const Case &c : cases) {
        TAsBarcode barcode;
        barcode.SetTyp(c.typ);
        barcode.SetText(QString::fromLatin1(c.text));
        barcode.SetRatio(c.given);
        int changes = 0;
        barcode.SetOnChange([&] { ++changes; });
        // Called only for its side effect of bringing Ratio into range.
        barcode.Width();
        EXPECT_EQ(barcode.Ratio(), c.used) << c.typ;
        EXPECT_EQ(changes, c.given == c.used ? 0 : 1) << c.typ;
    }
}

TEST(TAsBarcodeTest, ModuleWidthsRoundHalfToEven)
{
    struct Case {
        int modul;
        double ratio;
        std::array<int, 4> units;
    };
    // The expected values follow w1 = modul and w2 = modul * ratio rounded half to even, then w3 =
    // 1.5 * w2 and w4 = 2 * w2. Examples: 3 * 2.5 = 7.5 gives 8; 5 * 2.5 = 12.5 gives 12, then 18
    // and 24; 1 * 2.5 = 2.5 gives 2.
    const std::vector<Case> cases = {
        {1, 2.0, {1, 2, 3, 4}},    {1, 2.5, {1, 2, 3, 4}},  {3, 2.5, {3, 8, 12, 16}},
        {5, 2.5, {5, 12, 18, 24}}, {2, 3.0, {2, 6, 9, 12}}, {49, 2.0, {49, 98, 147, 196}},
    };
    for (const Case &c : cases) {
        const ModuleWidths w = MakeModuleWidths(c.modul, c.ratio);
        EXPECT_EQ((std::array<int, 4>{w[1], w[2], w[3], w[4]}), c.units)
            << c.modul << " " << c.ratio;
    }
}

TEST(TAsBarcodeTest, WidthReadAndWrite)
{
    TAsBarcode barcode;
    barcode.SetText(QStringLiteral("4006381333931"));
    // The default EAN-13 symbol with 13 digits is 95 modules wide; at module 2 every element
    // doubles, giving 190.
    EXPECT_EQ(barcode.Width(), 95);
    barcode.SetModul(2);
    EXPECT_EQ(barcode.Width(), 190);

    // Writing the width rescales the module: 2 * 300 div 190 = 3.
    barcode.SetWidth(300);
    EXPECT_EQ(barcode.Modul(), 3);
    // The written 300 is not kept: the result is 95 modules * 3 = 285.
    EXPECT_EQ(barcode.Width(), 285);
    // 3 * 50 div 285 = 0 is not a module width: nothing changes.
    barcode.SetWidth(50);
    EXPECT_EQ(barcode.Modul(), 3);

    // A wider ratio widens only the wide elements: "*A*" has 9 wide and 18
    // narrow elements and two narrow gaps.
    TAsBarcode code39;
    code39.SetTyp(bcCode39);
    code39.SetText(QStringLiteral("A"));
    // The 20 narrow units stay fixed and only the wide term scales: 38 at ratio 2, 47 at ratio 3.
    EXPECT_EQ(code39.Width(), 20 + 9 * 2);
    code39.SetRatio(3);
    EXPECT_EQ(code39.Width(), 20 + 9 * 3);
}

TEST(TAsBarcodeTest, CanvasSizeFollowsTheAngle)
{
    TAsBarcode barcode;
    barcode.SetText(QStringLiteral("4006381333931")); // width 95
    barcode.SetHeight(40);
    // round(x + 0.5) rounds ties to even: 95.5 -> 96, 40.5 -> 40.
    EXPECT_EQ(barcode.CanvasWidth(), 96);
    EXPECT_EQ(barcode.CanvasHeight(), 40);
    // At 90 degrees the sides swap: the canvas is as wide as the bars are tall and as tall as the
    // symbol is wide.
    barcode.SetAngle(90);
    EXPECT_EQ(barcode.CanvasWidth(), 41);
    EXPECT_EQ(barcode.CanvasHeight(), 96);
    barcode.SetAngle(45);
    // (95 + 40) * 0.7071 + 0.5 = 95.96
    EXPECT_EQ(barcode.CanvasWidth(), 96);
    // At 45 degrees cos and sin are equal, so both sides come out at the same 96.
    EXPECT_EQ(barcode.CanvasHeight(), 96);
}

TEST(TAsBarcodeTest, AssignCopiesTheDrawingSettings)
{
    TAsBarcode source;
    int sourceChanges = 0;
    source.SetTyp(bcCode39);
    source.SetText(QStringLiteral("ABC"));
    source.SetLeft(1);
    source.SetTop(2);
    source.SetHeight(3);
    source.SetModul(4);
    source.SetRatio(2.5);
    source.SetAngle(90);
    source.SetChecksum(true);
    source.SetCheckSumMethod(csmNone);
    source.SetShowText(bcoTyp);
    source.SetColor(Qt::yellow);
    source.SetColorBar(Qt::blue);
    source.SetShowTextPosition(stpBottomRight);
    // The handler is set last, so none of the setters above count toward sourceChanges.
    source.SetOnChange([&] { ++sourceChanges; });

    TAsBarcode target;
    // Assign brings the handler along with the settings and calls it once, which is the 1 below;
    // the later SetLeft on the target reaches the same lambda.
    target.Assign(&source);
    EXPECT_EQ(target.Typ(), bcCode39);
    EXPECT_EQ(target.Text(), QStringLiteral("ABC"));
    // The QRect only packs four ints into one comparison; these fields are not geometry.
    EXPECT_EQ(QRect(target.Left(), target.Top(), target.Height(), target.Modul()),
              QRect(1, 2, 3, 4));
    EXPECT_EQ(target.Ratio(), 2.5);
    EXPECT_EQ(target.Angle(), 90);
    EXPECT_TRUE(target.Checksum());
    EXPECT_EQ(target.CheckSumMethod(), csmNone);
    EXPECT_EQ(target.ShowText(), bcoTyp);
    EXPECT_EQ(target.Color(), QColor(Qt::yellow));
    EXPECT_EQ(target.ColorBar(), QColor(Qt::blue));
    EXPECT_EQ(target.ShowTextPosition(), stpTopLeft); // not among the copied settings
    // The handler comes along and hears of the change.
    EXPECT_EQ(sourceChanges, 1);
    target.SetLeft(9);
    EXPECT_EQ(sourceChanges, 2);

    // A null source leaves every setting as it was.
    target.Assign(nullptr);
    EXPECT_EQ(target.Left(), 9);
}

TEST(TAsBarcodeTest, ElementsArePaintedAtTheirWidths)
{
    TAsBarcode barcode = Ticket();
    barcode.SetModul(2);
    barcode.SetHeight(20);
    barcode.SetLeft(10);
    barcode.SetTop(5);
    const QImage image = Draw(barcode);
    const int width = barcode.Width();
    ASSERT_EQ(width, 92);
    // Height 20 paints 21 rows, 5 through 25, because the outline reaches one unit past the
    // bottom; the width matches exactly.
    EXPECT_EQ(PaintedBox(image), QRect(10, 5, width, 21));

    // Start B, "A", check 34, stop, at two pixels a module.
    const std::string pattern = "211214"
                                "111323"
                                "131123"
                                "2331112";
    // Each digit is one element's width in modules, starting with a bar and alternating. Doubling
    // gives pixels: the leading 2 becomes the 4-pixel bar at x 10..13, which the checks below
    // confirm along with the blue space at x 14.
    std::vector<int> expected;
    for (char c : pattern)
        expected.push_back(2 * (c - '0'));
    // Row 15 lies midway through rows 5..25, away from both edges.
    EXPECT_EQ(RunsAlongRow(image, 15, 10, 10 + width - 1), expected);
    EXPECT_TRUE(IsBar(image, 13, 15));
    EXPECT_EQ(image.pixelColor(14, 15), SpaceColor);
}

TEST(TAsBarcodeTest, ShortBarsHangFromTheTop)
{
    TAsBarcode barcode;
    barcode.SetTyp(bcCodePostNet);
    barcode.SetText(QStringLiteral("1")); // 51 A1A1A15151 5: a half bar at x = 3
    barcode.SetHeight(50);
    const QImage image = Draw(barcode);
    // Height 50 paints rows 0..50, so row 50 is the last row of a full-height bar, while a half
    // bar stops at row 20.
    EXPECT_TRUE(IsBar(image, 0, 50)); // frame bar, full height
    EXPECT_TRUE(IsBar(image, 3, 20)); // half bar: rows 0..20
    EXPECT_FALSE(IsBar(image, 3, 21));
    EXPECT_TRUE(IsBar(image, 12, 50)); // the fourth bar of the digit is full
}

namespace {

// The cases show positive angles turning the symbol counter-clockwise on screen: at 90 the left
// edge moves to the bottom, and -90 lands where 270 does.
struct AngleCase {
    double angle;
    // The first element (a bar) lies along this edge of the box.
    enum Edge { LeftEdge, BottomEdge, RightEdge, TopEdge } firstEdge;
};

class RotationTest : public ::testing::TestWithParam<AngleCase> {};

} // namespace

TEST_P(RotationTest, TurnedSymbolStaysInItsBoxAndStartsAtTheRightEdge)
{
    const AngleCase &c = GetParam();
    TAsBarcode barcode = Ticket(); // width 46
    barcode.SetHeight(20);
    barcode.SetLeft(30);
    barcode.SetTop(40);
    barcode.SetAngle(c.angle);
    const QImage image = Draw(barcode);
    const int width = barcode.Width();
    // At 0 and 180 the symbol lies flat, so its box is width by height; at 90 and 270 the two
    // sides swap.
    const bool upright = c.firstEdge == AngleCase::LeftEdge || c.firstEdge == AngleCase::RightEdge;
    const QSize box = upright ? QSize(width, 20) : QSize(20, width);

    // The rotated box starts at (Left, Top); the outline pen may reach one
    // unit past it on the far sides.
    const QRect painted = PaintedBox(image);
    EXPECT_TRUE(QRect(30, 40, box.width() + 1, box.height() + 1).contains(painted))
        << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
    EXPECT_GE(painted.width(), box.width());
    EXPECT_GE(painted.height(), box.height());

    // The start character opens with a bar two modules wide along the edge.
    const QRect edge = c.firstEdge == AngleCase::LeftEdge
                           ? QRect(painted.left(), painted.top(), 1, painted.height())
                       : c.firstEdge == AngleCase::RightEdge
                           ? QRect(painted.right(), painted.top(), 1, painted.height())
                       : c.firstEdge == AngleCase::BottomEdge
                           ? QRect(painted.left(), painted.bottom(), painted.width(), 1)
                           : QRect(painted.left(), painted.top(), painted.width(), 1);
    int bars = 0;
    for (int y = edge.top(); y <= edge.bottom(); ++y)
        for (int x = edge.left(); x <= edge.right(); ++x)
            bars += IsBar(image, x, y);
    // At least 20 pixels, the shorter box side, so an empty strip cannot pass, and every pixel in
    // the strip must be bar colour.
    EXPECT_GE(bars, 20);
    EXPECT_EQ(bars, edge.width() * edge.height());
}

INSTANTIATE_TEST_SUITE_P(Angles, RotationTest,
                         ::testing::Values(AngleCase{0, AngleCase::LeftEdge},
                                           AngleCase{90, AngleCase::BottomEdge},
                                           AngleCase{180, AngleCase::RightEdge},
                                           AngleCase{270, AngleCase::TopEdge},
                                           AngleCase{-90, AngleCase::TopEdge}));

TEST(TAsBarcodeTest, DrawingLeavesThePainterAsItWas)
{
    TAsBarcode barcode = Ticket();
    barcode.SetHeight(10);
    QImage image(100, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    // Any pen or brush that DrawBarcode sets and does not restore would differ from this width-3
    // green pen and cyan brush and fail the comparisons.
    const QPen pen(Qt::green, 3);
    const QBrush brush(Qt::cyan);
    painter.setPen(pen);
    painter.setBrush(brush);
    barcode.DrawBarcode(painter);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
}
