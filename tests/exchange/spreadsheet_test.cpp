/*
 * Checks the workbook reader against files from several writers: libxlsxwriter workbooks written
 * into a temporary folder, committed .xls, .ods and .xlsx files, openpyxl output made at run time,
 * and raw CSV and text bytes. Most tests open a file with Spreadsheet::Open and read it back
 * through sheetNames, rowCount, columnCount, cell and columnWidth. Sheets count from 0, and rows
 * and columns count from 1. Other tests cover column letters, cell display text, OPC part-name
 * resolution, the sampled column count, and the SpreadsheetError messages for files that cannot be
 * opened.
 */
#include "exchange/opcpackage.h"
#include "exchange/spreadsheet.h"
#include "sheetfixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <functional>

using namespace qelvar;

namespace {

// The committed workbooks of the formats libxlsxwriter cannot write (see
// tools/make_sheet_fixtures.py), in tests/data. The build names the folder:
// __FILE__ is relative to the build folder when the compiler cache rewrites
// paths, and the tests do not run there.
QString fixture(const char *name)
{
    // Joins the build-given data folder to the name without checking that the file exists. A
    // missing file surfaces only when Open throws.
    return QStringLiteral(QELVAR_TEST_DATA "/") + QString::fromUtf8(name);
}

// Writes an .xlsx workbook with libxlsxwriter; `fill` gets the workbook.
QString writeXlsx(const QTemporaryDir &dir, const char *name,
                  const std::function<void(lxw_workbook *)> &fill)
{
    // The name may hold Chinese letters. QFile::encodeName gives the local 8-bit form of the path
    // that libxlsxwriter's C API expects.
    const QString path = dir.filePath(QString::fromUtf8(name));
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    // Nothing is on disk until workbook_close writes and frees the workbook, so fill must do all
    // its work before this returns.
    fill(wb);
    // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions returning void.
    // After a failed close the path is still returned, and the later Open fails on its own.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// Writes the bytes as given, so tests can feed the reader cut, foreign-encoded or misnamed files.
// The QFile closes when it leaves scope, before the caller reads the path.
QString writeBytes(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Display text of one cell. The sheet counts from 0, and the row and column from 1.
QString text(const Spreadsheet &book, int sheet, int row, int column)
{
    return book.cell(sheet, row, column).toText();
}

} // namespace

TEST(SpreadsheetColumnLetter, LettersAndNumbersAreInverse)
{
    // Letters form a base-26 system with no zero digit. 27 is one full alphabet plus one, so AA.
    // 702 is 26×26+26, the last two-letter column ZZ. 16384 gives XFD.
    const struct {
        int column;
        const char *letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto &c : cases) {
        EXPECT_EQ(Spreadsheet::ColumnLetter(c.column), QLatin1String(c.letters)) << c.column;
        // The letters are lowercased before conversion, so ColumnNumber must ignore case.
        EXPECT_EQ(Spreadsheet::ColumnNumber(QString::fromLatin1(c.letters).toLower()), c.column);
    }
    // Column 0 has no letters. Text holding a digit, or no text at all, gives column 0.
    EXPECT_EQ(Spreadsheet::ColumnLetter(0), QString());
    EXPECT_EQ(Spreadsheet::ColumnNumber(QStringLiteral("A1")), 0);
    EXPECT_EQ(Spreadsheet::ColumnNumber(QString()), 0);
}

TEST(SpreadsheetCellText, ShowsValuesTheWayTheSampleGridDoes)
{
    // Numbers show without float noise or trailing zeros. 0.1+0.2 shows as 0.3, negative zero
    // shows as 0, and a twelve-digit whole number shows in full rather than in exponent form.
    auto number = [](double v) {
        SheetCell c;
        c.kind = SheetCell::Kind::Number;
        c.number = v;
        return c.toText();
    };
    EXPECT_EQ(number(12), QStringLiteral("12"));
    EXPECT_EQ(number(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(number(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(number(-0.0), QStringLiteral("0"));
    EXPECT_EQ(number(123456789012.0), QStringLiteral("123456789012"));

    // A DateTime at midnight shows the date alone. Any other time of day adds hours, minutes and
    // seconds.
    SheetCell date;
    date.kind = SheetCell::Kind::DateTime;
    date.dateTime = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(date.toText(), QStringLiteral("2024-03-05"));
    date.dateTime.setTime(QTime(14, 30, 5));
    EXPECT_EQ(date.toText(), QStringLiteral("2024-03-05 14:30:05"));

    // A Boolean cell whose boolean member was never set reads False, so that member starts out
    // false.
    SheetCell flag;
    flag.kind = SheetCell::Kind::Boolean;
    EXPECT_EQ(flag.toText(), QStringLiteral("False"));
    flag.boolean = true;
    EXPECT_EQ(flag.toText(), QStringLiteral("True"));

    // Text made only of spaces and tabs counts as empty, and so does a default-built cell.
    SheetCell blank;
    blank.kind = SheetCell::Kind::Text;
    blank.text = QStringLiteral("  \t");
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(SheetCell().isEmpty());
}

TEST(SpreadsheetXlsx, ReadsTypedCellsDatesFormulasAndWidths)
{
    QTemporaryDir dir;
    const QString path = writeXlsx(dir, "材料.xlsx", [](lxw_workbook *wb) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, "材料清单");
        workbook_add_worksheet(wb, "第二页");
        lxw_format *builtinDate = workbook_add_format(wb);
        // Built-in format 14 has no format string in the file, so the reader must know from the
        // index alone that it is a date.
        format_set_num_format_index(builtinDate, 14);
        lxw_format *isoDate = workbook_add_format(wb);
        format_set_num_format(isoDate, "yyyy-mm-dd");
        lxw_format *stamp = workbook_add_format(wb);
        format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
        lxw_format *money = workbook_add_format(wb);
        // The quoted suffix holds no date letters, so this format must not turn its number into a
        // date.
        format_set_num_format(money, "#,##0.00\"元\"");
        // libxlsxwriter counts rows and columns from 0. Its column 1 is the reader's column 2, and
        // its row 1 is the reader's row 2. The width of 20 is checked at the end.
        worksheet_set_column(ws, 1, 1, 20, nullptr);
        worksheet_write_string(ws, 0, 0, "编号", nullptr);
        worksheet_write_string(ws, 1, 0, "M001", nullptr);
        worksheet_write_string(ws, 1, 1, "6088拉链", nullptr);
        worksheet_write_number(ws, 1, 2, 12.5, money);
        worksheet_write_boolean(ws, 1, 3, 0, nullptr);
        lxw_datetime d1 = {2024, 3, 5, 0, 0, 0};
        worksheet_write_datetime(ws, 1, 4, &d1, builtinDate);
        lxw_datetime d2 = {2023, 12, 31, 0, 0, 0};
        worksheet_write_datetime(ws, 1, 5, &d2, isoDate);
        lxw_datetime d3 = {2024, 1, 2, 8, 30, 0};
        worksheet_write_datetime(ws, 1, 6, &d3, stamp);
        // The formula is stored with its result 25, and the reader shows that result in place of
        // the formula.
        worksheet_write_formula_num(ws, 1, 7, "=C2*2", nullptr, 25);
        // 45000 lies in the range of day serials but has no format, so it must stay a Number.
        worksheet_write_number(ws, 1, 8, 45000, nullptr);
        // A last row with gaps above it. rowCount reaches this row 5, and rows 3 and 4 read as
        // empty.
        worksheet_write_string(ws, 4, 0, "末行", nullptr);
    });

    const auto book = Spreadsheet::Open(path);
    EXPECT_EQ(book->sheetNames(),
              QStringList({QStringLiteral("材料清单"), QStringLiteral("第二页")}));
    // Row 5 is the last row used, and column I (9) is the last column used.
    EXPECT_EQ(book->rowCount(0), 5);
    EXPECT_EQ(book->columnCount(0), 9);
    // The second sheet was added but never written, so it has no rows.
    EXPECT_EQ(book->rowCount(1), 0);

    EXPECT_EQ(text(*book, 0, 2, 2), QStringLiteral("6088拉链"));
    EXPECT_EQ(book->cell(0, 2, 3).kind, SheetCell::Kind::Number);
    EXPECT_EQ(text(*book, 0, 2, 3), QStringLiteral("12.5"));
    EXPECT_EQ(book->cell(0, 2, 4).kind, SheetCell::Kind::Boolean);
    EXPECT_EQ(text(*book, 0, 2, 4), QStringLiteral("False"));
    // Dates reached by built-in index, by a date-only format string and by a date-time format
    // string all become DateTime.
    for (int column : {5, 6, 7})
        EXPECT_EQ(book->cell(0, 2, column).kind, SheetCell::Kind::DateTime) << column;
    EXPECT_EQ(text(*book, 0, 2, 5), QStringLiteral("2024-03-05"));
    EXPECT_EQ(text(*book, 0, 2, 6), QStringLiteral("2023-12-31"));
    EXPECT_EQ(text(*book, 0, 2, 7), QStringLiteral("2024-01-02 08:30:00"));
    EXPECT_EQ(text(*book, 0, 2, 8), QStringLiteral("25")); // the formula's saved result
    // A plain number in the date range stays a number without a date format.
    EXPECT_EQ(book->cell(0, 2, 9).kind, SheetCell::Kind::Number);
    EXPECT_EQ(text(*book, 0, 5, 1), QStringLiteral("末行"));
    EXPECT_TRUE(book->cell(0, 3, 1).isEmpty());
    // A cell past the used range, or on a sheet index that does not exist, reads as an empty cell
    // rather than throwing.
    EXPECT_TRUE(book->cell(0, 100, 100).isEmpty());
    EXPECT_TRUE(book->cell(5, 1, 1).isEmpty());

    // Widths come back in characters. The 20 written need only match within 0.8, and a column
    // never set reads the default width.
    EXPECT_NEAR(book->columnWidth(0, 2), 20.0, 0.8);
    EXPECT_NEAR(book->columnWidth(0, 1), Spreadsheet::kDefaultColumnWidth, 0.01);
}

TEST(SpreadsheetXlsx, ReadsTheInlineStringsOfStreamingWriters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream.xlsx"));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    // In constant_memory mode libxlsxwriter streams rows to temporary files and writes strings
    // inline in the cells instead of into a shared-string table. This exercises the reader's
    // inline-string path.
    options.constant_memory = LXW_TRUE;
    // The options field is a non-const char pointer, hence the cast. tmp stays alive until the
    // workbook is closed below.
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    workbook_add_worksheet(wb, "一");
    lxw_worksheet *ws = workbook_add_worksheet(wb, "二");
    worksheet_write_string(ws, 0, 0, "员工", nullptr);
    worksheet_write_string(ws, 2, 1, "王芳", nullptr);
    worksheet_write_number(ws, 2, 2, 7, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const auto book = Spreadsheet::Open(path);
    // The first sheet was left empty. All content went to the second sheet, read here as sheet 1.
    EXPECT_EQ(book->rowCount(0), 0);
    EXPECT_EQ(text(*book, 1, 1, 1), QStringLiteral("员工"));
    EXPECT_EQ(text(*book, 1, 3, 2), QStringLiteral("王芳"));
    EXPECT_EQ(text(*book, 1, 3, 3), QStringLiteral("7"));
}

// ------------------------------------------------------------ packages

TEST(OpcPartNames, TargetsResolveFromTheirSourcePart)
{
    // A target resolves against the folder of its source part. Relative paths join that folder,
    // absolute ones replace it, dot segments collapse, backslashes become slashes, a fragment
    // after # is dropped, and .. above the root stops at the root.
    const struct {
        const char *source;
        const char *target;
        const char *part;
    } cases[] = {
        {"/xl/workbook.xml", "worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"},
        {"/xl/workbook.xml", "/xl/worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"},
        {"/xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"},
        {"/xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", "/xl/drawings/drawing1.xml"},
        {"/xl/workbook.xml", "worksheets\\sheet2.xml", "/xl/worksheets/sheet2.xml"},
        {"/", "xl/workbook.xml", "/xl/workbook.xml"},
        {"/", "/xl/workbook.xml#part", "/xl/workbook.xml"},
        {"/xl/workbook.xml", "../../../../sheet.xml", "/sheet.xml"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpcPackage::ResolvePartName(QString::fromLatin1(c.source),
                                              QString::fromLatin1(c.target)),
                  QLatin1String(c.part))
            << c.source << " + " << c.target;
    // A part's relationships sit in a _rels folder beside it, under the part's file name plus
    // .rels. The package root's relationships are /_rels/.rels.
    EXPECT_EQ(OpcPackage::RelationshipsPartName(QStringLiteral("/xl/workbook.xml")),
              QStringLiteral("/xl/_rels/workbook.xml.rels"));
    EXPECT_EQ(OpcPackage::RelationshipsPartName(QStringLiteral("/")),
              QStringLiteral("/_rels/.rels"));

    // Part names ignore letter case and percent escapes.
    QFile file(SHEET_FIXTURE("web-export.xlsx"));
    // The committed web-export workbook has a sheet1 part, reached below through other spellings
    // of its name.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const OpcPackage package(file.readAll());
    EXPECT_TRUE(package.hasPart(QStringLiteral("/XL/Worksheets/Sheet1.XML")));
    // Under percent encoding %31 is the digit 1, so this names the same part.
    EXPECT_TRUE(package.hasPart(QStringLiteral("/xl/worksheets/sheet%31.xml")));
    EXPECT_FALSE(package.hasPart(QStringLiteral("/xl/worksheets/sheet9.xml")));
}

// The material rows of a workbook of sheetfixtures: the numbers as written,
// not one of them lost.
static void expectMaterialNumbers(const Spreadsheet &book)
{
    // Prices are compared exactly. Each double must come out of the file as it was written, so a
    // dropped digit of 1.23456 would fail here.
    const double prices[] = {12.5, 3, 1.23456, -2};
    for (int i = 0; i < 4; ++i) {
        // Data rows 2 to 5 follow the title row. Column 3 holds the price, and columns 1 and 2
        // hold the code and name from kMaterials.
        const SheetCell price = book.cell(0, i + 2, 3);
        EXPECT_EQ(price.kind, SheetCell::Kind::Number) << "row " << i + 2;
        EXPECT_EQ(price.number, prices[i]) << "row " << i + 2;
        EXPECT_EQ(text(book, 0, i + 2, 1), QString::fromUtf8(sheetfixtures::kMaterials[i].code));
        EXPECT_EQ(text(book, 0, i + 2, 2), QString::fromUtf8(sheetfixtures::kMaterials[i].name));
    }
    // Only the first data row's date and the flags of the first two data rows are checked. The
    // second row's flag is set, and the first row's is not.
    EXPECT_EQ(book.cell(0, 2, 4).kind, SheetCell::Kind::DateTime);
    EXPECT_EQ(text(book, 0, 2, 4), QStringLiteral("2024-03-05"));
    EXPECT_EQ(book.cell(0, 2, 5).kind, SheetCell::Kind::Boolean);
    EXPECT_FALSE(book.cell(0, 2, 5).boolean);
    EXPECT_TRUE(book.cell(0, 3, 5).boolean);
}

TEST(SpreadsheetXlsx, OpenpyxlWorkbookLinkedByAbsolutePartNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pandas.xlsx"));
    // Runs /usr/bin/python3 with openpyxl. When either is missing, the assertion fails and prints
    // python's error text.
    const QString failed = sheetfixtures::writeOpenpyxl(sheetfixtures::kOpenpyxlMaterials, path);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    const auto book = Spreadsheet::Open(path);
    EXPECT_EQ(book->sheetNames(), QStringList({QStringLiteral("材料"), QStringLiteral("空表")}));
    expectMaterialNumbers(*book);
    // The third material was written as a date with a time of day, so it shows with seconds.
    EXPECT_EQ(text(*book, 0, 4, 4), QStringLiteral("2025-01-02 08:30:00"));
    // openpyxl writes formulas without their results: not a 0.
    const SheetCell formula = book->cell(0, 6, 3);
    // Its problem text names the cell in A1 style and holds the word for formula, so an import can
    // report where the value is missing.
    EXPECT_EQ(formula.kind, SheetCell::Kind::Unreadable);
    EXPECT_TRUE(formula.problem.contains(QStringLiteral("C6"))) << formula.problem.toStdString();
    EXPECT_TRUE(formula.problem.contains(QStringLiteral("公式")));
    // The second sheet was created by openpyxl and never filled.
    EXPECT_EQ(book->rowCount(1), 0);
}

TEST(SpreadsheetXlsx, WebExportReadsEveryCellType)
{
    const auto book = Spreadsheet::Open(SHEET_FIXTURE("web-export.xlsx"));
    ASSERT_EQ(book->sheetNames(), QStringList({QStringLiteral("材料"), QStringLiteral("类型")}));
    expectMaterialNumbers(*book);

    // Row 1 of the second sheet, column by column. The cases cover a formula string with an
    // escaped carriage return, inline rich text, a boolean, an error value, an ISO date of type d,
    // a number in date format 14, a saved formula result, a computed text and a small number.
    const struct {
        int column;
        SheetCell::Kind kind;
        const char *text;
    } cases[] = {
        {1, SheetCell::Kind::Text, "公式文本\r第二行"}, // t="str", an escaped CR
        {2, SheetCell::Kind::Text, "富文本 "},          // inline rich text without its reading
        {3, SheetCell::Kind::Boolean, "True"},
        {4, SheetCell::Kind::Error, "#N/A"},
        {5, SheetCell::Kind::DateTime, "2024-03-05 08:09:10"}, // t="d"
        {6, SheetCell::Kind::DateTime, "2024-03-05"},          // a number in date format 14
        {7, SheetCell::Kind::Number, "25"},                    // a formula's saved result
        {8, SheetCell::Kind::Text, "算出的文本"},
        {9, SheetCell::Kind::Number, "0.0015"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(book->cell(1, 1, c.column).kind, c.kind) << "column " << c.column;
        EXPECT_EQ(text(*book, 1, 1, c.column), QString::fromUtf8(c.text)) << "column " << c.column;
    }
}

TEST(SpreadsheetXlsx, ContentThatIsNoValueOfItsTypeIsUnreadableNotEmpty)
{
    const auto book = Spreadsheet::Open(SHEET_FIXTURE("unreadable.xlsx"));
    // Each case names a cell whose content is no value of its type, and gives a phrase its problem
    // text must hold, such as a decimal comma in 12,5 or a boolean written as yes.
    const struct {
        int row;
        int column;
        const char *phrase;
    } cases[] = {{3, 3, "12,5"}, {4, 5, "yes"},  {5, 2, "共享字符串"},
                 {6, 3, "日期"}, {7, 3, "类型"}, {9, 3, "公式"}};
    for (const auto &c : cases) {
        const SheetCell cell = book->cell(0, c.row, c.column);
        EXPECT_EQ(cell.kind, SheetCell::Kind::Unreadable) << c.row << "," << c.column;
        EXPECT_FALSE(cell.isEmpty());
        EXPECT_TRUE(cell.problem.contains(QString::fromUtf8(c.phrase)))
            << cell.problem.toStdString();
        // The problem text must also name the cell in A1 style, built from ColumnLetter and the
        // row number.
        EXPECT_TRUE(
            cell.problem.contains(Spreadsheet::ColumnLetter(c.column) + QString::number(c.row)))
            << cell.problem.toStdString();
    }
    // Readable cells in the same column still give their numbers, so one bad cell does not spoil
    // its neighbours.
    EXPECT_EQ(book->cell(0, 2, 3).number, 12.5);
    EXPECT_EQ(book->cell(0, 8, 3).number, -2);
}

TEST(SpreadsheetSample, LastUsedColumnAmongTheFirstFiftyInTheFirstTenRows)
{
    QTemporaryDir dir;
    // SampleColumnCount looks at the first ten rows and the first fifty columns. It returns the
    // last column with content in that window, or 50 when the window holds none.
    const QString narrow = writeXlsx(dir, "narrow.xlsx", [](lxw_workbook *wb) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "编号", nullptr);
        // Row index 9 is the tenth row, the last one in the sample. Column index 3 is column D.
        worksheet_write_string(ws, 9, 3, "D10", nullptr);
        worksheet_write_string(ws, 4, 1, "B5", nullptr);
        // Beyond the sample: row 11, and column 51.
        worksheet_write_string(ws, 10, 7, "H11", nullptr);
        // Column index 50 is column 51, AY, one column past the sample.
        worksheet_write_string(ws, 0, 50, "AY1", nullptr);
        // Blanks do not count as content.
        worksheet_write_string(ws, 2, 9, "   ", nullptr);
    });
    const QString empty = writeXlsx(dir, "late.xlsx", [](lxw_workbook *wb) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 11, 2, "C12", nullptr);
    });
    const QString wide = writeXlsx(dir, "wide.xlsx", [](lxw_workbook *wb) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_number(ws, 9, 49, 1, nullptr);
    });
    // D10 sets the count to 4. The blank text in column J does not count as content.
    EXPECT_EQ(SampleColumnCount(*Spreadsheet::Open(narrow), 0), 4);
    // No content in the first ten rows, so the full width of 50 is returned.
    EXPECT_EQ(SampleColumnCount(*Spreadsheet::Open(empty), 0), 50);
    // Content in the tenth row and fiftieth column, the corner of the sample, counts.
    EXPECT_EQ(SampleColumnCount(*Spreadsheet::Open(wide), 0), 50);
}

// The same sheet in the formats written by tools/make_sheet_fixtures.py.
class SpreadsheetFixtureFormat : public ::testing::TestWithParam<const char *> {};

TEST_P(SpreadsheetFixtureFormat, ReadsSheetsTextsNumbersAndDates)
{
    // Both formats must give two sheets, three rows on the first and five sampled columns.
    const auto book = Spreadsheet::Open(fixture(GetParam()));
    ASSERT_EQ(book->sheetNames(), QStringList({QStringLiteral("材料"), QStringLiteral("空表")}));
    EXPECT_EQ(book->rowCount(0), 3);
    EXPECT_EQ(book->rowCount(1), 0);
    EXPECT_EQ(SampleColumnCount(*book, 0), 5);
    EXPECT_EQ(text(*book, 0, 1, 2), QStringLiteral("详细名称"));
    EXPECT_EQ(text(*book, 0, 3, 1), QStringLiteral("M002"));
    EXPECT_EQ(text(*book, 0, 2, 3), QStringLiteral("12.5"));
    EXPECT_EQ(book->cell(0, 3, 3).kind, SheetCell::Kind::Number);
    EXPECT_EQ(book->cell(0, 2, 4).kind, SheetCell::Kind::DateTime);
    EXPECT_EQ(text(*book, 0, 2, 4), QStringLiteral("2024-03-05"));
    EXPECT_EQ(text(*book, 0, 3, 4), QStringLiteral("2024-12-31"));
    // Legacy workbooks hand booleans over as 1 and 0.
    const SheetCell flag = book->cell(0, 3, 5);
    // A flag may come back as Boolean or as Number. Either is accepted, but the value must match,
    // and the cleared flag must not read as empty.
    if (flag.kind == SheetCell::Kind::Boolean)
        EXPECT_TRUE(flag.boolean);
    else
        EXPECT_EQ(flag.number, 1.0);
    const SheetCell off = book->cell(0, 2, 5);
    EXPECT_FALSE(off.isEmpty());
    EXPECT_TRUE(off.kind == SheetCell::Kind::Boolean ? !off.boolean : off.number == 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetFixtureFormat,
                         ::testing::Values("sample.xls", "sample.ods"));

TEST(SpreadsheetOds, ColumnWidthsComeInCharacters)
{
    const auto book = Spreadsheet::Open(fixture("sample.ods"));
    // 2.5 cm is 94.5 pixels: 12.8 characters of 7 pixels after the padding.
    EXPECT_NEAR(book->columnWidth(0, 2), 12.8, 0.1);
    // The second column is wider than the first, which checks that widths keep their order apart
    // from the exact value.
    EXPECT_GT(book->columnWidth(0, 2), book->columnWidth(0, 1));
}

TEST(SpreadsheetCsv, ReadsGbkAndUtf8WithQuotedFieldsAndLineBreaks)
{
    QTemporaryDir dir;
    // "材料,数量\r\n拉链,\"1,5\"\r\n纽扣,\"两\n行\"" in GBK.
    const QByteArray gbk = QByteArray::fromHex("b2c4c1cf2ccafdc1bf0d0a") + "\xc0\xad\xc1\xb4" +
                           ",\"1,5\"\r\n" + "\xc5\xa6\xbf\xdb" + ",\"a\"\"b\nc\"";
    // A CSV file yields one sheet named after the file's base name. The text must come back as the
    // same Chinese titles and names.
    const auto fromGbk = Spreadsheet::Open(writeBytes(dir, "gbk.csv", gbk));
    EXPECT_EQ(fromGbk->sheetNames(), QStringList(QStringLiteral("gbk")));
    EXPECT_EQ(fromGbk->rowCount(0), 3);
    EXPECT_EQ(text(*fromGbk, 0, 1, 1), QStringLiteral("材料"));
    EXPECT_EQ(text(*fromGbk, 0, 1, 2), QStringLiteral("数量"));
    EXPECT_EQ(text(*fromGbk, 0, 2, 1), QStringLiteral("拉链"));
    // A quoted field keeps its comma. In the last record a doubled quote becomes one quote, and a
    // line break inside quotes stays in the cell, so the file gives three rows.
    EXPECT_EQ(text(*fromGbk, 0, 2, 2), QStringLiteral("1,5"));
    EXPECT_EQ(text(*fromGbk, 0, 3, 1), QStringLiteral("纽扣"));
    EXPECT_EQ(text(*fromGbk, 0, 3, 2), QStringLiteral("a\"b\nc"));

    // The UTF-8 byte order mark is dropped from the first title. An empty field between commas
    // reads as an empty cell, and the final newline adds no extra row.
    const QByteArray utf8 =
        QByteArray("\xEF\xBB\xBF") + QStringLiteral("编号,名称\nM1,,末\n").toUtf8();
    const auto fromUtf8 = Spreadsheet::Open(writeBytes(dir, "bom.csv", utf8));
    EXPECT_EQ(text(*fromUtf8, 0, 1, 1), QStringLiteral("编号"));
    EXPECT_TRUE(fromUtf8->cell(0, 2, 2).isEmpty());
    EXPECT_EQ(text(*fromUtf8, 0, 2, 3), QStringLiteral("末"));
    EXPECT_EQ(fromUtf8->rowCount(0), 2);

    // Tab-separated text in a .txt file is split on the tabs.
    const auto tabbed = Spreadsheet::Open(
        writeBytes(dir, "tab.txt", QStringLiteral("编号\t名称\nM1\t拉链").toUtf8()));
    EXPECT_EQ(text(*tabbed, 0, 2, 2), QStringLiteral("拉链"));
}

TEST(SpreadsheetRefusal, DamagedEncryptedAndMisnamedFilesGiveAMessage)
{
    QTemporaryDir dir;
    const QString good = writeXlsx(dir, "good.xlsx", [](lxw_workbook *wb) {
        worksheet_write_string(workbook_add_worksheet(wb, nullptr), 0, 0, "编号", nullptr);
    });
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();

    // Each case pairs a file with a phrase its SpreadsheetError message must hold. The phrases are
    // damaged, not a spreadsheet, extension, unsupported, encoding, empty, cannot be found, and
    // password.
    const struct {
        const char *what;
        QString path;
        const char *phrase;
    } cases[] = {
        {"truncated zip", writeBytes(dir, "cut.xlsx", whole.left(whole.size() / 2)), "损坏"},
        {"text named .xlsx", writeBytes(dir, "text.xlsx", "编号,名称\nM1,拉链\n"), "不是电子表格"},
        {"text named .xls", writeBytes(dir, "text.xls", "<html></html>"), "扩展名"},
        {"binary named .csv", writeBytes(dir, "junk.csv", QByteArray("\x01\x00\x02\x00", 4)),
         "不支持"},
        {"not GBK nor UTF-8", writeBytes(dir, "bad.csv", "\xff\xff\xff,\x81\n"), "编码"},
        {"empty file", writeBytes(dir, "empty.csv", {}), "空的"},
        {"missing file", dir.filePath(QStringLiteral("none.xlsx")), "找不到"},
        {"encrypted .xls", fixture("encrypted.xls"), "密码"},
        {"encrypted .xlsx", fixture("encrypted.xlsx"), "密码"},
    };
    // Open must throw for every case. Returning normally counts as a failure, and the message is
    // searched for the phrase.
    for (const auto &c : cases) {
        try {
            Spreadsheet::Open(c.path);
            ADD_FAILURE() << c.what << " opened";
        } catch (const SpreadsheetError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.phrase)))
                << c.what << ": " << e.message().toStdString();
        }
    }
}
