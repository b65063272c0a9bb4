/*
 * Rewrites a finished .xlsx so each numeric cell value holds its shortest decimal.
 * CopyXlsxWithShortestNumbers walks the source archive entry by entry. Worksheet XML is inflated,
 * fed through SheetRewriter, which hands only whole cells to ShortestNumberCells, and then
 * deflated into the target. Every other entry is copied still compressed. Any zip or unzip failure
 * throws ExportError naming the target.
 */
#include "exchange/xlsxnumbers.h"

#include "exchange/exporterror.h"

#include <QFile>
#include <QLocale>

#include <unzip.h>
#include <zip.h>

#include <vector>

namespace qelvar {

namespace {

constexpr int kChunk = 1 << 16;

// The shortest decimal of the number a value text holds; the text itself
// when it holds none.
QByteArray shortest(const QByteArray &text)
{
    bool ok = false;
    // A value that does not parse as a double, including an empty one, passes through unchanged.
    const double value = text.toDouble(&ok);
    if (!ok)
        return text;
    // The fewest digits, then the shorter of plain and exponent notation.
    const QByteArray plain = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    const QByteArray exponent = QByteArray::number(value, 'e', QLocale::FloatingPointShortest);
    // For 9.800000000000001 the plain text is 9.8 and the exponent text is 9.8e+00, so plain is
    // kept; a tie also keeps plain.
    return exponent.size() < plain.size() ? exponent : plain;
}

// True when the cell tag <c ...> marks a number cell: no type, or type n.
bool isNumberCell(QByteArrayView tag)
{
    // Only the first t attribute counts: t="s" keeps the cell as it is, while t="n" or no type
    // lets it be rewritten.
    const qsizetype t = tag.indexOf(QByteArrayView(" t=\""));
    return t < 0 || tag.sliced(t + 4).startsWith(QByteArrayView("n\""));
}

// Streams a worksheet through ShortestNumberCells, whole cells at a time.
class SheetRewriter {
public:
    QByteArray feed(const char *data, qsizetype size)
    {
        m_pending.append(data, size);
        // Everything after the last closing tag stays pending, so a cell split across two chunks
        // is rewritten only once it is whole. A chunk without any </c> returns nothing yet.
        const qsizetype end = m_pending.lastIndexOf("</c>");
        if (end < 0)
            return {};
        const QByteArray ready = ShortestNumberCells(m_pending.left(end + 4));
        m_pending.remove(0, end + 4);
        return ready;
    }
    QByteArray finish()
    {
        // The tail after the last cell, such as the closing sheet tags, passes through unchanged
        // unless it still holds a whole cell.
        const QByteArray rest = ShortestNumberCells(m_pending);
        m_pending.clear();
        return rest;
    }

private:
    QByteArray m_pending;
};

struct Files {
    unzFile in = nullptr;
    zipFile out = nullptr;
    ~Files()
    {
        if (in)
            unzClose(in);
        if (out)
            zipClose(out, nullptr);
    }
};

[[noreturn]] void fail(const QString &target)
{
    throw ExportError(QStringLiteral("无法写入Excel文件 %1").arg(target));
}

} // namespace

QByteArray ShortestNumberCells(const QByteArray &cells)
{
    const QByteArrayView all(cells);
    QByteArray out;
    out.reserve(cells.size());
    qsizetype from = 0;
    for (;;) {
        // "<c " or "<c>", not "<cols>" or "<col ".
        qsizetype open = cells.indexOf("<c", from);
        // A "<c" followed by anything but a space or '>' is skipped. A "<c" at the very end finds
        // no '>', which ends the loop.
        while (open >= 0 && open + 2 < cells.size() && cells.at(open + 2) != ' ' &&
               cells.at(open + 2) != '>')
            open = cells.indexOf("<c", open + 2);
        const qsizetype tagEnd = open < 0 ? -1 : cells.indexOf('>', open);
        if (tagEnd < 0)
            break;
        if (cells.at(tagEnd - 1) == '/') { // a cell without content
            out += all.sliced(from, tagEnd + 1 - from);
            from = tagEnd + 1;
            continue;
        }
        const qsizetype close = cells.indexOf("</c>", tagEnd);
        // A cell without a closing tag ends the scan, and the rest is copied as it is.
        if (close < 0)
            break;
        const qsizetype v = cells.indexOf("<v>", tagEnd);
        const qsizetype vEnd = v < 0 ? -1 : cells.indexOf("</v>", v);
        // Only a <v> before this cell's </c> counts; one after it belongs to a later cell. For
        // example, <c r="A2"><v>9.800000000000001</v></c> becomes <c r="A2"><v>9.8</v></c>.
        if (isNumberCell(all.sliced(open, tagEnd - open)) && v >= 0 && vEnd >= 0 && vEnd < close) {
            out += all.sliced(from, v + 3 - from);
            out += shortest(cells.mid(v + 3, vEnd - v - 3));
            out += all.sliced(vEnd, close + 4 - vEnd);
        } else {
            out += all.sliced(from, close + 4 - from);
        }
        from = close + 4;
    }
    out += all.sliced(from);
    return out;
}

void CopyXlsxWithShortestNumbers(const QString &source, const QString &target)
{
    Files f;
    f.in = unzOpen64(QFile::encodeName(source).constData());
    f.out = zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE);
    if (!f.in || !f.out)
        fail(target);
    std::vector<char> buffer(kChunk);
    for (int rc = unzGoToFirstFile(f.in); rc != UNZ_END_OF_LIST_OF_FILE;
         rc = unzGoToNextFile(f.in)) {
        if (rc != UNZ_OK)
            fail(target);
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(f.in, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            fail(target);
        zip_fileinfo zi{};
        zi.dosDate = info.dosDate;
        zi.internal_fa = info.internal_fa;
        zi.external_fa = info.external_fa;
        // Entries of 0xFFFFFFFF bytes or more need zip64 headers in the copy.
        const int zip64 = info.uncompressed_size >= 0xFFFFFFFFu ? 1 : 0;
        const QByteArray entry(name);
        // Relationship files under xl/worksheets/_rels/ are copied rather than rewritten.
        const bool sheet = entry.startsWith("xl/worksheets/") && entry.endsWith(".xml") &&
                           !entry.contains("/_rels/");
        if (sheet) {
            if (unzOpenCurrentFile(f.in) != UNZ_OK ||
                zipOpenNewFileInZip64(f.out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
                fail(target);
            SheetRewriter rewriter;
            const auto write = [&](const QByteArray &bytes) {
                if (!bytes.isEmpty() &&
                    zipWriteInFileInZip(f.out, bytes.constData(), unsigned(bytes.size())) != ZIP_OK)
                    fail(target);
            };
            int n = 0;
            while ((n = unzReadCurrentFile(f.in, buffer.data(), unsigned(buffer.size()))) > 0)
                write(rewriter.feed(buffer.data(), n));
            if (n < 0)
                fail(target);
            write(rewriter.finish());
            if (zipCloseFileInZip(f.out) != ZIP_OK || unzCloseCurrentFile(f.in) != UNZ_OK)
                fail(target);
        } else {
            // Copied still compressed, with its own checksum and sizes.
            int method = 0;
            int level = 0;
            // The raw flag 1 reads the bytes as stored and reports their method and level, which
            // the new entry reuses.
            if (unzOpenCurrentFile2(f.in, &method, &level, 1) != UNZ_OK ||
                zipOpenNewFileInZip2_64(f.out, name, &zi, nullptr, 0, nullptr, 0, nullptr, method,
                                        level, 1, zip64) != ZIP_OK)
                fail(target);
            int n = 0;
            while ((n = unzReadCurrentFile(f.in, buffer.data(), unsigned(buffer.size()))) > 0)
                if (zipWriteInFileInZip(f.out, buffer.data(), unsigned(n)) != ZIP_OK)
                    fail(target);
            if (n < 0 ||
                zipCloseFileInZipRaw64(f.out, info.uncompressed_size, info.crc) != ZIP_OK ||
                unzCloseCurrentFile(f.in) != UNZ_OK)
                fail(target);
        }
    }
    // Closed here rather than by Files so that a failed close is reported. out is cleared so the
    // destructor does not close it again.
    const int closed = zipClose(f.out, nullptr);
    f.out = nullptr;
    if (closed != ZIP_OK)
        fail(target);
}

} // namespace qelvar
