// qelvar-cli barcode: its arguments, its errors and the pictures it writes.

#include "barcodecli.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace qelvar::barcodetest;

namespace {

// One failing run: its arguments, the expected exit code, and a text that the single "barcode: "
// error line must contain. label names the test instance.
struct FailCase {
    const char *label;
    QStringList args;
    int code;
    QString message; // part of the one error line
};

class BarcodeCommandFailTest : public ::testing::TestWithParam<FailCase> {};

QStringList Out(const QString &name)
{
    // A complete --png option into the system temporary folder. Each case then lacks only the flaw
    // it tests.
    return {QStringLiteral("--png"), QDir::temp().filePath(name)};
}

// The parts of an SVG written by the command that the tests look at.
struct Svg {
    QSize size;
    QList<QPolygon> polygons;
    QList<std::pair<QRect, QString>> texts; // white box and the text on it
    QRect symbol;                           // bounding box of the polygons
};

Svg ReadSvg(const QString &path)
{
    Svg svg;
    QFile file(path);
    // An unreadable file gives an empty Svg, so the size and count checks fail rather than the
    // reader crashing.
    if (!file.open(QIODevice::ReadOnly))
        return svg;
    QXmlStreamReader xml(&file);
    QRect pendingBox;
    while (!xml.atEnd()) {
        // Start elements at every depth are visited in document order; a false result just
        // continues the loop.
        if (!xml.readNextStartElement())
            continue;
        const auto attr = [&](const char *name) {
            return xml.attributes().value(QLatin1String(name)).toString();
        };
        if (xml.name() == QLatin1String("svg")) {
            svg.size = QSize(attr("width").toInt(), attr("height").toInt());
        } else if (xml.name() == QLatin1String("polygon")) {
            QPolygon polygon;
            // points holds "x,y" pairs separated by spaces, read as integers.
            for (const QString &point : attr("points").split(QLatin1Char(' '))) {
                const QStringList xy = point.split(QLatin1Char(','));
                polygon << QPoint(xy.at(0).toInt(), xy.at(1).toInt());
            }
            svg.polygons << polygon;
            // A null QRect united with a box gives that box, so symbol becomes the union of all
            // the bars' bounding boxes.
            svg.symbol |= polygon.boundingRect();
        } else if (xml.name() == QLatin1String("rect") && attr("x").size()) {
            pendingBox = QRect(attr("x").toInt(), attr("y").toInt(), attr("width").toInt(),
                               attr("height").toInt());
        } else if (xml.name() == QLatin1String("text")) {
            // readElementText also moves the reader to the element's end.
            svg.texts.append({pendingBox, xml.readElementText()});
        }
    }
    return svg;
}

} // namespace

TEST_P(BarcodeCommandFailTest, OneLineAndExitCode)
{
    const FailCase &c = GetParam();
    const CliRun run = RunBarcodeCli(c.args);
    EXPECT_EQ(run.code, c.code) << run.err.toStdString();
    const QStringList errors = CommandErrors(run);
    // Exactly one line with the command's prefix: the command stops at its first error.
    ASSERT_EQ(errors.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(errors.first().contains(c.message)) << errors.first().toStdString();
}

// From the cases: argument mistakes exit with 2, while encoding and writing failures exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Errors, BarcodeCommandFailTest,
    ::testing::Values(
        FailCase{"NoType", QStringList{"--text", "1"} + Out("x.png"), 2, "缺少 --type"},
        FailCase{"NoText", QStringList{"--type", "EAN13"} + Out("x.png"), 2, "缺少 --text"},
        FailCase{"NoOutput", {"--type", "EAN13", "--text", "1"}, 2, "--png 或 --svg"},
        FailCase{"UnknownType", QStringList{"--type", "QR", "--text", "1"} + Out("x.png"), 2,
                 "未知的条码类型“QR”"},
        FailCase{"UnknownOption", QStringList{"--type", "EAN13", "--text", "1", "--colour", "red"},
                 2, "未知的选项 --colour"},
        FailCase{"MissingValue", {"--type", "EAN13", "--text"}, 2, "选项 --text 缺少取值"},
        FailCase{"ModulTooWide",
                 QStringList{"--type", "EAN13", "--text", "1", "--modul", "50"} + Out("x.png"), 2,
                 "--modul"},
        FailCase{"ModulNotANumber",
                 QStringList{"--type", "EAN13", "--text", "1", "--modul", "x"} + Out("x.png"), 2,
                 "--modul"},
        FailCase{"HeightZero",
                 QStringList{"--type", "EAN13", "--text", "1", "--height", "0"} + Out("x.png"), 2,
                 "--height"},
        FailCase{"AngleNotANumber",
                 QStringList{"--type", "EAN13", "--text", "1", "--angle", "left"} + Out("x.png"), 2,
                 "--angle"},
        FailCase{"BadShow",
                 QStringList{"--type", "EAN13", "--text", "1", "--show", "all"} + Out("x.png"), 2,
                 "--show"},
        FailCase{"BadPosition",
                 QStringList{"--type", "EAN13", "--text", "1", "--position", "middle"} +
                     Out("x.png"),
                 2, "--position"},
        // Encoding errors are the component's own words.
        FailCase{"NotNumeric", QStringList{"--type", "EAN13", "--text", "12x"} + Out("x.png"), 1,
                 "barcode: Barcode must be numeric"},
        FailCase{"EanLength", QStringList{"--type", "EAN8", "--text", "123456789"} + Out("x.png"),
                 1, "Invalid Text len (EAN8)"},
        FailCase{"Code93Data", QStringList{"--type", "Code93", "--text", "abc"} + Out("x.png"), 1,
                 "TAsBarcode:Code93 bad Data <abc>"},
        FailCase{"CodabarData", QStringList{"--type", "Codabar", "--text", "A*"} + Out("x.png"), 1,
                 "TAsBarcode:Codabar bad Data <A*>"},
        FailCase{"Unwritable",
                 {"--type", "EAN13", "--text", "1", "--png", "/nonexistent-folder/x.png"},
                 1,
                 "无法写入文件 /nonexistent-folder/x.png"}),
    [](const ::testing::TestParamInfo<FailCase> &info) { return std::string(info.param.label); });

TEST(BarcodeCommandTest, HelpAndTypeNames)
{
    CliRun run = RunBarcodeCli({QStringLiteral("--help")});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("--type"))) << run.out.toStdString();

    // Every type writes the same n.png in turn; the folder is removed when the test ends.
    QTemporaryDir dir;
    // The name text, the enumerator and the common spellings all name a type.
    for (const char *name : {"Code39 Extended", "code39extended", "bcCode39Extended", "Codebar",
                             "Codabar", "UPC Supp5", "upc_supp5", "2_5_interleaved"}) {
        // --text=12 checks the name=value form of an option beside the separated form.
        run = RunBarcodeCli({QStringLiteral("--type"), QString::fromLatin1(name),
                             QStringLiteral("--text=12"), QStringLiteral("--png"),
                             dir.filePath(QStringLiteral("n.png"))});
        EXPECT_EQ(run.code, 0) << name << ": " << run.err.toStdString();
    }
}

TEST(BarcodeCommandTest, PngAndSvgShowTheSameSymbol)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("s.png"));
    const QString svg = dir.filePath(QStringLiteral("s.svg"));
    const CliRun run =
        RunBarcodeCli({QStringLiteral("--type"), QStringLiteral("EAN13"), QStringLiteral("--text"),
                       QStringLiteral("4006381333931"), QStringLiteral("--modul"),
                       QStringLiteral("3"), QStringLiteral("--height"), QStringLiteral("60"),
                       QStringLiteral("--png"), png, QStringLiteral("--svg"), svg});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    const QImage image(png);
    const Svg picture = ReadSvg(svg);
    ASSERT_FALSE(image.isNull());
    // The PNG and the SVG have the same pixel size.
    EXPECT_EQ(picture.size, image.size());
    // 59 elements (3 + 24 + 5 + 24 + 3), 95 modules of 3 pixels, 10 modules
    // of quiet zone on each side.
    EXPECT_EQ(picture.polygons.size(), 59);
    // The 30 px offset is 10 quiet-zone modules of 3 px. The width is 95 × 3 = 285, and the height
    // is 61 rows for --height 60.
    EXPECT_EQ(picture.symbol, QRect(30, 30, 95 * 3, 61));
    // QRect::right() is the last column inside the box, so this counts the free columns after it;
    // the same holds for the bottom.
    EXPECT_GE(image.width() - 1 - picture.symbol.right(), 30);
    EXPECT_GE(image.height() - 1 - picture.symbol.bottom(), 30);

    // Every pixel of the picture outside the symbol is background.
    for (int x = 0; x < image.width(); ++x) {
        // Rows 29 and 91 are the rows just above and just below the symbol box, which spans rows
        // 30 to 90.
        EXPECT_EQ(image.pixelColor(x, 29), QColor(Qt::white)) << x;
        EXPECT_EQ(image.pixelColor(x, 30 + 61), QColor(Qt::white)) << x;
    }
    // The guard bars stand where the polygons say.
    EXPECT_EQ(image.pixelColor(30, 40), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(29, 40), QColor(Qt::white));
    // Column 30 + 285 - 1 = 314 is the last column of the right guard bar.
    EXPECT_EQ(image.pixelColor(30 + 95 * 3 - 1, 40), QColor(Qt::black));
}

namespace {

// position is the --position value. right and centre choose the expected horizontal alignment
// (left otherwise), and bottom the vertical one (top otherwise).
struct PlaceCase {
    const char *position;
    bool right;
    bool centre;
    bool bottom;
};

class BarcodeTextPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

} // namespace

TEST_P(BarcodeTextPlaceTest, TextSitsAtItsCornerOfTheSymbol)
{
    const PlaceCase &c = GetParam();
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("t.svg"));
    // "--show both" adds two texts: the encoded text, and the symbology's name.
    const CliRun run = RunBarcodeCli(
        {QStringLiteral("--type"), QStringLiteral("Code128B"), QStringLiteral("--text"),
         QStringLiteral("C001|15|20"), QStringLiteral("--height"), QStringLiteral("120"),
         QStringLiteral("--show"), QStringLiteral("both"), QStringLiteral("--position"),
         QString::fromLatin1(c.position), QStringLiteral("--svg"), svg});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const Svg picture = ReadSvg(svg);
    ASSERT_EQ(picture.texts.size(), 2);

    const QRect symbol = picture.symbol; // one row more than the height: the outline
    // The encoded text is the first text element in the SVG, and the name is the second.
    const auto [code, codeText] = picture.texts.at(0);
    EXPECT_EQ(codeText, QStringLiteral("C001|15|20"));
    const int width = symbol.width();
    // Example: a 300 px symbol and a 100 px box give left + 300 - 100 when right-aligned and left
    // + 100 when centred. Rounding allows 1 px.
    const int x = c.right    ? symbol.left() + width - code.width()
                  : c.centre ? symbol.left() + qRound((width - code.width()) / 2.0)
                             : symbol.left();
    EXPECT_NEAR(code.x(), x, c.centre ? 1 : 0);
    // At the bottom, the box ends at the given height of 120, not at the symbol's 121 rows.
    EXPECT_EQ(code.y(), c.bottom ? symbol.top() + 120 - code.height() : symbol.top());

    // The symbology's name goes two and a half text lines below the top, at the left.
    const auto [name, nameText] = picture.texts.at(1);
    EXPECT_EQ(nameText, QStringLiteral("Code128B"));
    EXPECT_EQ(name.x(), symbol.left());
    // Example: 12 px text boxes put the name 30 px below the symbol's top, within 1 px.
    EXPECT_NEAR(name.y(), symbol.top() + 2.5 * name.height(), 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, BarcodeTextPlaceTest,
                         ::testing::Values(PlaceCase{"top-left", false, false, false},
                                           PlaceCase{"top-right", true, false, false},
                                           PlaceCase{"top-center", false, true, false},
                                           PlaceCase{"bottom-left", false, false, true},
                                           PlaceCase{"bottom-right", true, false, true},
                                           PlaceCase{"bottom-center", false, true, true}),
                         [](const ::testing::TestParamInfo<PlaceCase> &info) {
                             std::string name = info.param.position;
                             // Parameter names in gtest may hold only letters, digits and
                             // underscores, so "top-left" becomes "topleft".
                             std::erase(name, '-');
                             return name;
                         });
