/*
 * Turns the import options of the command line into a worksheet import. ParseSheetImportOptions
 * reads the options and positional words. RunSheetImport opens the workbook, picks the sheet and
 * pairs the target's columns with sheet columns, either from --map or by title, before handing the
 * rows to ImportRows. PrintSheetImportReport prints the counts and the log path and chooses the
 * exit code. Mistakes in what the user typed are thrown as SheetImportUsageError, so callers can
 * report them as bad arguments.
 */
#include "cli/sheetimportcli.h"

#include "exchange/spreadsheet.h"

#include <QDir>

namespace qelvar::cli {

namespace {

// "D" or "4" → 4; 0 when it is neither.
int sheetColumnOf(const QString &text)
{
    // A number from 1 to 16384 is used as it stands, so "0" or "20000" gives 0. Letters go through
    // Spreadsheet::ColumnNumber, and a result above 16384 also gives 0.
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n >= 1 && n <= 16384 ? n : 0;
    const int column = Spreadsheet::ColumnNumber(text);
    return column <= 16384 ? column : 0;
}

void applyMap(const QString &map, std::vector<ImportColumn> &columns)
{
    // Every column is cleared first, so only the fields named in --map are imported.
    for (ImportColumn &c : columns)
        c.sheetColumn = 0;
    // Empty items are skipped, so "clCode=A,,clName=B" is accepted.
    for (const QString &pair : map.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString name = pair.left(eq).trimmed();
        const QString column = pair.mid(eq + 1).trimmed();
        // A pair without '=' gives eq -1, and "=A" gives 0; both are refused, as is an empty
        // column part.
        if (eq <= 0 || column.isEmpty())
            throw SheetImportUsageError(
                QStringLiteral("--map 的每一项应为 字段=列（如 clCode=A）：%1").arg(pair));
        auto it = std::find_if(columns.begin(), columns.end(), [&](const ImportColumn &c) {
            // A field matches by its name in any letter case or by its exact title.
            return c.field.compare(name, Qt::CaseInsensitive) == 0 || c.title == name;
        });
        if (it == columns.end()) {
            // Only importable columns (dataField) are offered in the message.
            QStringList known;
            for (const ImportColumn &c : columns)
                if (c.dataField)
                    known << c.field;
            throw SheetImportUsageError(QStringLiteral("没有可以导入的字段 %1（可用：%2）")
                                            .arg(name, known.join(QLatin1Char(' '))));
        }
        if (!it->dataField)
            throw SheetImportUsageError(QStringLiteral("字段 %1 不能导入").arg(name));
        const int n = sheetColumnOf(column);
        if (n <= 0)
            throw SheetImportUsageError(
                QStringLiteral("%1 不是电子表格的列（应为 A、B… 或 1、2…）").arg(column));
        it->sheetColumn = n;
    }
}

} // namespace

SheetImportOptions ParseSheetImportOptions(const QStringList &args)
{
    SheetImportOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--")) { // the end of the options
            o.positional << args.mid(i + 1);
            break;
        }
        // Consumes the next word as the option's value, so the loop continues after it.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw SheetImportUsageError(QStringLiteral("选项 %1 缺少取值").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--map")) {
            o.map = value();
            o.mapGiven = true;
        } else if (a == QLatin1String("--from-row")) {
            const QString text = value();
            bool ok = false;
            o.fromRow = text.toInt(&ok);
            // "--from-row 0" and "--from-row x" are both refused; rows count from 1.
            if (!ok || o.fromRow < 1)
                throw SheetImportUsageError(
                    QStringLiteral("--from-row 应为从1起的行号：%1").arg(text));
        } else if (a == QLatin1String("--sheet")) {
            o.sheet = value();
        } else if (a == QLatin1String("--user")) {
            o.user = value();
        } else if (a.startsWith(QLatin1String("--"))) {
            throw SheetImportUsageError(QStringLiteral("未知选项：%1").arg(a));
        } else {
            o.positional << a;
        }
    }
    // The user must be non-empty after trimming and at most 10 QChar units long; this is checked
    // after all options are read.
    if (o.user.trimmed().isEmpty() || o.user.size() > 10)
        throw SheetImportUsageError(QStringLiteral("用户名不能为空，也不能超过10个字符"));
    return o;
}

ImportReport RunSheetImport(const QString &workbook, ImportTarget &target,
                            const SheetImportOptions &options)
{
    const std::unique_ptr<Spreadsheet> book = Spreadsheet::Open(workbook);
    // Without --sheet the first worksheet, index 0, is used.
    int sheet = 0;
    if (!options.sheet.isEmpty()) {
        // The name must match exactly; -1 leads to an error that lists the sheet names.
        sheet = int(book->sheetNames().indexOf(options.sheet));
        if (sheet < 0)
            throw SheetImportUsageError(
                QStringLiteral("工作簿中没有工作表“%1”（有：%2）")
                    .arg(options.sheet, book->sheetNames().join(QStringLiteral("、"))));
    }
    std::vector<ImportColumn> columns = target.columns();
    if (options.mapGiven) {
        applyMap(options.map, columns);
    } else {
        try {
            MatchColumnsByTitle(*book, sheet, options.fromRow, SampleColumnCount(*book, sheet),
                                columns);
        } catch (const SpreadsheetError &e) {
            // Only the first line of the spreadsheet error is kept, with a hint to use --map
            // added.
            throw SheetImportUsageError(e.message().split(QLatin1Char('\n')).first() +
                                        QStringLiteral("请用 --map 指定各列。"));
        }
    }
    ImportOptions importOptions;
    importOptions.sheet = sheet;
    // The same fromRow is given to title matching above and to ImportRows as firstRow.
    importOptions.firstRow = options.fromRow;
    return ImportRows(*book, target, columns, importOptions);
}

int PrintSheetImportReport(const ImportReport &report, QTextStream &out, QTextStream &err)
{
    // The counts and the log path are printed even when the import stopped early.
    out << "已保存 " << report.saved << " 行，拒绝 " << report.refused << " 行\n";
    out << "日志：" << QDir::toNativeSeparators(report.logPath) << "\n";
    if (report.stopReason.isEmpty())
        return 0;
    // A stop reason is printed on one line and gives exit code 1; without one the exit code is 0.
    err << report.stopReason.split(QLatin1Char('\n')).join(QLatin1Char(' ')) << "\n";
    return 1;
}

} // namespace qelvar::cli
