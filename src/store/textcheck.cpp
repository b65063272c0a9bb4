/*
 * Scans every text and memo column of the schema's tables for stored values that are not valid
 * UTF-8, counting the bad rows per column and naming the first one. InvalidTextFindings lets the
 * engine pick out candidate rows and skips tables and columns the book does not have; IsValidUtf8
 * then walks the raw bytes of each candidate.
 */
#include "store/textcheck.h"

#include "store/book.h"
#include "store/schema.h"

#include <QSqlQuery>

namespace qelvar {

bool IsValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        // Example: E2 82 AC starts a 3-byte sequence with code 2, which becomes 0x82 and then
        // 0x20AC after the two continuation bytes and passes; C0 AF gives 0x2F, below the 2-byte
        // minimum of 0x80, and is refused as overlong.
        if ((b & 0xE0) == 0xC0) {
            length = 2, code = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, code = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            return false; // a continuation byte without its lead, or 0xF8..0xFF
        }
        // A sequence that runs past the end of the buffer is truncated.
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

QStringList InvalidTextFindings(Book &book)
{
    QStringList findings;
    // Only texts with a byte above ASCII can be invalid; the engine's GLOB
    // picks them out without handing every text over.
    const QString nonAscii =
        QStringLiteral("*[^") + QChar(1) + QLatin1Char('-') + QChar(0x7F) + QStringLiteral("]*");
    for (const TableDef &table : schema::tables()) {
        if (!TableExists(table.name, book))
            continue;
        for (const ColumnDef &column : table.columns) {
            if (column.type != ColType::Text && column.type != ColType::Memo)
                continue;
            if (!FieldExists(table.name, column.name, book))
                continue;
            // The CAST to BLOB hands over the stored bytes as they are, so bad sequences reach
            // IsValidUtf8 unchanged; the typeof test keeps out numbers and blobs.
            QSqlQuery q = book.exec(QStringLiteral("SELECT rowid, CAST(%2 AS BLOB) FROM %1 "
                                                   "WHERE typeof(%2) = 'text' AND %2 GLOB ?")
                                        .arg(table.name, column.name),
                                    {nonAscii});
            qint64 first = 0;
            int count = 0;
            while (q.next()) {
                if (IsValidUtf8(q.value(1).toByteArray()))
                    continue;
                // Every invalid row is counted, but only the rowid of the first one the query
                // returns is kept.
                if (count++ == 0)
                    first = q.value(0).toLongLong();
            }
            if (count > 0)
                findings << QStringLiteral("数据表 %1 字段 %2 有 %3 行的文字不是有效的 UTF-8 编码"
                                           "（第一行 rowid %4），列表和导出中会显示为乱码")
                                .arg(table.name, column.name)
                                .arg(count)
                                .arg(first);
        }
    }
    return findings;
}

} // namespace qelvar
