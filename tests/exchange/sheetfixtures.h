#pragma once

// Workbooks written by other programs, for the reader and import tests:
// the committed ones of tools/make_sheet_fixtures.py, and workbooks written
// here and now by openpyxl (Debian's python3-openpyxl under the system
// Python), the library behind pandas' .xlsx files and many scripts. openpyxl
// links its sheets by absolute part names and leaves formulas uncalculated.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace sheetfixtures {

// A committed workbook of tests/data/, whose folder the build names.
inline QString committed(const char *name)
{
    return QStringLiteral(QELVAR_TEST_DATA "/") + QString::fromUtf8(name);
}
#define SHEET_FIXTURE(name) sheetfixtures::committed(name)

// The material rows both the openpyxl workbook and web-export.xlsx hold in
// their sheet "材料" (title row first): 材料, 详细名称, 市价, 日期, 注销.
struct MaterialRow {
    const char *code;
    const char *name;
    qint64 priceRaw; // ten-thousandths
};
inline const MaterialRow kMaterials[] = {{"M001", "拉链", 125000},
                                         {"M002", "纽扣", 30000},
                                         {"M003", "按扣", 12346}, // 1.23456 to four places
                                         {"M004", "衬布", -20000}};

// The sheet "材料" of kMaterials, and M005 whose price is a formula that
// openpyxl does not calculate; then an empty sheet "空表".
inline const char *const kOpenpyxlMaterials = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "材料"
ws.append(["材料", "详细名称", "市价", "日期", "注销"])
ws.append(["M001", "拉链", 12.5, datetime.date(2024, 3, 5), False])
ws.append(["M002", "纽扣", 3, datetime.date(2024, 12, 31), True])
ws.append(["M003", "按扣", 1.23456, datetime.datetime(2025, 1, 2, 8, 30), False])
ws.append(["M004", "衬布", -2, None, True])
ws.append(["M005", "松紧带", "=C2*2", None, False])
wb.create_sheet("空表")
wb.save(sys.argv[1])
)PY";

// Writes `path` with openpyxl; returns what went wrong, or the empty text.
inline QString writeOpenpyxl(const char *script, const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3 did not finish");
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    return {};
}

} // namespace sheetfixtures
