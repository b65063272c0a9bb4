// The Excel writer of exportwriter.h, on libxlsxwriter.

#include "exchange/exportwriter.h"

#include "exchange/dataset.h"
#include "exchange/exporterror.h"
#include "exchange/exporttable.h"
#include "exchange/xlsxnumbers.h"
#include "store/appfolders.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace qelvar {

namespace {

// Limits of an .xlsx worksheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;

[[noreturn]] void fail(const QString &path, lxw_error error)
{
    throw ExportError(QStringLiteral("无法写入Excel文件 %1：%2")
                          .arg(path, QString::fromUtf8(lxw_strerror(error))));
}

// The Excel number format for a display pattern of the grids. Patterns with
// only optional decimals ("0.####", "#.##") become General, which Excel shows
// without the trailing point those would give a whole number; the factor 100
// is already in our rates, so '%' is written as text; other text is quoted.
QByteArray excelNumberFormat(const QString &pattern)
{
    if (pattern.isEmpty())
        return "General";
    const qsizetype point = pattern.indexOf(u'.');
    if (point >= 0) {
        const QString decimals = pattern.mid(point + 1);
        if (!decimals.contains(u'0') && decimals.contains(u'#'))
            return "General";
    }
    QString out;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            out += u'"' + literal + u'"';
            literal.clear();
        }
    };
    for (QChar c : pattern) {
        if (c == u'0' || c == u'#' || c == u',' || c == u'.') {
            flush();
            out += c;
        } else if (c != u'"') {
            literal += c;
        }
    }
    flush();
    return out.toUtf8();
}

// Column width in characters: the widest of the caption and the first rows
// (a Chinese character counting two), within sensible bounds.
double columnWidth(const ExportTable &table, int column)
{
    const auto textWidth = [](const QString &text) {
        int w = 0;
        for (QChar c : text)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    const ExportColumn &c = table.columns().at(column);
    int width = textWidth(c.caption);
    const int sample = std::min(table.rowCount(), 200);
    for (int row = 0; row < sample; ++row)
        width = std::max(
            width, textWidth(table.dataSet().displayText(row, c.field, table.formatOf(column))));
    return std::clamp(width + 2, 6, 60);
}

std::optional<lxw_datetime> readDate(const QString &text, bool withTime)
{
    if (withTime) {
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            return std::nullopt;
        return lxw_datetime{dt.date().year(), dt.date().month(),  dt.date().day(),
                            dt.time().hour(), dt.time().minute(), double(dt.time().second())};
    }
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return lxw_datetime{d.year(), d.month(), d.day(), 0, 0, 0.0};
}

// The workbook is closed (and its memory freed) on every way out.
struct Workbook {
    lxw_workbook *book = nullptr;
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
};

} // namespace

void WriteXlsxFile(const ExportTable &table, const QString &path, const ExportProgress &progress)
{
    if (table.rowCount() + 1 > kMaxRows)
        throw ExportError(
            QStringLiteral("共有 %1 行，超过了Excel工作表的上限 %2 行，请改用CSV格式导出。")
                .arg(table.rowCount())
                .arg(kMaxRows - 1));
    if (table.columnCount() > kMaxColumns)
        throw ExportError(QStringLiteral("列数超过了Excel工作表的上限。"));

    // Written beside the target and renamed over it at the end, so a failed
    // export never leaves half a workbook under the user's name.
    const QFileInfo target(path);
    const auto newPart = [&] {
        QTemporaryFile part(target.absolutePath() + QStringLiteral("/.qelvar-export-XXXXXX.xlsx"));
        if (!part.open())
            throw ExportError(QStringLiteral("无法写入文件 %1：%2").arg(path, part.errorString()));
        part.setAutoRemove(false);
        return part.fileName();
    };
    struct PartGuard {
        QString path;
        ~PartGuard()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    };
    const QString partPath = newPart();
    const PartGuard guard{partPath};

    const QByteArray fileName = QFile::encodeName(partPath);
    QByteArray tmpDir =
        QFile::encodeName(QDir(GetTmpPath()).exists() ? GetTmpPath() : QDir::tempPath());
    lxw_workbook_options options{};
    // Rows go to disk as they are written: a 100,000-row list needs no more
    // memory than a short one.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir.data();

    Workbook wb;
    wb.book = workbook_new_opt(fileName.constData(), &options);
    if (!wb.book)
        throw ExportError(QStringLiteral("无法建立Excel文件 %1").arg(path));

    QString sheetName = table.title();
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    sheetName.removeIf([](QChar c) { return forbidden.contains(c); });
    sheetName = sheetName.trimmed().left(31);
    if (sheetName.startsWith(u'\''))
        sheetName.remove(0, 1);
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet *sheet =
        workbook_add_worksheet(wb.book, sheetName.isEmpty() ? nullptr : sheetUtf8.constData());
    if (!sheet)
        sheet = workbook_add_worksheet(wb.book, nullptr);

    lxw_format *header = workbook_add_format(wb.book);
    format_set_bold(header);
    format_set_bg_color(header, 0xEEEEEE);

    const DataSet &set = table.dataSet();
    std::vector<lxw_format *> formats(size_t(table.columnCount()), nullptr);
    for (int c = 0; c < table.columnCount(); ++c) {
        const DataField &f = set.field(table.columns().at(c).field);
        QByteArray numberFormat;
        if (f.type == ColType::Date)
            numberFormat = "yyyy-mm-dd";
        else if (f.type == ColType::DateTime)
            numberFormat = "yyyy-mm-dd hh:mm:ss";
        else if (f.isNumeric())
            numberFormat = excelNumberFormat(table.formatOf(c));
        if (!numberFormat.isEmpty() && numberFormat != "General") {
            formats[size_t(c)] = workbook_add_format(wb.book);
            format_set_num_format(formats[size_t(c)], numberFormat.constData());
        }
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(table, c), nullptr);
    }

    lxw_error rc = LXW_NO_ERROR;
    const auto check = [&](lxw_error e) {
        // Truncated long texts are not a failure.
        if (e != LXW_NO_ERROR && e != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            rc = e;
    };
    for (int c = 0; c < table.columnCount(); ++c)
        check(worksheet_write_string(sheet, 0, lxw_col_t(c),
                                     table.columns().at(c).caption.toUtf8().constData(), header));
    worksheet_freeze_panes(sheet, 1, 0);

    for (int row = 0; row < table.rowCount() && rc == LXW_NO_ERROR; ++row) {
        ReportExportProgress(progress, row, table.rowCount());
        const lxw_row_t r = lxw_row_t(row + 1);
        for (int c = 0; c < table.columnCount(); ++c) {
            const int field = table.columns().at(c).field;
            if (set.isNull(row, field))
                continue;
            const DataField &f = set.field(field);
            const QVariant v = set.value(row, field);
            lxw_format *format = formats[size_t(c)];
            const lxw_col_t col = lxw_col_t(c);
            switch (f.type) {
            case ColType::Currency:
            case ColType::Decimal:
                check(worksheet_write_number(sheet, r, col, double(v.toLongLong()) / 10000.0,
                                             format));
                break;
            case ColType::Integer:
            case ColType::AutoNumber:
                check(worksheet_write_number(sheet, r, col, double(v.toLongLong()), format));
                break;
            case ColType::Double:
                check(worksheet_write_number(sheet, r, col, v.toDouble(), format));
                break;
            case ColType::Boolean:
                check(worksheet_write_boolean(sheet, r, col, v.toBool() ? 1 : 0, nullptr));
                break;
            case ColType::Date:
            case ColType::DateTime: {
                auto dt = readDate(v.toString(), f.type == ColType::DateTime);
                if (dt && dt->year >= 1900) {
                    check(worksheet_write_datetime(sheet, r, col, &*dt, format));
                    break;
                }
                // Not a date after all: kept as the text it is.
                check(worksheet_write_string(sheet, r, col, v.toString().toUtf8().constData(),
                                             nullptr));
                break;
            }
            case ColType::Binary:
                break;
            default: {
                const QString text = v.toString();
                if (text.isEmpty())
                    break;
                check(worksheet_write_string(
                    sheet, r, col, text.left(kMaxCellText).toUtf8().constData(), nullptr));
            }
            }
        }
    }
    if (rc != LXW_NO_ERROR)
        fail(path, rc);
    const lxw_error closed = workbook_close(wb.book);
    wb.book = nullptr;
    if (closed != LXW_NO_ERROR)
        fail(path, closed);
    // The writer puts sixteen digits into every number (9.8 as
    // 9.800000000000001); the workbook under the user's name has the
    // shortest decimal of each.
    PartGuard finished{newPart()};
    CopyXlsxWithShortestNumbers(partPath, finished.path);
    const QByteArray finishedName = QFile::encodeName(finished.path);
    // The temporary file was private to us; the workbook gets the rights a
    // file saved here normally gets (or those of the file it replaces).
    if (target.exists()) {
        QFile::setPermissions(finished.path, QFile::permissions(target.absoluteFilePath()));
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(finishedName.constData(), 0666 & ~mask);
    }
    if (std::rename(finishedName.constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw ExportError(QStringLiteral("无法写入文件 %1").arg(path));
    finished.path.clear();
}

} // namespace qelvar
