/*
 * Tests exporting a data set to Excel, CSV, HTML and XML files, and the export command-line tool.
 * Each file is written into a temporary directory and read back with independent readers:
 * openpyxl, Python's csv and HTML parser, xlsx2csv, or QXmlStreamReader. The tests check file-name
 * extension rules and the cell types and texts each format holds. They also check that a cancelled
 * or refused export leaves existing files untouched and writes nothing beside them.
 */
#include "../store/bookfixture.h"
#include "exchange/dataset.h"
#include "exchange/exporterror.h"
#include "exchange/exportformat.h"
#include "exchange/exporttable.h"
#include "exchange/exportwriter.h"
#include "exchange/opcpackage.h"
#include "exchange/xlsxnumbers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using qelvar::ColType;
using qelvar::DataField;
using qelvar::ExportFormat;

namespace {

// ------------------------------------------------------------ extension rules

struct NameCase {
    // The name as the user typed it; saved is the exact name ExportFileName must return for
    // format.
    const char *typed;
    ExportFormat format;
    const char *saved;
};

// Lets gtest print a readable case name in failure output instead of raw bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.typed << " as format " << int(c.format);
}

class ExportFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportFileNameTest, AppliesTheExtensionRule)
{
    // A matching extension is kept in its own case, so "book.XLSX" stays as typed. Excel also
    // replaces a legacy .xls in any case, so "BOOK.XLS" becomes "BOOK.xlsx". Any other suffix gets
    // the format's extension appended, so "report.csv" as Html becomes "report.csv.html".
    EXPECT_EQ(qelvar::ExportFileName(QString::fromUtf8(GetParam().typed), GetParam().format),
              QString::fromUtf8(GetParam().saved));
}

// Html accepts both .htm and .html as already correct. Only the last suffix counts, so
// "data.xml.bak" still gains ".xml".
INSTANTIATE_TEST_SUITE_P(
    Names, ExportFileNameTest,
    ::testing::Values(NameCase{"库存", ExportFormat::Excel, "库存.xlsx"},
                      NameCase{"库存.xls", ExportFormat::Excel, "库存.xlsx"},
                      NameCase{"BOOK.XLS", ExportFormat::Excel, "BOOK.xlsx"},
                      NameCase{"book.XLSX", ExportFormat::Excel, "book.XLSX"},
                      NameCase{"list", ExportFormat::Csv, "list.csv"},
                      NameCase{"list.CSV", ExportFormat::Csv, "list.CSV"},
                      NameCase{"report.csv", ExportFormat::Html, "report.csv.html"},
                      NameCase{"page.HTM", ExportFormat::Html, "page.HTM"},
                      NameCase{"page.Html", ExportFormat::Html, "page.Html"},
                      NameCase{"page", ExportFormat::Html, "page.html"},
                      NameCase{"data.xml.bak", ExportFormat::Xml, "data.xml.bak.xml"},
                      NameCase{"data.XML", ExportFormat::Xml, "data.XML"}));

TEST(ExportFormatOfFile, ReadsTheExtension)
{
    // Suffix matching ignores case, and .xls counts as Excel.
    EXPECT_EQ(qelvar::ExportFormatOfFile(QStringLiteral("a/b.XLS")), ExportFormat::Excel);
    EXPECT_EQ(qelvar::ExportFormatOfFile(QStringLiteral("b.htm")), ExportFormat::Html);
    EXPECT_EQ(qelvar::ExportFormatOfFile(QStringLiteral("b.xml")), ExportFormat::Xml);
    // Only the last path component is examined, so a directory named like a CSV file yields no
    // format.
    EXPECT_FALSE(qelvar::ExportFormatOfFile(QStringLiteral("dir.csv/b")).has_value());
    EXPECT_FALSE(qelvar::ExportFormatOfFile(QStringLiteral("b.txt")).has_value());
}

// ------------------------------------------------------------ real readers

// Reads an exported file back with independent readers and prints its rows
// as JSON: the workbook through openpyxl (each cell as type:value), the CSV
// through Python's csv module, the page through its HTML parser.
const char *const kReader = R"PY(
import sys, json, io, datetime
kind, path = sys.argv[1], sys.argv[2]
rows = []
if kind == "xlsx":
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    for r in sheet.iter_rows(values_only=True):
        out = []
        for v in r:
            if v is None: out.append("")
            elif isinstance(v, bool): out.append("b:%s" % v)
            elif isinstance(v, datetime.datetime): out.append("d:" + v.isoformat(sep=" "))
            elif isinstance(v, (int, float)): out.append("n:%r" % v)
            else: out.append("s:" + v)
        rows.append(out)
elif kind == "csv":
    import csv
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        sys.exit("no byte-order mark")
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
else:
    from html.parser import HTMLParser
    class Table(HTMLParser):
        def __init__(self):
            super().__init__(); self.cell = None
        def handle_starttag(self, tag, attrs):
            if tag == "tr": rows.append([])
            if tag in ("td", "th"): self.cell = ""
        def handle_endtag(self, tag):
            if tag in ("td", "th"): rows[-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.cell is not None: self.cell += data
    Table().feed(open(path, encoding="utf-8").read())
print(json.dumps(rows, ensure_ascii=False))
)PY";

// The Python that the Debian spreadsheet tools run with (and whose openpyxl
// they use): named in the first line of xlsx2csv.
QString readerPython()
{
    // With no xlsx2csv on the PATH an empty string is returned, which makes the read-back tests
    // skip.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (tool.isEmpty())
        return {};
    QFile script(tool);
    if (!script.open(QIODevice::ReadOnly))
        return {};
    // Takes the interpreter from the script's "#!" line, keeping only the text before the first
    // space. For "#!/usr/bin/python3 -u" that gives "/usr/bin/python3". A file without a "#!" line
    // also yields an empty string.
    const QByteArray first = script.readLine().trimmed();
    return first.startsWith("#!") ? QString::fromLocal8Bit(first.mid(2)).section(u' ', 0, 0)
                                  : QString();
}

QList<QStringList> readBack(const QString &kind, const QString &path)
{
    QProcess python;
    // The script is passed inline with -c, followed by the kind ("xlsx", "csv" or anything else
    // for HTML) and the file path as sys.argv[1] and [2].
    python.start(readerPython(), {QStringLiteral("-c"), QString::fromUtf8(kReader), kind, path});
    EXPECT_TRUE(python.waitForFinished(60000));
    // A non-zero exit, such as the CSV branch rejecting a file without a byte-order mark, fails
    // here with the script's stderr attached.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> rows;
    // stdout is one JSON array of rows, each row an array of strings, turned into a list of string
    // lists.
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// Builds an expected table from UTF-8 literals in the same shape readBack returns.
QList<QStringList> table(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> out;
    for (const auto &row : rows) {
        QStringList cells;
        for (const char *cell : row)
            cells << QString::fromUtf8(cell);
        out << cells;
    }
    return out;
}

// A list with Chinese text, four-place numbers, money, dates, a NULL or two,
// and the fields the export leaves out (photo and stamp).
class ExportReadBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Skips every fixture test when no reader Python can be found.
        if (readerPython().isEmpty())
            GTEST_SKIP() << "xlsx2csv (Debian package) is not installed";
        // Nine fields, but the export excludes photo and upTime through stampAndPhotoFields. Every
        // expected table below therefore has seven columns.
        set.setFields(
            {DataField{QStringLiteral("name"), ColType::Text, 20, QStringLiteral("品名")},
             DataField{QStringLiteral("amt"), ColType::Decimal, 13, QStringLiteral("数量")},
             DataField{QStringLiteral("price"), ColType::Currency, 0, QStringLiteral("单价")},
             DataField{QStringLiteral("qty"), ColType::Integer, 0, QStringLiteral("件数")},
             DataField{QStringLiteral("made"), ColType::Date, 0, QStringLiteral("日期")},
             DataField{QStringLiteral("ok"), ColType::Boolean, 0, QStringLiteral("合格")},
             DataField{QStringLiteral("rate"), ColType::Double, 0, QStringLiteral("比率")},
             DataField{QStringLiteral("photo"), ColType::Binary},
             DataField{QStringLiteral("upTime"), ColType::DateTime}});
        // The comma and embedded quotes exercise CSV quoting. The 12.3456 decimal checks that four
        // places survive.
        set.addRecord({QStringLiteral("红色衬衫, \"大\""), QStringLiteral("12.3456"),
                       QStringLiteral("12.5"), 3, QStringLiteral("2024-03-05"), true, 0.25,
                       QByteArray("\x89PNG"), QStringLiteral("2024-03-05 08:09:10")});
        // An apostrophe in text, a null price, and false for the boolean.
        set.addRecord({QStringLiteral("蓝色'布"), QStringLiteral("1.0001"), QVariant(), 7,
                       QStringLiteral("2024-12-31"), false, 1.5, QVariant(), QVariant()});
        // An empty name, a zero amount, and 99999.9999, which the grid shows rounded to 100000.00.
        // The remaining fields are null.
        set.addRecord({QStringLiteral(""), 0, QStringLiteral("99999.9999"), -2, QVariant(),
                       QVariant(), QVariant(), QVariant(), QVariant()});
        set.open();
    }
    // Exports all fields except the stamp and photo fields under a sheet title. It returns the
    // path actually written, whose extension may differ from name.
    QString write(ExportFormat format, const char *name)
    {
        return qelvar::ExportToFile(
            qelvar::ExportTable::allFields(set, qelvar::ExportTable::stampAndPhotoFields(),
                                           QStringLiteral("导出测试")),
            dir.filePath(QString::fromUtf8(name)), format);
    }

    QTemporaryDir dir;
    qelvar::DataSet set;
};

TEST_F(ExportReadBackTest, WorkbookHoldsTypedCells)
{
    // Typed as an old .xls name: still a real workbook, saved as .xlsx.
    const QString path = write(ExportFormat::Excel, "清单.xls");
    // The typed ".xls" is replaced, not appended to.
    EXPECT_TRUE(path.endsWith(QStringLiteral("清单.xlsx")));
    // Readable by whoever may read the other files saved here.
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The export's permissions must equal those of a freshly created file in the same directory,
    // so it is not made more private than ordinary files.
    EXPECT_EQ(QFile::permissions(path), plain.permissions());
    // Header cells come back as strings. Numbers are numeric, dates are datetimes at midnight and
    // booleans are real booleans. Null cells and the empty name read as empty, with no type
    // prefix.
    EXPECT_EQ(
        readBack(QStringLiteral("xlsx"), path),
        table({{"s:品名", "s:数量", "s:单价", "s:件数", "s:日期", "s:合格", "s:比率"},
               {"s:红色衬衫, \"大\"", "n:12.3456", "n:12.5", "n:3", "d:2024-03-05 00:00:00",
                "b:True", "n:0.25"},
               {"s:蓝色'布", "n:1.0001", "", "n:7", "d:2024-12-31 00:00:00", "b:False", "n:1.5"},
               {"", "n:0", "n:99999.9999", "n:-2", "", "", ""}}));

    // A second reader shows the money as the grid does.
    QProcess tool;
    // xlsx2csv renders cells through their number formats, unlike openpyxl, which returns raw
    // values.
    tool.start(QStringLiteral("xlsx2csv"), {path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(2).trimmed(), QStringLiteral("蓝色'布,1.0001,,7,2024-12-31,FALSE,1.5"));
    // The third record's 99999.9999 is stored in full but formatted as 100000.00, the grid's
    // two-place money text.
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral(",100000.00,"))) << lines.at(3).toStdString();
}

// ------------------------------------------------------------ number texts

TEST(XlsxNumberCells, ShortestDecimalOfNumberCellsOnly)
{
    // Each case pairs input worksheet XML with the output expected after rewriting.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {R"(<c r="A1" s="1"><v>9.800000000000001</v></c>)", R"(<c r="A1" s="1"><v>9.8</v></c>)"},
        {R"(<c r="A2"><v>0.30000000000000004</v></c>)",
         R"(<c r="A2"><v>0.30000000000000004</v></c>)"},
        {R"(<c r="A3" t="n"><v>45356.33969907407</v></c>)",
         R"(<c r="A3" t="n"><v>45356.33969907407</v></c>)"},
        {R"(<c r="A4"><v>-1.2345999999999999</v></c>)", R"(<c r="A4"><v>-1.2346</v></c>)"},
        {R"(<c r="B1"><f>A1*2</f><v>19.600000000000001</v></c>)",
         R"(<c r="B1"><f>A1*2</f><v>19.6</v></c>)"},
        {R"(<c r="C1" t="s"><v>12</v></c>)", R"(<c r="C1" t="s"><v>12</v></c>)"},
        {R"(<c r="C2" t="inlineStr"><is><t>9.800000000000001</t></is></c>)",
         R"(<c r="C2" t="inlineStr"><is><t>9.800000000000001</t></is></c>)"},
        {R"(<cols><col min="1" max="1" width="9.800000000000001"/></cols><c r="D1" s="2"/>)",
         R"(<cols><col min="1" max="1" width="9.800000000000001"/></cols><c r="D1" s="2"/>)"},
        {R"(<row r="1"><c r="E1"><v>100000000000000000000</v></c></row>)",
         R"(<row r="1"><c r="E1"><v>1e+20</v></c></row>)"},
    };
    // A1, A4, B1 (the value after a formula) and E1 are shortened; E1's 21-digit integer becomes
    // "1e+20". A2, A3 (typed "n"), the shared-string and inline-string cells and the column width
    // stay byte for byte as written.
    for (const auto &c : cases)
        EXPECT_EQ(qelvar::ShortestNumberCells(QByteArray(c.in)), QByteArray(c.out)) << c.in;
}

TEST(XlsxNumberCells, ExportedWorkbookHoldsTheShortestDecimals)
{
    QTemporaryDir dir;
    qelvar::DataSet set;
    // Values such as 9.8, 0.1 and 2.675 have no exact binary form, so the stored text must be the
    // shortest decimal.
    set.setFields({DataField{QStringLiteral("price"), ColType::Currency, 0, QStringLiteral("单价")},
                   DataField{QStringLiteral("amt"), ColType::Decimal, 13, QStringLiteral("数量")},
                   DataField{QStringLiteral("rate"), ColType::Double, 0, QStringLiteral("比率")}});
    set.addRecord({QStringLiteral("9.8"), QStringLiteral("1.2346"), 0.1});
    set.addRecord({QStringLiteral("-0.07"), QStringLiteral("87.7"), 2.675});
    set.open();
    // The name is typed without an extension; the returned path carries the one added.
    const QString path =
        qelvar::ExportToFile(qelvar::ExportTable::allFields(set, {}, QStringLiteral("价格")),
                             dir.filePath(QStringLiteral("价格")), ExportFormat::Excel);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qelvar::OpcPackage package(file.readAll());
    QStringList values;
    // Collects every <v> in document order, across both rows. The header cells contribute none, so
    // the list holds only the six numbers, row by row in field order.
    QXmlStreamReader xml(package.part(QStringLiteral("/xl/worksheets/sheet1.xml")));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"v")
            values << xml.readElementText();
    // The 2.675 and 0.1 cases in particular must not come back with long tails.
    EXPECT_EQ(values, (QStringList{"9.8", "1.2346", "0.1", "-0.07", "87.7", "2.675"}));
    // The rest of the package came across whole.
    EXPECT_TRUE(package.hasPart(QStringLiteral("/xl/styles.xml")));
    // The sheet title given to allFields appears in the workbook part.
    EXPECT_TRUE(package.part(QStringLiteral("/xl/workbook.xml")).contains("价格"));
}

TEST_F(ExportReadBackTest, CsvHoldsFullValues)
{
    const QString path = write(ExportFormat::Csv, "清单");
    // CSV keeps stored values rather than display text: 12.5 and 99999.9999 unrounded, booleans as
    // True/False, nulls as empty fields. The reader also demands a UTF-8 byte-order mark.
    EXPECT_EQ(readBack(QStringLiteral("csv"), path),
              table({{"品名", "数量", "单价", "件数", "日期", "合格", "比率"},
                     {"红色衬衫, \"大\"", "12.3456", "12.5", "3", "2024-03-05", "True", "0.25"},
                     {"蓝色'布", "1.0001", "", "7", "2024-12-31", "False", "1.5"},
                     {"", "0", "99999.9999", "-2", "", "", ""}}));
}

TEST_F(ExportReadBackTest, PageShowsTheGridsText)
{
    const QString path = write(ExportFormat::Html, "清单");
    // HTML holds the grid's display text instead: money to two places (12.50, 100000.00) and
    // booleans as words. Nulls still show as empty cells.
    EXPECT_EQ(readBack(QStringLiteral("html"), path),
              table({{"品名", "数量", "单价", "件数", "日期", "合格", "比率"},
                     {"红色衬衫, \"大\"", "12.3456", "12.50", "3", "2024-03-05", "是", "0.25"},
                     {"蓝色'布", "1.0001", "", "7", "2024-12-31", "否", "1.5"},
                     {"", "0", "100000.00", "-2", "", "", ""}}));
}

TEST_F(ExportReadBackTest, XmlListsFieldsAndRows)
{
    QFile file(write(ExportFormat::Xml, "清单"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList fields;
    QList<QStringList> rows;
    // A field element records name:type. A row element opens a new list, and each v element inside
    // it appends its text, or "NULL" when it carries null="true".
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"field")
            fields << xml.attributes().value(QStringLiteral("name")).toString() + u':' +
                          xml.attributes().value(QStringLiteral("type")).toString();
        else if (xml.name() == u"row")
            rows << QStringList();
        else if (xml.name() == u"v")
            rows.last() << (xml.attributes().value(QStringLiteral("null")) == u"true"
                                ? QStringLiteral("NULL")
                                : xml.readElementText());
    }
    // A malformed document would stop the loop early with an error; that is checked before any
    // content.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("name:text"), QStringLiteral("amt:decimal"),
                                   QStringLiteral("price:currency"), QStringLiteral("qty:integer"),
                                   QStringLiteral("made:date"), QStringLiteral("ok:boolean"),
                                   QStringLiteral("rate:double")}));
    // Three rows, as added in SetUp. Index 1 is the second record, whose null price and false
    // boolean show the null marker and lower-case boolean text.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1), (QStringList{QStringLiteral("蓝色'布"), QStringLiteral("1.0001"),
                                       QStringLiteral("NULL"), QStringLiteral("7"),
                                       QStringLiteral("2024-12-31"), QStringLiteral("false"),
                                       QStringLiteral("1.5")}));
}

class ExportCancelTest : public ::testing::TestWithParam<ExportFormat> {};

// A stopped export leaves the file it would have replaced as it was, and no
// half-written file beside it.
TEST_P(ExportCancelTest, LeavesTheOldFile)
{
    QTemporaryDir dir;
    qelvar::DataSet set;
    set.setFields({DataField{QStringLiteral("n"), ColType::Integer}});
    // Two thousand rows give the progress callback room to stop halfway.
    for (int i = 0; i < 2000; ++i)
        set.addRecord({i});
    set.open();
    // The existing file uses the very name the export would save to, so the export replaces it
    // rather than writing beside it.
    const QString path = dir.filePath(qelvar::ExportFileName(QStringLiteral("out"), GetParam()));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The callback returns false once done reaches 1000, which must end the export with an
    // ExportError.
    EXPECT_THROW(qelvar::ExportToFile(qelvar::ExportTable::allFields(set), path, GetParam(),
                                      [](int done, int) { return done < 1000; }),
                 qelvar::ExportError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a dot-named partial file would also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

// What an export must never write to: a wildcard typed as a file name, and
// an account book this program has open.
TEST_P(ExportCancelTest, RefusesWildcardsAndTheOpenBook)
{
    QTemporaryDir dir;
    qelvar::DataSet set;
    set.setFields({DataField{QStringLiteral("n"), ColType::Integer}});
    set.addRecord({1});
    set.open();
    const auto table = qelvar::ExportTable::allFields(set);
    // Names containing * or ? must throw before any file is created.
    for (const char *name : {"*", "*.xlsx", "a?.csv"})
        EXPECT_THROW(qelvar::ExportToFile(table, dir.filePath(QString::fromLatin1(name)), GetParam()),
                     qelvar::ExportError)
            << name;
    // Nothing at all may exist in the directory after the three refusals.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The book is given the export's own extension, so the refusal cannot come from the file name
    // alone.
    const QString bookPath = dir.filePath(qelvar::ExportFileName(QStringLiteral("book"), GetParam()));
    qelvar::CreateBookFile(bookPath, QStringLiteral("账册"));
    auto book = qelvar::Book::open(bookPath);
    EXPECT_THROW(qelvar::ExportToFile(table, bookPath, GetParam()), qelvar::ExportError);
    // The book still answers a query with the count the test expects, so its file was left intact.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT COUNT(*) FROM sysMaxID")).toInt(), 9);
}

// Every cancel and refusal test runs once for each of the four formats.
INSTANTIATE_TEST_SUITE_P(Formats, ExportCancelTest,
                         ::testing::Values(ExportFormat::Excel, ExportFormat::Csv,
                                           ExportFormat::Html, ExportFormat::Xml));

// ------------------------------------------------------------ command line

class ExportCommandTest : public BookFixture {
protected:
    // Runs the CLI binary whose path comes from the QELVAR_CLI build macro. When output is given
    // it receives stdout followed by stderr, and the exit code is returned.
    int runCli(const QStringList &args, QString *output = nullptr)
    {
        QProcess cli;
        cli.start(QStringLiteral(QELVAR_CLI), args);
        EXPECT_TRUE(cli.waitForFinished(60000));
        if (output)
            *output = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
        return cli.exitCode();
    }
};

TEST_F(ExportCommandTest, WritesAQueryToAWorkbook)
{
    if (readerPython().isEmpty())
        GTEST_SKIP() << "xlsx2csv (Debian package) is not installed";
    // The stored integers 25000 and 12345 are expected in the workbook as 2.5 and 1.2345, each
    // divided by 10000.
    run(QStringLiteral("INSERT INTO dCLRKmx (sheetID, clCode, amt, actPrice, actMoney) VALUES (?, "
                       "?, ?, ?, ?)"),
        {1, QStringLiteral("拉链"), 25000, 12345, 30863});
    // The fixture's book is released before the command-line process opens the same file.
    book.reset();
    const QString out = dir.filePath(QStringLiteral("用料.xlsx"));
    EXPECT_EQ(
        runCli({QStringLiteral("export"), path, QStringLiteral("--sql"),
                QStringLiteral("SELECT clCode AS 材料, amt AS 数量, actPrice AS 单价 FROM dCLRKmx"),
                QStringLiteral("--out"), out}),
        0);
    // The column aliases become the header, and the two numeric columns come out as number cells.
    EXPECT_EQ(readBack(QStringLiteral("xlsx"), out),
              table({{"s:材料", "s:数量", "s:单价"}, {"s:拉链", "n:2.5", "n:1.2345"}}));
}

TEST_F(ExportCommandTest, RefusesAStatementThatWrites)
{
    book.reset();
    const QString out = dir.filePath(QStringLiteral("x.csv"));
    QString message;
    // A writing statement exits with 1, and its message must contain the expected text.
    EXPECT_EQ(runCli({QStringLiteral("export"), path, QStringLiteral("--sql"),
                      QStringLiteral("DELETE FROM tCK"), QStringLiteral("--out"), out},
                     &message),
              1);
    EXPECT_TRUE(message.contains(QStringLiteral("只读"))) << message.toStdString();
    // A refused statement creates no output file at all.
    EXPECT_FALSE(QFile::exists(out));
    // A .txt target, which ExportFormatOfFile maps to no format, exits with code 2 even for a
    // valid SELECT.
    EXPECT_EQ(
        runCli({QStringLiteral("export"), path, QStringLiteral("--sql"), QStringLiteral("SELECT 1"),
                QStringLiteral("--out"), dir.filePath(QStringLiteral("x.txt"))}),
        2);
}

} // namespace
