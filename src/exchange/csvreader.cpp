/*
 * Turns raw file bytes into text, then into a SheetStore with one sheet. DecodeSpreadsheetText
 * settles the encoding from a byte-order mark; without one it tries strict UTF-8 and falls back to
 * GB18030 through iconv. ReadCsvWorkbook decodes first and picks the separator from the first
 * line. It then walks the text one character at a time, using a small state machine for quoted
 * fields, and writes each non-empty field as a Text cell at a 1-based row and column.
 */
#include "exchange/csvreader.h"

#include "exchange/sheetstore.h"

#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace qelvar {

namespace {

// GB18030 through iconv: Qt may lack the GBK codec, glibc does not.
QString fromGb18030(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw SpreadsheetError(QStringLiteral("系统缺少GBK编码转换，无法读取这个文本文件。"));
    // iconv advances a non-const input pointer, so it works on a copy of the const bytes.
    QByteArray source = bytes;
    char *in = source.data();
    size_t inLeft = size_t(source.size());
    QByteArray out;
    std::array<char, 4096> buffer{};
    bool broken = false;
    // Output goes through a fixed 4096-byte buffer. E2BIG only means the buffer filled, so
    // whatever was written is appended and the loop continues with the rest. Any other failure,
    // such as an invalid sequence or one cut off at the end, stops the loop and the whole read
    // fails.
    while (inLeft > 0) {
        char *o = buffer.data();
        size_t oLeft = buffer.size();
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer.data(), o - buffer.data());
        if (rc == size_t(-1) && errno != E2BIG) {
            broken = true;
            break;
        }
    }
    iconv_close(cd);
    if (broken)
        throw SpreadsheetError(
            QStringLiteral("文本文件的编码无法识别（不是UTF-8，也不是GBK），请另存为UTF-"
                           "8编码的CSV文件后再导入。"));
    return QString::fromUtf8(out);
}

} // namespace

bool LooksLikeText(const QByteArray &bytes)
{
    // A UTF-16 file has a zero byte in every ASCII character, so its mark must be tested before
    // the NUL rule.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    return !bytes.contains('\0');
}

QString DecodeSpreadsheetText(const QByteArray &bytes)
{
    // The three-byte UTF-8 mark is dropped from the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // A stateful decoder reports whether any byte sequence was invalid UTF-8. Only then is GB18030
    // tried, so plain ASCII always reads as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGb18030(bytes);
}

std::unique_ptr<SheetStore> ReadCsvWorkbook(const QByteArray &bytes, const QString &sheetName)
{
    const QString text = DecodeSpreadsheetText(bytes);
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    const QStringView firstLine = QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd);
    // Tab is chosen only when the first line holds tabs and no comma at all; "a\tb,c" stays
    // comma-separated. The first line is cut at the first LF only, so a file whose lines end in
    // lone CRs is tested as a whole.
    const QChar separator =
        firstLine.contains(u'\t') && !firstLine.contains(u',') ? QChar(u'\t') : QChar(u',');

    auto store = std::make_unique<SheetStore>();
    const int sheet = store->addSheet(sheetName);
    int row = 1;
    int column = 1;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field began with a quote
    // An empty field writes no cell but still advances the column, so "a,,b" puts a in column 1
    // and b in column 3.
    auto endField = [&] {
        if (!field.isEmpty()) {
            SheetCell c;
            c.kind = SheetCell::Kind::Text;
            c.text = field;
            store->setCell(sheet, row, column, std::move(c));
        }
        field.clear();
        wasQuoted = false;
        ++column;
    };
    auto endLine = [&] {
        endField();
        ++row;
        column = 1;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Inside quotes, a doubled quote adds one literal quote and a single quote closes the
        // quoting. Characters after the closing quote, up to the separator, are added to the same
        // field unquoted.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only as the first character of a field that has not been quoted
        // yet. In ab"c the quote is kept as text.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one line end, while a lone CR or LF each ends a line, so a blank line
            // still moves to the next row.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endLine();
        } else {
            field += c;
        }
    }
    // The last line needs no line end.
    if (!field.isEmpty() || column > 1 || wasQuoted)
        endField();
    return store;
}

} // namespace qelvar
