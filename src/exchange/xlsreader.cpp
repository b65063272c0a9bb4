/*
 * Turns a legacy .xls workbook into a SheetStore by asking libfreexl for each worksheet in turn,
 * then for every cell row by row, and keeping only cells that readCell gives a non-Empty kind.
 * XlsHandle owns the libfreexl handle for the whole read, so each SpreadsheetError thrown on the
 * way still closes it.
 */
#include "exchange/xlsreader.h"

#include "exchange/sheetstore.h"

#include <QFile>

#include <freexl.h>

namespace qelvar {

namespace {

// Closes the handle however the reading ends; libfreexl wants it closed
// even after a failed open.
class XlsHandle {
public:
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

QString damaged(int code)
{
    return QStringLiteral("Excel 97-2003 工作簿已损坏或不是有效的 .xls 文件，无法读取（错误 %1）。")
        .arg(code);
}

// Maps one libfreexl value to a SheetCell. Kinds the switch does not handle, and date texts that
// fail to parse, leave the cell as default-constructed.
SheetCell readCell(const FreeXL_CellValue &value)
{
    SheetCell c;
    switch (value.type) {
    case FREEXL_CELL_INT:
        c.kind = SheetCell::Kind::Number;
        c.number = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        c.kind = SheetCell::Kind::Number;
        c.number = value.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.kind = SheetCell::Kind::Text;
        c.text = QString::fromUtf8(value.value.text_value);
        // An empty text is marked Empty, so the caller stores no cell for it.
        if (c.text.isEmpty())
            c.kind = SheetCell::Kind::Empty;
        break;
    case FREEXL_CELL_DATE: {
        // libfreexl hands dates over as text. Only the yyyy-MM-dd form is taken, at midnight.
        const QDate d = QDate::fromString(QString::fromLatin1(value.value.text_value),
                                          QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            c.kind = SheetCell::Kind::DateTime;
            c.dateTime = QDateTime(d, QTime(0, 0));
        }
        break;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(value.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (t.isValid()) {
            c.kind = SheetCell::Kind::DateTime;
            c.dateTime = t;
        }
        break;
    }
    case FREEXL_CELL_TIME: {
        // A time of day alone reads as its text ("08:30:00").
        c.kind = SheetCell::Kind::Text;
        c.text = QString::fromLatin1(value.value.text_value);
        break;
    }
    default:
        break;
    }
    // Date cells also get a serial number: whole days from Origin1900() plus the fraction of the
    // day. A time of 06:00 adds 21600000 / 86400000 = 0.25.
    if (c.kind == SheetCell::Kind::DateTime)
        c.number = double(SheetStore::Origin1900().daysTo(c.dateTime.date())) +
                   c.dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return c;
}

} // namespace

std::unique_ptr<SheetStore> ReadXlsWorkbook(const QString &path)
{
    XlsHandle xls;
    const QByteArray name = QFile::encodeName(path);
    // The handle is stored in xls even when the open fails, so the destructor closes it either
    // way.
    int rc = freexl_open(name.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND)
            throw SpreadsheetError(QStringLiteral("找不到文件：%1").arg(path));
        throw SpreadsheetError(damaged(rc));
    }
    unsigned int info = 0;
    // A workbook reported as password-protected is refused before any sheet is read. If the query
    // itself fails, reading goes on.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw SpreadsheetError(QStringLiteral(
            "这个工作簿设置了打开密码，无法读取。请在Excel中取消密码后另存，再导入。"));
    unsigned int sheetCount = 0;
    rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    if (rc != FREEXL_OK)
        throw SpreadsheetError(damaged(rc));

    auto store = std::make_unique<SheetStore>();
    for (unsigned int s = 0; s < sheetCount; ++s) {
        const char *sheetName = nullptr;
        rc = freexl_get_worksheet_name(xls.handle, (unsigned short)s, &sheetName);
        if (rc != FREEXL_OK)
            throw SpreadsheetError(damaged(rc));
        // addSheet's index, not s, addresses the cells below. A null name becomes an empty one.
        const int sheet = store->addSheet(QString::fromUtf8(sheetName ? sheetName : ""));
        // Dimensions and cell values refer to the active worksheet, so it has to be selected
        // before either is asked for.
        rc = freexl_select_active_worksheet(xls.handle, (unsigned short)s);
        if (rc != FREEXL_OK)
            throw SpreadsheetError(damaged(rc));
        unsigned int rows = 0;
        unsigned short columns = 0;
        rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
        if (rc != FREEXL_OK)
            throw SpreadsheetError(damaged(rc));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short col = 0; col < columns; ++col) {
                FreeXL_CellValue value;
                rc = freexl_get_cell_value(xls.handle, r, col, &value);
                if (rc != FREEXL_OK)
                    throw SpreadsheetError(damaged(rc));
                SheetCell c = readCell(value);
                if (c.kind != SheetCell::Kind::Empty)
                    store->setCell(sheet, int(r) + 1, int(col) + 1, std::move(c));
            }
        }
    }
    // A sheet count of zero is reported as damage rather than returned as an empty store.
    if (store->sheetNames().isEmpty())
        throw SpreadsheetError(QStringLiteral("工作簿中没有工作表，可能已损坏。"));
    return store;
}

} // namespace qelvar
