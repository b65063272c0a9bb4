/*
 * Tests the import of sheet rows into registers and document lines. ImportCellValue turns one
 * SheetCell into a value by the column's ColType. MatchColumnsByTitle pairs target columns with
 * titles in the row above the data. ImportRows walks the data rows, passes each to an
 * ImportTarget's saveRow between begin and finish, counts saved and refused rows, and writes every
 * refused row with its reason to a log. The in-memory tests build sheets with SheetStore and
 * record rows with RecordingTarget, while the register and document tests import real workbooks
 * and then query the book's tables.
 */
#include "exchange/spreadsheetimport.h"

#include "../documents/documentfixture.h"
#include "../registers/registerfixture.h"
#include "documents/documentlineimport.h"
#include "exchange/dataset.h"
#include "exchange/exporttable.h"
#include "exchange/exportwriter.h"
#include "exchange/sheetstore.h"
#include "registers/registerimport.h"
#include "registers/registerservice.h"
#include "sheetfixtures.h"

#include <QFile>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace qelvar;

namespace {

// A fixed today, so cases where an empty date takes today give the same answer on any day.
const QDate kToday(2025, 6, 30);

SheetCell textCell(const QString &text)
{
    // A text cell, the kind a CSV or a string cell of a workbook gives.
    SheetCell c;
    c.kind = SheetCell::Kind::Text;
    c.text = text;
    return c;
}

SheetCell numberCell(double v)
{
    SheetCell c;
    c.kind = SheetCell::Kind::Number;
    c.number = v;
    return c;
}

SheetCell dateCell(QDate d)
{
    SheetCell c;
    c.kind = SheetCell::Kind::DateTime;
    c.dateTime = QDateTime(d, QTime(0, 0));
    // The day serial is filled in beside the date, counted from the spreadsheet day 0, so a rule
    // may read either member.
    c.number = double(QDate(1899, 12, 30).daysTo(d));
    return c;
}

SheetCell boolCell(bool b)
{
    SheetCell c;
    c.kind = SheetCell::Kind::Boolean;
    c.boolean = b;
    return c;
}

// A worksheet built cell by cell: rows of texts, "" for an empty cell.
std::unique_ptr<SheetStore> sheetOf(const std::vector<std::vector<QString>> &rows)
{
    // Rows and columns of the store count from 1. Empty texts are never set, so those cells read
    // as empty, as they would from a file.
    auto store = std::make_unique<SheetStore>();
    const int sheet = store->addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (!rows[size_t(r)][size_t(c)].isEmpty())
                store->setCell(sheet, r + 1, c + 1, textCell(rows[size_t(r)][size_t(c)]));
    return store;
}

ImportColumn column(const char *field, const char *title, ColType type, int sheetColumn,
                    int size = 0)
{
    // A sheetColumn of 0 marks a column the sheet does not have. size, where given, caps the
    // length of text values.
    ImportColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.type = type;
    c.size = size;
    c.sheetColumn = sheetColumn;
    return c;
}

// Keeps the rows it is given, and refuses the codes it is told to.
class RecordingTarget : public ImportTarget {
public:
    // No columns of its own. These tests hand their columns to ImportRows directly.
    std::vector<ImportColumn> columns() const override { return {}; }
    void saveRow(const QVariantList &values) override
    {
        // A refused code throws DuplicateKeyError, and ImportRows then counts the row as refused
        // and puts this message into the log line.
        if (refuse.contains(values.value(0).toString()))
            throw DuplicateKeyError(QStringLiteral("编号“%1”重复").arg(values.value(0).toString()));
        rows.push_back(values);
    }
    // Counting calls lets tests check that an import opens and closes the target exactly once,
    // even when it stops early.
    void begin() override { ++begun; }
    void finish() override { ++finished; }

    QStringList refuse;
    std::vector<QVariantList> rows;
    int begun = 0;
    int finished = 0;
};

QString readLog(const QString &path)
{
    // EXPECT rather than ASSERT, since the function returns a value. A missing log reads as empty
    // text after the failure is recorded.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

class ImportRowsTest : public ::testing::Test {
protected:
    ImportOptions options()
    {
        // Each call gives fresh options with the log in the test's temporary folder and today
        // fixed.
        ImportOptions o;
        o.logPath = dir.filePath(QStringLiteral("log.txt"));
        o.today = kToday;
        return o;
    }
    QTemporaryDir dir;
};

} // namespace

// ------------------------------------------------------------ cell rules

struct CellCase {
    // Becomes the test's name through the generator at the end of the instantiation, so it must be
    // a valid gtest name of letters and digits.
    const char *name;
    ImportColumn column;
    std::optional<SheetCell> cell; // none: the column is unmatched
    QVariant expected;             // invalid: the row fails
};

class ImportCellRule : public ::testing::TestWithParam<CellCase> {};

TEST_P(ImportCellRule, ConvertsByTheFieldType)
{
    const CellCase &c = GetParam();
    QVariant value;
    QString reason;
    // A missing cell is passed as a null pointer, the form ImportCellValue takes for an unmatched
    // column.
    const bool ok = ImportCellValue(c.cell ? &*c.cell : nullptr, c.column, kToday, value, reason);
    // For a failing case only the verdict and the reason are checked. The reason must name the
    // column's title so the log can point at it.
    if (!c.expected.isValid()) {
        EXPECT_FALSE(ok) << "gave " << value.toString().toStdString();
        EXPECT_TRUE(reason.contains(c.column.title)) << reason.toStdString();
        return;
    }
    ASSERT_TRUE(ok) << reason.toStdString();
    // The type is compared first, because QVariant equality may accept an int for a qint64 or a
    // text for a number.
    EXPECT_EQ(value.typeId(), c.expected.typeId()) << value.typeName();
    EXPECT_EQ(value, c.expected);
}

TEST(ImportCellRule, UnmatchedDateStaysEmpty)
{
    // Only a matched cell left empty takes today; a column the sheet does not
    // have (a leave date, say) must not become today for every row.
    const ImportColumn date = ImportColumn{QStringLiteral("outDate"), QStringLiteral("离职日期"),
                                           ColType::Date};
    // The value starts as text so the test can see it is cleared to an invalid QVariant rather
    // than left alone.
    QVariant value = QStringLiteral("x");
    QString reason;
    ASSERT_TRUE(ImportCellValue(nullptr, date, QDate(2025, 6, 30), value, reason));
    EXPECT_FALSE(value.isValid()) << value.toString().toStdString();
}

namespace {

ImportColumn sexColumn()
{
    // A Boolean column marked sexField reads the word for male as true and the word for female as
    // false. Other Boolean columns refuse those words.
    ImportColumn c = column("sex", "男", ColType::Boolean, 2);
    c.sexField = true;
    return c;
}

// The size of 6 cuts longer text to six characters.
const ImportColumn kText = column("clName", "名称", ColType::Text, 2, 6);
const ImportColumn kDate = column("birthday", "出生日期", ColType::Date, 3);
const ImportColumn kStamp = column("toDate", "交期", ColType::DateTime, 3);
const ImportColumn kFlag = column("stopp", "注销", ColType::Boolean, 4);
const ImportColumn kInt = column("qty", "数量", ColType::Integer, 5);
// Currency is kept as a whole number of ten-thousandths. 12.3456 becomes 123456, and 1,234.5 with
// its thousands comma becomes 12345000.
const ImportColumn kMoney = column("price", "市价", ColType::Currency, 6);
// Decimal is also kept in ten-thousandths, so true counted as 1 becomes 10000.
const ImportColumn kAmount = column("amt", "数量", ColType::Decimal, 7, 13);

} // namespace

// Dates come from a date cell, slashed or Chinese text, or a bare serial (45356 days), and all
// give ISO text. Blank date text takes today, and a day that does not exist fails. Booleans accept
// true or false in any letter case, and 0 as number or text. Integers refuse a fraction and 3e9.
// Unmatched columns give an empty text, false or 0 rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Rules, ImportCellRule,
    ::testing::Values(
        CellCase{"TextTrimmedWithoutBreaks", kText, textCell(QStringLiteral(" 拉\r\n链\t ")),
                 QStringLiteral("拉链")},
        CellCase{"TextCutToSize", kText, textCell(QStringLiteral("一二三四五六七")),
                 QStringLiteral("一二三四五六")},
        CellCase{"TextUnmatchedEmpty", kText, std::nullopt, QStringLiteral("")},
        CellCase{"NumberIntoText", kText, numberCell(6088), QStringLiteral("6088")},
        CellCase{"DateCell", kDate, dateCell(QDate(2024, 3, 5)), QStringLiteral("2024-03-05")},
        CellCase{"DateText", kDate, textCell(QStringLiteral("2024/3/5")),
                 QStringLiteral("2024-03-05")},
        CellCase{"DateChineseText", kDate, textCell(QStringLiteral("2024年3月5日")),
                 QStringLiteral("2024-03-05")},
        CellCase{"DateSerialWithoutFormat", kDate, numberCell(45356), QStringLiteral("2024-03-05")},
        CellCase{"DateEmptyIsToday", kDate, textCell(QStringLiteral(" ")),
                 QStringLiteral("2025-06-30")},
        CellCase{"DateTimeText", kStamp, textCell(QStringLiteral("2024-03-05 8:30")),
                 QStringLiteral("2024-03-05 08:30:00")},
        CellCase{"DateNonsense", kDate, textCell(QStringLiteral("2024-02-30")), QVariant()},
        CellCase{"BooleanFalseText", kFlag, textCell(QStringLiteral("False")), QVariant(false)},
        CellCase{"BooleanTrueAnyCase", kFlag, textCell(QStringLiteral("TRUE")), QVariant(true)},
        CellCase{"BooleanCell", kFlag, boolCell(true), QVariant(true)},
        CellCase{"BooleanZero", kFlag, numberCell(0), QVariant(false)},
        CellCase{"BooleanZeroText", kFlag, textCell(QStringLiteral("0")), QVariant(false)},
        CellCase{"BooleanUnmatched", kFlag, std::nullopt, QVariant(false)},
        CellCase{"BooleanWord", kFlag, textCell(QStringLiteral("也许")), QVariant()},
        CellCase{"SexMale", sexColumn(), textCell(QStringLiteral("男")), QVariant(true)},
        CellCase{"SexFemale", sexColumn(), textCell(QStringLiteral("女")), QVariant(false)},
        CellCase{"SexOnlyForTheSexField", kFlag, textCell(QStringLiteral("男")), QVariant()},
        CellCase{"IntegerZero", kInt, numberCell(0), QVariant(qint64(0))},
        CellCase{"IntegerUnmatched", kInt, std::nullopt, QVariant(qint64(0))},
        CellCase{"IntegerText", kInt, textCell(QStringLiteral(" 12 ")), QVariant(qint64(12))},
        CellCase{"IntegerFraction", kInt, numberCell(2.5), QVariant()},
        CellCase{"IntegerTooLarge", kInt, numberCell(3e9), QVariant()},
        CellCase{"MoneyExact", kMoney, numberCell(12.3456), QVariant(qint64(123456))},
        CellCase{"MoneyText", kMoney, textCell(QStringLiteral("1,234.5")),
                 QVariant(qint64(12345000))},
        CellCase{"MoneyEmptyIsZero", kMoney, textCell(QString()), QVariant(qint64(0))},
        CellCase{"MoneyWord", kMoney, textCell(QStringLiteral("十二元")), QVariant()},
        CellCase{"QuantityFromBoolean", kAmount, boolCell(true), QVariant(qint64(10000))}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ matching

TEST(MatchColumnsByTitle, FirstEqualTrimmedTitleAmongTheSample)
{
    // Title row: a note column, a padded title, the price, the same title again unpadded, and the
    // full name in column 5. The second row is data only.
    const auto book =
        sheetOf({{QStringLiteral("说明"), QStringLiteral(" 材料 "), QStringLiteral("市价"),
                  QStringLiteral("材料"), QStringLiteral("详细名称")},
                 {QStringLiteral("x"), QStringLiteral("M1")}});
    // The starting sheetColumn values are arbitrary. Matching overwrites them for every data
    // column.
    std::vector<ImportColumn> columns = {column("clCode", "材料", ColType::Text, 0),
                                         column("price", "市价 ", ColType::Currency, 9),
                                         column("unit", "计量单位", ColType::Text, 3),
                                         column("clName", "详细名称", ColType::Text, 0)};
    ImportColumn looked = column("name", "说明", ColType::Text, 1);
    looked.dataField = false;
    columns.push_back(looked);

    // Data starts at row 2, so the titles are taken from row 1 across the first 4 columns. Each
    // title is trimmed on both sides before comparing, and the first equal one wins.
    MatchColumnsByTitle(*book, 0, 2, 4, columns);
    EXPECT_EQ(columns[0].sheetColumn, 2); // the first of two equal titles
    EXPECT_EQ(columns[1].sheetColumn, 3);
    EXPECT_EQ(columns[2].sheetColumn, 0); // no such title: unmatched again
    EXPECT_EQ(columns[3].sheetColumn, 0); // column 5 lies outside the sample
    EXPECT_EQ(columns[4].sheetColumn, 1); // non-data columns keep their mark

    // With data starting at row 1 there is no row above it to hold titles, and the matcher throws
    // SpreadsheetError.
    EXPECT_THROW(MatchColumnsByTitle(*book, 0, 1, 4, columns), SpreadsheetError);
}

// ------------------------------------------------------------ rows

TEST_F(ImportRowsTest, StopsAtTheFirstEmptyKeyCellButAlwaysTakesTheFirstRow)
{
    // Row 4 has an empty key, and row 5 follows it.
    const auto book = sheetOf({{QStringLiteral("编号"), QStringLiteral("名称")},
                               {QStringLiteral("M1"), QStringLiteral("拉链")},
                               {QStringLiteral("M2"), QStringLiteral("纽扣")},
                               {QString(), QStringLiteral("空编号")},
                               {QStringLiteral("M4"), QStringLiteral("后面的")}});
    std::vector<ImportColumn> columns = {column("code", "编号", ColType::Text, 1),
                                         column("name", "名称", ColType::Text, 2)};
    RecordingTarget target;
    // The first column is the key. The run ends at row 4 without reading row 5, and ending on an
    // empty key is not a stop reason.
    ImportReport r = ImportRows(*book, target, columns, options());
    EXPECT_EQ(r.saved, 2);
    EXPECT_EQ(r.refused, 0);
    EXPECT_TRUE(r.stopReason.isEmpty());
    ASSERT_EQ(target.rows.size(), 2u);
    EXPECT_EQ(target.rows[1], QVariantList({QStringLiteral("M2"), QStringLiteral("纽扣")}));
    // begin and finish each run once around the rows.
    EXPECT_EQ(target.begun, 1);
    EXPECT_EQ(target.finished, 1);

    // Data from row 4: its key is empty, yet that first row is processed,
    // and the key of row 5 carries on.
    ImportOptions fromFour = options();
    fromFour.firstRow = 4;
    target.rows.clear();
    // The first data row is taken even with an empty key. The loop then goes on to row 5, because
    // its key is filled.
    r = ImportRows(*book, target, columns, fromFour);
    EXPECT_EQ(r.saved, 2);
    ASSERT_EQ(target.rows.size(), 2u);
    EXPECT_EQ(target.rows[0].value(1), QStringLiteral("空编号"));
    EXPECT_EQ(target.rows[1].value(0), QStringLiteral("M4"));
}

TEST_F(ImportRowsTest, LogListsExactlyTheRefusedRowsWithTheirReasons)
{
    const auto book =
        sheetOf({{QStringLiteral("编号"), QStringLiteral("数量"), QStringLiteral("说明")},
                 {QStringLiteral("M1"), QStringLiteral("3")},
                 {QStringLiteral("M2"), QStringLiteral("三"), QStringLiteral("a\nb")},
                 {QStringLiteral("M3"), QStringLiteral("4")},
                 {QStringLiteral("M4"), QStringLiteral("5")}});
    // A non-data column in third place. Its slot is filled without reading the sheet, even though
    // its sheetColumn is 1.
    ImportColumn lookedUp = column("unit", "单位", ColType::Text, 1);
    lookedUp.dataField = false;
    std::vector<ImportColumn> columns = {column("code", "编号", ColType::Text, 1),
                                         column("qty", "数量", ColType::Integer, 2), lookedUp,
                                         column("memo", "说明", ColType::Memo, 3),
                                         column("price", "单价", ColType::Currency, 0)};
    RecordingTarget target;
    // The cell rule refuses M2 (the quantity is not a number), and the target refuses M3 (a
    // duplicate), so the log gets one refusal of each kind.
    target.refuse = {QStringLiteral("M3")};
    // An older log is replaced, not appended to.
    QFile old(options().logPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("旧的内容\n");
    old.close();

    // The log path in the report is the one in the options, and the old content there is gone.
    const ImportReport r = ImportRows(*book, target, columns, options());
    EXPECT_EQ(r.saved, 2);
    EXPECT_EQ(r.refused, 2);
    EXPECT_EQ(r.logPath, options().logPath);
    // A log line holds the row's values joined by commas, a tab, then the reason with its sheet
    // row. The memo's line break becomes a space, the non-data column adds no field, and the
    // unmatched price shows as 0.
    EXPECT_EQ(readLog(r.logPath), QStringLiteral("M2,三,a b,0\t第3行：“数量”列的“三”不是数字。\n"
                                                 "M3,4,,0\t第4行：编号“M3”重复\n"));
    // The non-data column is passed as nothing; the unmatched money as 0.
    ASSERT_EQ(target.rows.size(), 2u);
    EXPECT_EQ(target.rows[0], QVariantList({QStringLiteral("M1"), qint64(3), QVariant(),
                                            QStringLiteral(""), qint64(0)}));
}

TEST_F(ImportRowsTest, UnmatchedFirstColumnStopsBeforeAnyRow)
{
    const auto book = sheetOf({{QStringLiteral("编号")}, {QStringLiteral("M1")}});
    // The key column is unmatched, so no row can be keyed.
    std::vector<ImportColumn> columns = {column("code", "编号", ColType::Text, 0),
                                         column("name", "名称", ColType::Text, 1)};
    RecordingTarget target;
    // ImportRows stops before the first row and names the key's title in stopReason. It still
    // creates the log file, left empty.
    const ImportReport r = ImportRows(*book, target, columns, options());
    EXPECT_EQ(r.saved, 0);
    EXPECT_EQ(r.refused, 0);
    EXPECT_TRUE(r.stopReason.contains(QStringLiteral("编号"))) << r.stopReason.toStdString();
    EXPECT_TRUE(target.rows.empty());
    EXPECT_TRUE(readLog(r.logPath).isEmpty());
}

TEST_F(ImportRowsTest, ProgressCanStopAfterTheCurrentRow)
{
    std::vector<std::vector<QString>> rows = {{QStringLiteral("编号")}};
    for (int i = 1; i <= 10; ++i)
        rows.push_back({QStringLiteral("M%1").arg(i)});
    const auto book = sheetOf(rows);
    RecordingTarget target;
    std::vector<std::pair<int, int>> heard;
    // After each row the callback hears the rows done and the total of 10 data rows. Returning
    // false after the third row ends the import with stopped set and a stop reason, and finish
    // still runs.
    const ImportReport r = ImportRows(*book, target, {column("code", "编号", ColType::Text, 1)},
                                      options(), [&](int done, int total) {
                                          heard.emplace_back(done, total);
                                          return done < 3;
                                      });
    EXPECT_EQ(r.saved, 3);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.stopReason.isEmpty());
    EXPECT_EQ(target.finished, 1);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back(), std::make_pair(3, 10));
}

// ------------------------------------------------------------ registers

namespace {

QString writeWorkbook(const QString &path, const std::vector<std::vector<QVariant>> &rows)
{
    // Writes one sheet, choosing the libxlsxwriter call by the QVariant's type. A QDate is written
    // with a yyyy-mm-dd format, Int and Double as numbers, Bool as a boolean, any other valid
    // value as its text, and an invalid one as no cell. Index 0 here is the reader's row or column
    // 1.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c) {
            const QVariant &v = rows[size_t(r)][size_t(c)];
            if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime t = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &t, date);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            } else if (v.typeId() == QMetaType::Bool) {
                worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
            } else if (v.isValid()) {
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// The columns of `target` paired by the titles in row 1 of `book`.
std::vector<ImportColumn> matched(const Spreadsheet &book, const ImportTarget &target)
{
    std::vector<ImportColumn> columns = target.columns();
    // Titles come from row 1, data starts at row 2, and the sample width is SampleColumnCount's
    // answer for the first sheet.
    MatchColumnsByTitle(book, 0, 2, SampleColumnCount(book, 0), columns);
    return columns;
}

} // namespace

class RegisterImportTest : public RegisterFixture {
protected:
    ImportOptions options()
    {
        ImportOptions o;
        // The log goes into the fixture's folder. today is left unset, and the employee test
        // expects the current date in its place.
        o.logPath = dir.filePath(QStringLiteral("import.log"));
        return o;
    }
    RegisterContext clerk(RegisterRights rights = RegisterRights::all())
    {
        // All rights unless a test narrows them. The name given here is stamped on saved rows as
        // upMan.
        return {QStringLiteral("李会计"), rights};
    }
};

TEST_F(RegisterImportTest, ColumnsAreTheRegisterFieldsWithoutPhotoAndStamps)
{
    const RegisterService service(*book, RegisterCatalog::employees(), clerk());
    const RegisterImportTarget target(service);
    // The import columns are the register's fields in order, starting with the key, less the three
    // IsSkippedField drops. Only the sex field is marked sexField.
    const std::vector<ImportColumn> columns = target.columns();
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front().field, QStringLiteral("ygCode"));
    EXPECT_EQ(columns.front().title, QStringLiteral("员工"));
    EXPECT_EQ(columns.size(), RegisterCatalog::employees().fields.size() - 3);
    for (const ImportColumn &c : columns) {
        EXPECT_FALSE(RegisterImportTarget::IsSkippedField(c.field)) << c.field.toStdString();
        EXPECT_EQ(c.sexField, c.field == QLatin1String("sex"));
    }
}

TEST_F(RegisterImportTest, RefusedRowsRollBackAloneAcrossBatches)
{
    const RegisterService service(*book, materials(), clerk());
    // M003 exists before the import, so sheet row 4 collides with it. The last sheet row reuses
    // M001 from row 2.
    QVariantList existing = {QStringLiteral("M003"), QStringLiteral("已有")};
    service.insert(existing);

    std::vector<std::vector<QVariant>> rows = {{QStringLiteral("材料"), QStringLiteral("详细名称"),
                                                QStringLiteral("市价"), QStringLiteral("注销")}};
    for (int i = 1; i <= 7; ++i)
        rows.push_back({QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("材料%1").arg(i), 1.25 * i, i == 2 ? "False" : "True"});
    rows.push_back({QStringLiteral("M001"), QStringLiteral("又一个"), 1, false});
    const auto sheet = Spreadsheet::Open(writeWorkbook(dir.filePath("m.xlsx"), rows));

    // Batches of two rows: the refused rows fall inside and at the edge of one.
    RegisterImportTarget target(service, 2);
    const ImportReport r = ImportRows(*sheet, target, matched(*sheet, target), options());
    // Eight data rows: six saved and the two duplicates refused. tCL then holds seven rows,
    // counting the one that was already there.
    EXPECT_EQ(r.saved, 6);
    EXPECT_EQ(r.refused, 2);
    EXPECT_TRUE(r.stopReason.isEmpty()) << r.stopReason.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 7);
    // Each log line lists all the register's import columns, unmatched ones showing 0, and names
    // the sheet row. The refusals sit inside a batch and at its edge, yet no other row is lost.
    EXPECT_EQ(readLog(r.logPath),
              QStringLiteral("M003,材料3,0,3.75,0,0,0,0,True\t第4行：材料“M003”重复：账册中已经有"
                             "这个编号。\n"
                             "M001,又一个,0,1,0,0,0,0,False\t第9行：材料“M001”重复：账册中已经有"
                             "这个编号。\n"));
    // The existing row is untouched; imported rows carry stamps and values.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT clName FROM tCL WHERE clCode='M003'")),
              QStringLiteral("已有"));
    // M002's price 2.5 is stored as 25000 ten-thousandths, and its text False is stored as stopp
    // 0.
    QSqlQuery q = run(QStringLiteral("SELECT price, stopp, upMan FROM tCL WHERE clCode=?"),
                      {QStringLiteral("M002")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 25000);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("李会计"));
}

// Workbooks of other writers: openpyxl's absolute part names and the web
// exporters' string cells carry every price into the book as written.
class ForeignWorkbookImportTest : public RegisterImportTest,
                                  public ::testing::WithParamInterface<const char *> {
protected:
    QString workbook()
    {
        // Any parameter other than openpyxl names a committed workbook. The openpyxl file is
        // written at run time into the fixture's folder.
        if (QLatin1String(GetParam()) != QLatin1String("openpyxl"))
            return SHEET_FIXTURE(GetParam());
        const QString path = dir.filePath(QStringLiteral("pandas.xlsx"));
        const QString failed =
            sheetfixtures::writeOpenpyxl(sheetfixtures::kOpenpyxlMaterials, path);
        // EXPECT, since this returns a path. If openpyxl is missing, the later Open fails on its
        // own.
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        return path;
    }
};

TEST_P(ForeignWorkbookImportTest, EveryPriceArrivesAsWritten)
{
    const RegisterService service(*book, materials(), clerk());
    const auto sheet = Spreadsheet::Open(workbook());
    RegisterImportTarget target(service);
    // Columns are matched by the titles of each writer's own file.
    const ImportReport r = ImportRows(*sheet, target, matched(*sheet, target), options());
    EXPECT_EQ(r.saved, 4) << readLog(r.logPath).toStdString();
    for (const sheetfixtures::MaterialRow &m : sheetfixtures::kMaterials) {
        QSqlQuery q = run(QStringLiteral("SELECT price, clName FROM tCL WHERE clCode=?"),
                          {QString::fromUtf8(m.code)});
        ASSERT_TRUE(q.next()) << m.code;
        // Each price must equal priceRaw exactly, the written number in ten-thousandths, so any
        // loss in reading or converting shows here.
        EXPECT_EQ(q.value(0).toLongLong(), m.priceRaw) << m.code;
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(m.name));
    }
    // Two of the four written flags are set.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL WHERE stopp<>0")), 2);
    // openpyxl's uncalculated formula refuses its row instead of storing 0.
    const bool openpyxl = QLatin1String(GetParam()) == QLatin1String("openpyxl");
    // The openpyxl formula price in row 6 cannot be read, so that row alone is refused. The
    // web-export file gives no refusal.
    EXPECT_EQ(r.refused, openpyxl ? 1 : 0);
    // Neither writer's file leaves an M005 row in the register.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL WHERE clCode='M005'")), 0);
    if (openpyxl) {
        EXPECT_TRUE(
            readLog(r.logPath).contains(QStringLiteral("第6行：“市价”列的值无法读取：单元格C6")))
            << readLog(r.logPath).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignWorkbookImportTest,
                         ::testing::Values("openpyxl", "web-export.xlsx"));

TEST_F(RegisterImportTest, UnreadableCellsRefuseTheirRowsWithTheCell)
{
    const RegisterService service(*book, materials(), clerk());
    const auto sheet = Spreadsheet::Open(SHEET_FIXTURE("unreadable.xlsx"));
    RegisterImportTarget target(service);
    // Of the eight data rows only two hold readable values in every matched column.
    const ImportReport r = ImportRows(*sheet, target, matched(*sheet, target), options());
    EXPECT_EQ(r.saved, 2);
    EXPECT_EQ(r.refused, 6);
    QStringList stored;
    QSqlQuery q = run(QStringLiteral("SELECT clCode, price FROM tCL ORDER BY clCode"));
    while (q.next())
        stored << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    // Prices are stored in ten-thousandths: 12.5 as 125000 and -2 as -20000.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("M001=125000"), QStringLiteral("M007=-20000")}));
    const QStringList log = readLog(r.logPath).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 6);
    // Refusals appear in sheet order, each naming the unreadable cell in A1 style.
    const char *const cells[] = {"C3", "E4", "B5", "C6", "C7", "C9"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(
            log.at(i).contains(QStringLiteral("无法读取：单元格") + QString::fromLatin1(cells[i])))
            << log.at(i).toStdString();
}

TEST_F(RegisterImportTest, WithoutTheAddRightNothingIsRead)
{
    RegisterRights readOnly;
    readOnly.read = true;
    const RegisterService service(*book, materials(), clerk(readOnly));
    const auto sheet = Spreadsheet::Open(writeWorkbook(
        dir.filePath("m.xlsx"), {{QStringLiteral("材料")}, {QStringLiteral("M001")}}));
    RegisterImportTarget target(service);
    // With only the read right the target refuses at the start. No row is saved or refused, and
    // stopReason names the add right.
    const ImportReport r = ImportRows(*sheet, target, matched(*sheet, target), options());
    EXPECT_EQ(r.saved + r.refused, 0);
    EXPECT_TRUE(r.stopReason.contains(QStringLiteral("新增"))) << r.stopReason.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 0);
}

TEST_F(RegisterImportTest, EmployeeSexAndDateCells)
{
    const RegisterService service(*book, RegisterCatalog::employees(), clerk());
    // The sex words sit in the sex column, and birth dates are date cells. The join dates are a
    // slashed text and an empty text. The leave date has no column in this sheet.
    const auto sheet = Spreadsheet::Open(writeWorkbook(
        dir.filePath("yg.xlsx"),
        {{QStringLiteral("员工"), QStringLiteral("男"), QStringLiteral("出生日期"),
          QStringLiteral("入职日期")},
         {QStringLiteral("王芳"), QStringLiteral("女"), QDate(1990, 5, 17),
          QStringLiteral("2021/3/1")},
         {QStringLiteral("张伟"), QStringLiteral("男"), QDate(1985, 1, 2), QString()}}));
    RegisterImportTarget target(service);
    const ImportReport r = ImportRows(*sheet, target, matched(*sheet, target), options());
    // Rows come back ordered by key, so the second sheet row is read first.
    ASSERT_EQ(r.saved, 2) << readLog(r.logPath).toStdString();
    QSqlQuery q = run(
        QStringLiteral("SELECT ygCode, sex, birthday, inDate, outDate FROM tYG ORDER BY ygCode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("张伟"));
    // Male is stored as 1, and female as 0 below.
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1985-01-02"));
    // An empty date cell takes today's date; the unmatched leave date stays
    // empty.
    EXPECT_EQ(q.value(3).toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(q.value(4).isNull()) << q.value(4).toString().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1990-05-17"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2021-03-01"));
}

TEST_F(RegisterImportTest, ExportedRegisterReimportsIntoAnEmptyBookUnchanged)
{
    const RegisterService source(*book, RegisterCatalog::employees(), clerk());
    // Values in the employee register's field order. The qint64 entries are the raw numbers the
    // register stores, and the texts include a comma and a line break to test quoting on the way
    // out and back.
    QVariantList a = {QStringLiteral("王芳"),
                      true,
                      QStringLiteral("四川"),
                      QStringLiteral("1990-05-17"),
                      QStringLiteral("组长"),
                      QStringLiteral("车缝"),
                      QStringLiteral("一车间"),
                      QStringLiteral("A组"),
                      qint64(15000000),
                      qint64(1234567),
                      qint64(0),
                      qint64(5),
                      QStringLiteral("2020-01-06"),
                      QStringLiteral("2024-12-31"),
                      QStringLiteral("6222 0000 1111"),
                      QStringLiteral("510100199005170000"),
                      QStringLiteral("成都市"),
                      QStringLiteral("本市, 宿舍"),
                      QStringLiteral("13800000000"),
                      QString(),
                      false,
                      QStringLiteral("第一行\n第二行")};
    // A second row of mostly empty values and zeros. The empty texts and zeros must come back as
    // they were.
    QVariantList b = {QStringLiteral("Z02"),
                      false,
                      QString(),
                      QStringLiteral("2000-02-29"),
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      qint64(0),
                      qint64(0),
                      qint64(0),
                      qint64(0),
                      QStringLiteral("2023-07-01"),
                      QStringLiteral("2023-07-02"),
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      true,
                      QString()};
    source.insert(a);
    source.insert(b);
    DataSet exported;
    source.load(exported);
    // ExportToFile writes the loaded rows as an Excel workbook under the given base name and
    // returns the file it wrote, which is then opened for import.
    const QString file =
        ExportToFile(ExportTable::allFields(exported, ExportTable::stampAndPhotoFields()),
                     dir.filePath(QStringLiteral("员工")), ExportFormat::Excel);

    // A second, empty book, so the import meets no existing keys.
    const QString otherPath = dir.filePath(QStringLiteral("other.qbk"));
    CreateBookFile(otherPath, QStringLiteral("另一个账册"));
    auto other = Book::open(otherPath);
    const RegisterService target(*other, RegisterCatalog::employees(), clerk());
    RegisterImportTarget importer(target);
    const auto sheet = Spreadsheet::Open(file);
    const ImportReport r = ImportRows(*sheet, importer, matched(*sheet, importer), options());
    EXPECT_EQ(r.saved, 2) << r.stopReason.toStdString();
    EXPECT_EQ(r.refused, 0) << readLog(r.logPath).toStdString();

    DataSet imported;
    target.load(imported);
    // Compared field by field as display text, skipping the fields import leaves out.
    ASSERT_EQ(imported.recordCount(), exported.recordCount());
    const auto &fields = RegisterCatalog::employees().fields;
    for (int row = 0; row < exported.recordCount(); ++row)
        for (int c = 0; c < int(fields.size()); ++c)
            if (!RegisterImportTarget::IsSkippedField(fields[size_t(c)].name)) {
                // The memo's line break is dropped like every text's.
                QString want = exported.valueText(row, c);
                want.remove(QLatin1Char('\n'));
                EXPECT_EQ(imported.valueText(row, c), want)
                    << fields[size_t(c)].name.toStdString() << " row " << row;
            }
}

// ------------------------------------------------------------ document lines

class DocumentLineImportTest : public DocumentFixture {
protected:
    QTemporaryDir files;
};

TEST_F(DocumentLineImportTest, LinesPassTheLineChecksAndWaitForTheSave)
{
    // A new document with its head filled in. Lines can be added only while a document is being
    // edited.
    auto sheet = cargo("CLRK");
    sheet->newSheet();
    SheetHead head = sheet->head();
    head.stock = QStringLiteral("A");
    head.trader = QStringLiteral("S01");
    head.ddCode = QStringLiteral("D1");
    sheet->setHead(head);

    // Row 2 gives quantity and price with no amount, plus a remark longer than a line's remark
    // field. Row 3 has a zero quantity. Row 4 gives quantity and amount but no price.
    const auto book = Spreadsheet::Open(
        writeWorkbook(files.filePath("lines.xlsx"),
                      {{QStringLiteral("材料"), QStringLiteral("色号"), QStringLiteral("数量"),
                        QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("备注")},
                       {QStringLiteral("M001"), QStringLiteral("红"), 2.5, 4, QVariant(),
                        QStringLiteral("一二三四五六七八九十一二三四五六七八九十二一")},
                       {QStringLiteral("M002"), QString(), 0, 1},
                       {QStringLiteral("M003"), QString(), 3, QVariant(), 10}}));
    // Without a book the target runs only the line checks, so the material codes are not looked
    // up.
    DocumentLineImportTarget target(*sheet);
    ImportOptions options;
    options.logPath = files.filePath(QStringLiteral("log.txt"));
    const ImportReport r = ImportRows(*book, target, matched(*book, target), options);
    EXPECT_EQ(r.saved, 2);
    EXPECT_EQ(r.refused, 1);
    // The zero-quantity row is refused by the line checks. Its log line lists the document line's
    // columns, not the sheet's six.
    EXPECT_TRUE(readLog(r.logPath).startsWith(QStringLiteral("M002,,0,0,0,1,,\t第3行：")));

    ASSERT_EQ(sheet->lines().size(), 2u);
    const CargoLine &first = sheet->lines()[0];
    EXPECT_EQ(first.shCode, QStringLiteral("红"));
    // 2.5 is stored as 25000 ten-thousandths, and 2.5 × 4 gives the amount 10.
    EXPECT_EQ(first.quantity, Decimal4::fromRaw(25000));
    EXPECT_EQ(first.actMoney, Decimal4::fromInt(10)); // quantity × price
    // The long remark is cut to kRowmarkLength.
    EXPECT_EQ(first.rowmark.size(), kRowmarkLength);
    // Only an amount: the price follows from it.
    EXPECT_EQ(sheet->lines()[1].actPrice.toText(), QStringLiteral("3.3333"));

    // Imported lines stay in the document until save. The detail table is empty before saving and
    // holds both lines after.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 0);
    ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 2);
}

TEST_F(DocumentLineImportTest, ABrowsedDocumentTakesNoLines)
{
    auto sheet = cargo("CPRK");
    // A saved document reopened for browsing, with one line.
    const qint64 number = saveCargo(*sheet, {line("P1", "2", "1")});
    sheet->open(number);
    const auto book = sheetOf({{QStringLiteral("产品")}, {QStringLiteral("P2")}});
    DocumentLineImportTarget target(*sheet);
    ImportOptions options;
    options.logPath = files.filePath(QStringLiteral("log.txt"));
    // The target stops with a reason before taking any row, and the document keeps its single
    // line.
    const ImportReport r = ImportRows(*book, target, matched(*book, target), options);
    EXPECT_EQ(r.saved, 0);
    EXPECT_FALSE(r.stopReason.isEmpty());
    EXPECT_EQ(sheet->lines().size(), 1u);
}

TEST_F(DocumentLineImportTest, WithTheBookUnknownCodesAreRefused)
{
    // The book knows material M1, with RED as its only entry in tCLsh.
    run(QStringLiteral("INSERT INTO tCL(clCode, clName, price) VALUES('M1', '面料', 0)"));
    run(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES('M1', 'RED')"));
    auto sheet = cargo("CLRK");
    sheet->newSheet();
    const auto rows =
        sheetOf({{QStringLiteral("材料"), QStringLiteral("色号"), QStringLiteral("数量")},
                 {QStringLiteral("M1"), QStringLiteral("RED"), QStringLiteral("2")},
                 {QStringLiteral("M9"), QString(), QStringLiteral("1")},
                 {QStringLiteral("M1"), QStringLiteral("BLUE"), QStringLiteral("1")}});
    // Given the book, the target looks codes up in it. Unknown material M9 and the unlisted BLUE
    // for M1 are refused, and M1 with RED is taken.
    DocumentLineImportTarget target(*sheet, book.get());
    ImportOptions options;
    options.logPath = files.filePath(QStringLiteral("log.txt"));
    const ImportReport r = ImportRows(*rows, target, matched(*rows, target), options);
    EXPECT_EQ(r.saved, 1);
    EXPECT_EQ(r.refused, 2);
    const QStringList log = readLog(r.logPath).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("M9"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("BLUE"))) << log[1].toStdString();
    EXPECT_EQ(sheet->lines().size(), 1u);
}
