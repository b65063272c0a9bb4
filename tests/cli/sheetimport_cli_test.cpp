/*
 * Runs the command-line tool as a child process against a fresh book in a temporary directory, and
 * checks the sheet import commands end to end. Each test builds its input workbooks with
 * libxlsxwriter or takes them from the shared sheet fixtures, then calls the tool through cli. It
 * reads the results back by running the tool again: reg list --json for register rows, doc show
 * --json for document lines, and the log file whose path the import prints. SetUp creates the book
 * before every test, so each test starts with an empty book that holds only what it adds.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../exchange/sheetfixtures.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// Exit code and both output streams of one run, decoded as UTF-8. The code is -1 when the run
// timed out or did not end normally.
struct CliResult {
    int code;
    QString out;
    QString err;
};

// Starts the tool built at QELVAR_CLI with args and blocks for up to 120000 ms (two minutes).
// Output is read only after the process has ended, so nothing is streamed while it runs.
CliResult cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    if (!p.waitForFinished(120000))
        return {-1, QString(), QStringLiteral("timed out")};
    // exitCode has no meaning after a crash, so any exit status other than NormalExit is reported
    // as -1, which no case expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The log named on the line "日志：..." of the command's output.
QString logOf(const CliResult &r)
{
    // Scans every output line. The path is what follows the three-character prefix, which mid(3)
    // drops. A log that cannot be opened is skipped and the scan goes on.
    for (const QString &line : r.out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("日志："))) {
            QFile f(line.mid(3));
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    // Returned instead of an empty string, so a failed assertion that prints the log shows why
    // nothing matched.
    return QStringLiteral("(no log)");
}

// Holds a temporary directory that is removed together with the fixture, and the path of the book
// inside it that every cli call targets.
class SheetImportCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so book always names a newly created book. An ASSERT
        // failing here aborts the test before its body runs.
        book = dir.filePath(QStringLiteral("a.qbk"));
        const CliResult r = cli({QStringLiteral("book"), QStringLiteral("create"), book,
                                 QStringLiteral("--name"), QStringLiteral("测试账册")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    // A one-sheet workbook "数据" of texts and numbers.
    QString workbook(const char *name, const std::vector<std::vector<QVariant>> &rows)
    {
        // The path is built inside dir, so the file goes away with the fixture.
        const QString path = dir.filePath(QString::fromUtf8(name));
        lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "数据");
        // Indexes in rows map directly to zero-based cells, so rows[1][3] lands in D2.
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const QVariant &v = rows[r][c];
                // Only a QVariant holding a double becomes a number cell, and any other valid
                // value is written as text. A default QVariant() leaves the cell out, while
                // QString() is valid and takes the text branch.
                if (v.typeId() == QMetaType::Double)
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (v.isValid())
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                           v.toString().toUtf8().constData(), nullptr);
            }
        // Nothing reaches disk until workbook_close, which also frees wb. This is an EXPECT, so
        // the path is still returned and the later import shows the failure.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return path;
    }

    // Reads every row of the named register as a JSON array through reg list --json. Output that
    // does not parse gives an empty array, which the callers' size checks catch.
    QJsonArray list(const char *table)
    {
        const CliResult r = cli({QStringLiteral("reg"), QStringLiteral("list"), book,
                                 QString::fromLatin1(table), QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }

    QTemporaryDir dir;
    QString book;
};

} // namespace

// The first import maps fields to columns by letter; the second relies on the sheet's header row.
TEST_F(SheetImportCliTest, RegImportByMapAndByTitles)
{
    const QString sheet =
        workbook("材料.xlsx",
                 {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("备注"),
                   QStringLiteral("单价")},
                  {QStringLiteral("M001"), QStringLiteral("拉链"), QString(), 12.5},
                  {QStringLiteral("M002"), QStringLiteral("纽扣"), QString(), QStringLiteral("贵")},
                  {QStringLiteral("M001"), QStringLiteral("重复"), QString(), 1.0}});
    // Only columns A, B and D are mapped, so the remark column C is ignored. The blank after the
    // first comma in --map shows that entries may carry spaces.
    CliResult r = cli({QStringLiteral("reg"), QStringLiteral("import"), book, QStringLiteral("tCL"),
                       sheet, QStringLiteral("--map"), QStringLiteral("clCode=A, clName=B,price=D"),
                       QStringLiteral("--sheet"), QStringLiteral("数据"), QStringLiteral("--user"),
                       QStringLiteral("管理员")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Of the three data rows only M001 with price 12.5 is saved. M002's price is text and the
    // second M001 repeats a key already taken, so two rows are refused.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已保存 1 行，拒绝 2 行\n")))
        << r.out.toStdString();
    // Each refused row gives one log line, in sheet order.
    const QStringList log = logOf(r).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 2) << logOf(r).toStdString();
    // The refused row's values are echoed at the start of its log line. The row number counts the
    // header, so the M002 row is row 3.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("M002,纽扣,0,贵,"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("第3行"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("重复"))) << log[1].toStdString();

    // The refused duplicate did not overwrite the saved M001: its name is still the first one.
    QJsonArray rows = list("tCL");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("clName")).toString(),
              QStringLiteral("拉链"));
    EXPECT_DOUBLE_EQ(rows[0].toObject().value(QStringLiteral("price")).toDouble(), 12.5);

    // Without --map the columns are paired by the register's titles.
    const QString titled =
        workbook("titled.xlsx", {{QStringLiteral("材料"), QStringLiteral("市价")},
                                 {QStringLiteral("M010"), 3.0},
                                 {QStringLiteral("M011"), 4.0}});
    // Without --map or --sheet the single sheet is read by its titles. Both rows have new keys, so
    // 2 are saved and the register grows from 1 row to 3.
    r = cli({QStringLiteral("reg"), QStringLiteral("import"), book, QStringLiteral("tCL"), titled});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已保存 2 行，拒绝 0 行"))) << r.out.toStdString();
    EXPECT_EQ(list("tCL").size(), 3);
}

// openpyxl's workbook (absolute part names, an uncalculated formula) and a
// web exporter's (string cells without a shared-string table): every price
// as written, the formula's row refused rather than stored as 0.
TEST_F(SheetImportCliTest, RegImportTakesOtherWritersNumbersAsWritten)
{
    // writeOpenpyxl returns an empty string on success and a message otherwise.
    const QString pandas = dir.filePath(QStringLiteral("pandas.xlsx"));
    const QString failed = sheetfixtures::writeOpenpyxl(sheetfixtures::kOpenpyxlMaterials, pandas);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // Each case pairs a workbook with the counts line its import must begin with: one refused row
    // for the openpyxl workbook, none for the web export.
    const struct {
        QString workbook;
        const char *counts;
    } cases[] = {{pandas, "已保存 4 行，拒绝 1 行"},
                 {SHEET_FIXTURE("web-export.xlsx"), "已保存 4 行，拒绝 0 行"}};
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets its own new book. list reads the member book, so reassigning it points
        // the later list call at this case's book.
        book = dir.filePath(QStringLiteral("book%1.qbk").arg(++n));
        CliResult r = cli({QStringLiteral("book"), QStringLiteral("create"), book,
                           QStringLiteral("--name"), QStringLiteral("导入")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = cli({QStringLiteral("reg"), QStringLiteral("import"), book, QStringLiteral("tCL"),
                 c.workbook, QStringLiteral("--sheet"), QStringLiteral("材料")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(c.counts))) << r.out.toStdString();
        if (c.workbook == pandas) {
            // The log names the refused cell by its address.
            EXPECT_TRUE(logOf(r).contains(QStringLiteral("单元格C6"))) << logOf(r).toStdString();
        }
        const QJsonArray rows = list("tCL");
        ASSERT_EQ(rows.size(), 4);
        // Both workbooks hold the same four materials in kMaterials order. Prices are compared as
        // integers scaled by 10000 and rounded, so a price of 12.5 compares as 125000 and binary
        // rounding of the double cannot fail the check.
        for (int i = 0; i < 4; ++i) {
            const QJsonObject row = rows[i].toObject();
            EXPECT_EQ(row.value(QStringLiteral("clCode")).toString(),
                      QString::fromUtf8(sheetfixtures::kMaterials[i].code));
            EXPECT_EQ(qRound64(row.value(QStringLiteral("price")).toDouble() * 10000),
                      sheetfixtures::kMaterials[i].priceRaw)
                << sheetfixtures::kMaterials[i].code;
        }
    }
}

// Every bad argument or bad input must fail with a single line on stderr and leave the register
// empty.
TEST_F(SheetImportCliTest, RegImportRefusesBadInputWithOneLine)
{
    const QString sheet = workbook("m.xlsx", {{QStringLiteral("编号")}, {QStringLiteral("M001")}});
    // A file with an .xlsx name whose content is not a readable workbook.
    QFile broken(dir.filePath(QStringLiteral("broken.xlsx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 not really a workbook");
    broken.close();

    // Exit code 2 marks a refused command line (unknown field, malformed column, missing sheet,
    // start row 0). Code 1 marks a failure found while reading the data. phrase is text the error
    // message must quote.
    const struct {
        const char *name;
        QStringList args;
        int code;
        const char *phrase;
    } cases[] = {
        {"UnknownField", {sheet, QStringLiteral("--map"), QStringLiteral("nope=A")}, 2, "nope"},
        {"BadColumn", {sheet, QStringLiteral("--map"), QStringLiteral("clCode=A1")}, 2, "A1"},
        {"NoSuchSheet", {sheet, QStringLiteral("--sheet"), QStringLiteral("其他")}, 2, "其他"},
        {"BadRow", {sheet, QStringLiteral("--from-row"), QStringLiteral("0")}, 2, "from-row"},
        {"KeyUnmatched", {sheet, QStringLiteral("--map"), QStringLiteral("clName=A")}, 1, "材料"},
        {"Damaged",
         {broken.fileName(), QStringLiteral("--map"), QStringLiteral("clCode=A")},
         1,
         "损坏"},
    };
    // The shared arguments are prepended to each case's own, so every run names the same book and
    // register tCL.
    for (const auto &c : cases) {
        const CliResult r = cli(QStringList{QStringLiteral("reg"), QStringLiteral("import"), book,
                                            QStringLiteral("tCL")} +
                                c.args);
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.phrase)))
            << c.name << ": " << r.err.toStdString();
        // trimmed drops a trailing newline, so a single-line message counts zero newlines.
        EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << c.name;
    }
    // No case saved anything, including the cases that got past the argument checks.
    EXPECT_EQ(list("tCL").size(), 0);
}

// Registers a stock and two materials and adds a CLRK document with one line. It then imports more
// lines from a sheet and shows that a checked document refuses the import.
TEST_F(SheetImportCliTest, DocImportLinesSavesTheDocumentAndRefusesAChecked)
{
    // Each put adds one register row. M1 and M2 are the only materials, so M9 in the sheet matches
    // nothing.
    for (const QStringList &put :
         {QStringList{QStringLiteral("tCK"), QStringLiteral("ckCode=A"),
                      QStringLiteral("isMatt=1")},
          QStringList{QStringLiteral("tCL"), QStringLiteral("clCode=M1")},
          QStringList{QStringLiteral("tCL"), QStringLiteral("clCode=M2")}}) {
        const CliResult r =
            cli(QStringList{QStringLiteral("reg"), QStringLiteral("put"), book} + put);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    QFile json(dir.filePath(QStringLiteral("doc.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"stock": "A", "lines": [{"clCode": "M1", "amt": 1, "actPrice": 2}]})");
    json.close();
    CliResult r = cli({QStringLiteral("doc"), QStringLiteral("add"), book, QStringLiteral("--kind"),
                       QStringLiteral("CLRK"), QStringLiteral("--json"), json.fileName()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // doc add prints the new document's number on its last output line.
    const QString number = r.out.trimmed().split(QLatin1Char('\n')).last();

    // Of the three rows only M2 is saved. M9 is not a registered material and M1 has quantity 0,
    // so two rows are refused.
    const QString sheet = workbook(
        "lines.xlsx", {{QStringLiteral("材料"), QStringLiteral("数量"), QStringLiteral("单价")},
                       {QStringLiteral("M2"), 2.5, 4.0},
                       {QStringLiteral("M9"), 1.0, 1.0},
                       {QStringLiteral("M1"), 0.0, 1.0}});
    r = cli({QStringLiteral("doc"), QStringLiteral("import-lines"), book, QStringLiteral("CLRK"),
             number, sheet});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已保存 1 行，拒绝 2 行"))) << r.out.toStdString();

    r = cli({QStringLiteral("doc"), QStringLiteral("show"), book, QStringLiteral("CLRK"), number,
             QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray lines =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("lines")).toArray();
    // The document now holds its original M1 line first and the imported M2 line second, whose
    // amount is worked out as 2.5 × 4 = 10.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("clCode")).toString(), QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(lines[1].toObject().value(QStringLiteral("actMoney")).toDouble(), 10.0);

    // Once doc check has run, the same import fails with exit code 1 and an error naming the
    // check.
    r = cli({QStringLiteral("doc"), QStringLiteral("check"), book, QStringLiteral("CLRK"), number});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("doc"), QStringLiteral("import-lines"), book, QStringLiteral("CLRK"),
             number, sheet});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("审核"))) << r.err.toStdString();
}
