/*
 * Turns worksheet rows into typed values, feeds them to an ImportTarget one row at a time, and
 * logs each refused row. MatchColumnsByTitle can fill each column's sheetColumn beforehand from a
 * title row. ImportRows reads each row's cells, converts them through ImportCellValue and hands
 * the row to target.saveRow. It stops at the first empty key cell, an aborting target, a failed
 * log write or a progress veto. The target gets begin() once, saveRow per converted row, then
 * finish(), and abandon() only when finish() fails.
 */
#include "exchange/spreadsheetimport.h"

#include "exchange/sheetstore.h"
#include "exchange/spreadsheet.h"
#include "store/appfolders.h"
#include "store/decimal4.h"
#include "store/textfit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qelvar {

namespace {

const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const QString kIsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The cell as the log shows it: its text on one line, since a log line is
// one row and the tab separates the reason.
QString logText(const QString &text)
{
    // "\r\n" is replaced first, so a Windows line break becomes one blank, not two.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

QString badValue(const ImportColumn &column, const QString &text, const QString &what)
{
    // `text` is passed the raw cell text, before control characters are removed, so the message
    // shows what the cell held.
    return QStringLiteral("“%1”列的“%2”不是%3。").arg(column.title, text, what);
}

// Dates as clerks type them: 2024-03-05, 2024/3/5, 2024.3.5, 20240305 and
// 2024年3月5日, each with an optional time of day.
QDateTime parseDateText(const QString &text)
{
    // Group 1 is the year. The date part matches one of three alternatives: groups 2–3
    // (separated), 4–5 (eight digits, as in "20240305") or 6–7 (the 年/月/日 form). Groups 8 to 10
    // are the optional hour, minute and second, after blanks or a 'T'.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})(?:[-/.](\d{1,2})[-/.](\d{1,2})|(\d{2})(\d{2})|年(\d{1,2})月(\d{1,2})日?))"
        R"((?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const int year = m.captured(1).toInt();
    int month = 0, day = 0;
    // Only the alternative that matched has captures, so exactly one pair sets month and day.
    for (int g : {2, 4, 6}) {
        if (m.capturedLength(g) > 0) {
            month = m.captured(g).toInt();
            day = m.captured(g + 1).toInt();
        }
    }
    // Out-of-range parts such as 2024-02-30 or month 13 give an invalid QDate, and the text is
    // refused.
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (m.capturedLength(8) > 0) {
        time = QTime(m.captured(8).toInt(), m.captured(9).toInt(),
                     m.capturedLength(10) > 0 ? m.captured(10).toInt() : 0);
        // 25:00 or 12:60 is refused here rather than wrapping.
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

bool sameWord(const QString &text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The number a cell holds for a numeric field: a number cell, a date's
// serial day, a boolean's 1 or 0, or a text that reads as a number.
std::optional<Decimal4> exactNumber(const SheetCell &cell, const QString &text)
{
    switch (cell.kind) {
    case SheetCell::Kind::Number:
    case SheetCell::Kind::DateTime:
        try {
            // DecimalError from fromDouble turns into no number, so the caller refuses the cell.
            return Decimal4::fromDouble(cell.number);
        } catch (const DecimalError &) {
            return std::nullopt;
        }
    case SheetCell::Kind::Boolean:
        return Decimal4::fromInt(cell.boolean ? 1 : 0);
    default:
        return Decimal4::parse(text);
    }
}

} // namespace

ImportTarget::~ImportTarget() = default;

QString ImportLogPath()
{
    return JoinPath(GetTmpPath(), QString::fromUtf8(ImportLogFileName));
}

void MatchColumnsByTitle(const Spreadsheet &book, int sheet, int firstRow, int sampleColumns,
                         std::vector<ImportColumn> &columns)
{
    // Titles are read from the row above the data, so firstRow 1 leaves nothing to compare.
    if (firstRow < 2)
        throw SpreadsheetError(
            QStringLiteral("数据从第1行开始，电子表格中没有标题行，无法按同名自动配对。\n\n"
                           "请把“正式数据从第几行开始”改为标题行的下一行，或者逐列手工指定。"));
    const int titleRow = firstRow - 1;
    QStringList titles;
    for (int column = 1; column <= sampleColumns; ++column)
        titles << book.cell(sheet, titleRow, column).toText().trimmed();
    for (ImportColumn &c : columns) {
        if (!c.dataField)
            continue;
        // indexOf finds the leftmost equal title, so among duplicates the first wins. Example: a
        // title at index 2 gives sheetColumn 3.
        const qsizetype found = titles.indexOf(c.title.trimmed());
        // An empty grid title is never paired; otherwise it would match the first empty title
        // cell.
        c.sheetColumn = c.title.trimmed().isEmpty() || found < 0 ? 0 : int(found) + 1;
    }
}

bool ImportCellValue(const SheetCell *cell, const ImportColumn &column, const QDate &today,
                     QVariant &value, QString &reason)
{
    const bool matched = cell != nullptr;
    const QString raw = matched ? cell->toText() : QString();
    // Line breaks, tabs and other control characters go: a code or a name
    // never holds them, and a cell typed with Alt+Enter would otherwise carry
    // them into the book.
    const QString text = CleanLineText(raw);
    // Emptiness is judged after cleaning, so a cell of blanks or line breaks only counts as empty.
    const bool empty = !matched || text.isEmpty();
    // Cleared first, so every failure and the unmatched-date case leave an invalid value.
    value = QVariant();

    // A value the file holds but that cannot be read, or that the workbook
    // itself could not compute, refuses the row: taking it as empty would
    // store a blank or 0 in its place.
    if (matched && column.type != ColType::Binary) {
        // Binary columns skip these checks because they never take a value from the cell.
        if (cell->kind == SheetCell::Kind::Unreadable) {
            reason = QStringLiteral("“%1”列的值无法读取：%2。").arg(column.title, cell->problem);
            return false;
        }
        if (cell->kind == SheetCell::Kind::Error) {
            reason = QStringLiteral("“%1”列是电子表格的错误值“%2”，没有可以导入的值。")
                         .arg(column.title, cell->text);
            return false;
        }
    }

    switch (column.type) {
    case ColType::Text:
    case ColType::Memo: {
        // An unmatched text column gives an empty string, not an invalid value. Only Text, not
        // Memo, is cut to the field size, and size 0 means no limit.
        QString t = matched ? text : QStringLiteral("");
        if (column.type == ColType::Text && column.size > 0 && t.size() > column.size)
            t = CutText(t, column.size);
        value = t;
        return true;
    }
    case ColType::Date:
    case ColType::DateTime: {
        // An unmatched date column is left empty (a leave date must not turn
        // into today); a matched cell that is empty takes today.
        if (!matched)
            return true;
        QDateTime when;
        if (empty) {
            when = QDateTime(today, QTime(0, 0));
        } else if (cell->kind == SheetCell::Kind::DateTime) {
            when = cell->dateTime;
        } else if (cell->kind == SheetCell::Kind::Number) {
            // A date whose cell lost its date format shows its serial day.
            when = SheetStore::SerialToDateTime(cell->number, SheetStore::Origin1900());
            // Serials below 1 are refused: a value such as 0.5 would be a time of day with no
            // date.
            if (cell->number < 1)
                when = {};
        } else if (cell->kind == SheetCell::Kind::Text) {
            when = parseDateText(text);
        }
        // Any other kind, such as a Boolean cell, leaves `when` invalid and the cell is refused.
        if (!when.isValid()) {
            reason = badValue(column, raw, QStringLiteral("有效的日期"));
            return false;
        }
        // Example: a Number cell of 45000 becomes "2023-03-15" for a date field and "2023-03-15
        // 00:00:00" for a date-time field.
        value = column.type == ColType::Date ? when.date().toString(kIsoDate)
                                             : when.toString(kIsoDateTime);
        return true;
    }
    case ColType::Binary:
        return true;
    default:
        break;
    }

    // Numbers and booleans.
    if (empty) {
        // An empty cell becomes a zero typed by the field: false, 0.0 or qint64 0.
        if (column.type == ColType::Boolean)
            value = false;
        else if (column.type == ColType::Double)
            value = 0.0;
        else
            value = qint64(0);
        return true;
    }
    // Checked before the type switch, so for any non-boolean field the two texts give qint64 1 or
    // 0.
    if (column.sexField && (text == QStringLiteral("男") || text == QStringLiteral("女"))) {
        const bool male = text == QStringLiteral("男");
        value = column.type == ColType::Boolean ? QVariant(male) : QVariant(qint64(male ? 1 : 0));
        return true;
    }
    switch (column.type) {
    case ColType::Boolean:
        if (cell->kind == SheetCell::Kind::Boolean) {
            value = cell->boolean;
        } else if (sameWord(text, "True") || text == QStringLiteral("是")) {
            value = true;
        } else if (sameWord(text, "False") || text == QStringLiteral("否")) {
            value = false;
        } else if (const auto n = exactNumber(*cell, text)) {
            // Any other number counts as zero or not: "2" gives true, "0.0" gives false.
            value = !n->isZero();
        } else {
            reason = badValue(column, raw, QStringLiteral("是或否（True/False）"));
            return false;
        }
        return true;
    case ColType::Double: {
        // Number and date cells pass their double unchanged, a date as its serial day.
        if (cell->kind == SheetCell::Kind::Number || cell->kind == SheetCell::Kind::DateTime) {
            value = cell->number;
            return true;
        }
        if (cell->kind == SheetCell::Kind::Boolean) {
            value = cell->boolean ? 1.0 : 0.0;
            return true;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        // A non-finite double never reaches the target; it is refused as not a number.
        if (!ok || !std::isfinite(d)) {
            reason = badValue(column, raw, QStringLiteral("数字"));
            return false;
        }
        value = d;
        return true;
    }
    case ColType::Integer:
    case ColType::AutoNumber: {
        const auto n = exactNumber(*cell, text);
        if (!n) {
            reason = badValue(column, raw, QStringLiteral("数字"));
            return false;
        }
        // A raw value that is not a multiple of kScale has a fraction, so 2.5 is refused while 3.0
        // passes.
        if (n->raw() % Decimal4::kScale != 0) {
            reason = badValue(column, raw, QStringLiteral("整数"));
            return false;
        }
        const qint64 whole = n->raw() / Decimal4::kScale;
        // The whole number must fit a 32-bit int, even though it is handed on as qint64.
        if (whole > std::numeric_limits<qint32>::max() ||
            whole < std::numeric_limits<qint32>::min()) {
            reason = badValue(column, raw, QStringLiteral("有效范围内的整数"));
            return false;
        }
        value = whole;
        return true;
    }
    case ColType::Currency:
    case ColType::Decimal: {
        const auto n = exactNumber(*cell, text);
        if (!n) {
            reason = badValue(column, raw,
                              column.type == ColType::Currency ? QStringLiteral("有效的金额")
                                                               : QStringLiteral("数字"));
            return false;
        }
        // The raw scaled integer is handed on, so 12.5 reaches the target as ten-thousandths,
        // 125000.
        value = qint64(n->raw());
        return true;
    }
    default:
        break;
    }
    // Reached by any field type that the switches above do not handle.
    reason = badValue(column, raw, QStringLiteral("可以导入的值"));
    return false;
}

namespace {

QString messageOf(const std::exception &e)
{
    // A StoreError supplies its own message; any other exception falls back to what(), read as
    // UTF-8.
    if (const auto *s = dynamic_cast<const StoreError *>(&e))
        return s->message();
    return QString::fromUtf8(e.what());
}

class ImportLog {
public:
    explicit ImportLog(const QString &path) : m_file(path)
    {
        // Creates the log's folder if needed and empties the file. A failure throws before
        // anything is imported.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw SpreadsheetError(QStringLiteral("无法建立导入日志文件“%1”：%2")
                                       .arg(QDir::toNativeSeparators(path), m_file.errorString()));
    }
    // False when the line could not be written.
    bool write(const QString &line)
    {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        // Each line is flushed, so refusals reach the file as they happen. A short write or a
        // failed flush counts as failure.
        return m_file.write(bytes) == bytes.size() && m_file.flush();
    }
    QString error() const { return m_file.errorString(); }

private:
    QFile m_file;
};

} // namespace

ImportReport ImportRows(const Spreadsheet &book, ImportTarget &target,
                        const std::vector<ImportColumn> &columns, const ImportOptions &options,
                        const std::function<bool(int rowsDone, int rowsTotal)> &progress)
{
    ImportReport report;
    report.logPath = options.logPath.isEmpty() ? ImportLogPath() : options.logPath;
    // The log is opened and emptied before any option is checked, so even an import stopped by bad
    // options leaves an empty log.
    ImportLog log(report.logPath);
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();

    if (options.sheet < 0 || options.sheet >= book.sheetCount()) {
        report.stopReason = QStringLiteral("电子表格中没有第%1个工作表。").arg(options.sheet + 1);
        return report;
    }
    if (options.firstRow < 1) {
        report.stopReason = QStringLiteral("数据开始的行号必须从1起。");
        return report;
    }
    if (columns.empty() || !columns.front().isMatched()) {
        const QString title = columns.empty() ? QString() : columns.front().title;
        report.stopReason =
            QStringLiteral("第一列“%1”没有指定对应的电子表格列，无法判断数据到哪一行结束，"
                           "没有导入任何数据。")
                .arg(title);
        return report;
    }
    const int keyColumn = columns.front().sheetColumn;
    const int lastRow = book.rowCount(options.sheet);
    // Example: lastRow 12 and firstRow 2 give 11. A sheet shorter than firstRow still gives 1,
    // because the first row is always read.
    const int total = std::max(1, lastRow - options.firstRow + 1);

    try {
        // If begin() throws, the function returns before the loop and finish() is not called.
        target.begin();
    } catch (const std::exception &e) {
        report.stopReason = messageOf(e);
        return report;
    }

    int row = options.firstRow;
    int done = 0;
    for (;;) {
        QVariantList values;
        QStringList logCells;
        QString reason;
        bool converted = true;
        for (const ImportColumn &c : columns) {
            if (!c.dataField) {
                // Non-data columns keep their place with an invalid value, so the list lines up
                // with the target's columns.
                values << QVariant();
                continue;
            }
            SheetCell cell;
            const SheetCell *source = nullptr;
            // An unmatched data column leaves `source` null. ImportCellValue then applies its
            // unmatched rules, and the log shows "0".
            if (c.sheetColumn > 0) {
                cell = book.cell(options.sheet, row, c.sheetColumn);
                source = &cell;
            }
            logCells << (source ? logText(cell.toText()) : QStringLiteral("0"));
            // After the first failing cell the remaining cells are only logged; the incomplete
            // values are never saved.
            if (!converted)
                continue; // the log line still gets every cell
            QVariant value;
            converted = ImportCellValue(source, c, today, value, reason);
            values << value;
        }

        bool saved = false;
        if (converted) {
            // ImportAborted and BookBusyError end the whole import. Any other runtime_error only
            // refuses this row, with its message as the reason.
            try {
                target.saveRow(values);
                saved = true;
            } catch (const ImportAborted &e) {
                report.stopReason = e.message();
                break;
            } catch (const BookBusyError &e) {
                report.stopReason = e.message();
                break;
            } catch (const std::runtime_error &e) {
                reason = messageOf(e);
            }
        }
        if (saved) {
            ++report.saved;
        } else {
            ++report.refused;
            // Example line: the data cells joined by commas, a tab, then "第7行：" and the reason.
            const QString line = logCells.join(QLatin1Char(',')) + QLatin1Char('\t') +
                                 QStringLiteral("第%1行：%2").arg(row).arg(reason);
            if (!log.write(line)) {
                report.stopReason =
                    QStringLiteral("无法写入导入日志：%1，导入已停止。").arg(log.error());
                break;
            }
        }
        ++done;
        // The total passed is never below the rows done. A false return stops after this row,
        // which is already saved or logged.
        if (progress && !progress(done, std::max(total, done))) {
            report.stopped = true;
            report.stopReason = QStringLiteral("导入已中止，已处理%1行。").arg(done);
            break;
        }
        ++row;
        // The next row is read only while it is within rowCount and its key cell is not empty; a
        // key cell of blanks also ends the data.
        if (row > lastRow || book.cell(options.sheet, row, keyColumn).isEmpty())
            break;
    }

    // Read before finish(): a failed finish loses exactly these rows, so they are taken back out
    // of the saved count.
    const int pending = target.pendingRows();
    try {
        target.finish();
    } catch (const std::exception &e) {
        target.abandon();
        report.saved -= pending;
        const QString why = QStringLiteral("最后%1行没有能保存：%2").arg(pending).arg(messageOf(e));
        // A failed finish is appended to any earlier stop reason instead of replacing it.
        report.stopReason = report.stopReason.isEmpty() ? why : report.stopReason + "\n" + why;
    }
    return report;
}

} // namespace qelvar
