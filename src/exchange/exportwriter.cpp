/*
 * Writes an ExportTable as CSV, HTML or XML through a QSaveFile. ExportToFile checks the name,
 * settles the final path and hands the table to the writer for the format, the workbook writer
 * included. Each writer opens the file and writes its header. It then walks the rows, calling
 * ReportExportProgress before each one, and commits last. An ExportError thrown before the commit
 * leaves the target as it was, because QSaveFile discards a file that was never committed. Cell
 * values are read from the data set through each column's field index.
 */
#include "exchange/exportwriter.h"

#include "exchange/dataset.h"
#include "exchange/exporterror.h"
#include "exchange/exporttable.h"
#include "store/book.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace qelvar {

namespace {

// Wraps QSaveFile so that a failed open or commit becomes an ExportError naming the path; write()
// encodes text as UTF-8.
class TextFile {
public:
    explicit TextFile(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw ExportError(
                QStringLiteral("无法写入文件 %1：%2").arg(path, m_file.errorString()));
    }
    QSaveFile &device() { return m_file; }
    void write(const QString &text) { m_file.write(text.toUtf8()); }
    // Until commit the data sits in a temporary file, and commit renames it over the target.
    // Without this call the destructor discards everything that was written.
    void commit()
    {
        if (!m_file.commit())
            throw ExportError(
                QStringLiteral("无法写入文件 %1：%2").arg(m_file.fileName(), m_file.errorString()));
    }

private:
    QSaveFile m_file;
};

QString csvField(const QString &text)
{
    // Quotes a field that holds a comma, a quote or a line break, and also one with leading or
    // trailing space so that readers keep it. Inner quotes are doubled, so a"b is written as
    // "a""b".
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// XML 1.0 has no place for most control characters; they are dropped.
QString xmlText(QString text)
{
    // Tab, line feed and carriage return stay, since they are the only characters below 0x20 that
    // XML 1.0 allows.
    text.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return text;
}

// These names go into the type attribute of each field element; the final return covers values
// outside the enumeration.
const char *typeName(ColType type)
{
    switch (type) {
    case ColType::Text:
        return "text";
    case ColType::Memo:
        return "memo";
    case ColType::Integer:
        return "integer";
    case ColType::AutoNumber:
        return "autonumber";
    case ColType::Currency:
        return "currency";
    case ColType::Decimal:
        return "decimal";
    case ColType::Double:
        return "double";
    case ColType::Boolean:
        return "boolean";
    case ColType::Date:
        return "date";
    case ColType::DateTime:
        return "datetime";
    case ColType::Binary:
        return "binary";
    }
    return "text";
}

} // namespace

void WriteCsvFile(const ExportTable &table, const QString &path, const ExportProgress &progress)
{
    TextFile file(path);
    // The byte-order mark is written as raw bytes through the device before any text, so it sits
    // at the very start of the file.
    file.device().write("\xEF\xBB\xBF");
    QStringList line;
    for (const ExportColumn &c : table.columns())
        line << csvField(c.caption);
    // The header row comes from the column captions; every line ends with CRLF.
    file.write(line.join(u',') + QStringLiteral("\r\n"));
    const DataSet &set = table.dataSet();
    for (int row = 0; row < table.rowCount(); ++row) {
        // Receives the index of the row about to be written, so row 0 reports at once and every
        // 500th row after it.
        ReportExportProgress(progress, row, table.rowCount());
        line.clear();
        for (const ExportColumn &c : table.columns())
            line << csvField(set.valueText(row, c.field));
        file.write(line.join(u',') + QStringLiteral("\r\n"));
    }
    file.commit();
}

void WriteHtmlFile(const ExportTable &table, const QString &path, const ExportProgress &progress)
{
    TextFile file(path);
    // When the table has no title, a fixed page title is used.
    const QString title = table.title().isEmpty() ? QStringLiteral("导出数据") : table.title();
    file.write(
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
                       "th { background: #eee; }\n"
                       "td.n { text-align: right; }\n"
                       "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>")
            .arg(title.toHtmlEscaped()));
    for (const ExportColumn &c : table.columns())
        file.write(QStringLiteral("<th>%1</th>").arg(c.caption.toHtmlEscaped()));
    file.write(QStringLiteral("</tr>\n</thead>\n<tbody>\n"));
    const DataSet &set = table.dataSet();
    QString line;
    for (int row = 0; row < table.rowCount(); ++row) {
        ReportExportProgress(progress, row, table.rowCount());
        line = QStringLiteral("<tr>");
        for (int i = 0; i < table.columnCount(); ++i) {
            const ExportColumn &c = table.columns().at(i);
            // Numeric fields get class "n", which the page style aligns to the right.
            const bool numeric = set.field(c.field).isNumeric();
            line += numeric ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            // Each cell shows the column's own pattern, or else its field's, and is HTML-escaped.
            line += set.displayText(row, c.field, table.formatOf(i)).toHtmlEscaped();
            line += QStringLiteral("</td>");
        }
        line += QStringLiteral("</tr>\n");
        file.write(line);
    }
    file.write(QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n"));
    file.commit();
}

void WriteXmlFile(const ExportTable &table, const QString &path, const ExportProgress &progress)
{
    TextFile file(path);
    // The XML stream writes straight to the save file's device, so nothing reaches the target
    // until commit.
    QXmlStreamWriter xml(&file.device());
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("qelvar-data"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!table.title().isEmpty())
        xml.writeAttribute(QStringLiteral("title"), xmlText(table.title()));
    const DataSet &set = table.dataSet();
    xml.writeStartElement(QStringLiteral("fields"));
    for (const ExportColumn &c : table.columns()) {
        const DataField &f = set.field(c.field);
        xml.writeEmptyElement(QStringLiteral("field"));
        xml.writeAttribute(QStringLiteral("name"), f.name);
        xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(typeName(f.type)));
        // A size attribute is written only for text and decimal fields whose size is positive.
        if ((f.type == ColType::Text || f.type == ColType::Decimal) && f.size > 0)
            xml.writeAttribute(QStringLiteral("size"), QString::number(f.size));
        xml.writeAttribute(QStringLiteral("caption"), xmlText(c.caption));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row) {
        ReportExportProgress(progress, row, table.rowCount());
        xml.writeStartElement(QStringLiteral("row"));
        for (const ExportColumn &c : table.columns()) {
            const DataField &f = set.field(c.field);
            // A NULL becomes an empty v carrying null="true", which keeps it apart from an empty
            // text, written as an empty v without the attribute.
            if (set.isNull(row, c.field)) {
                xml.writeEmptyElement(QStringLiteral("v"));
                xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
                continue;
            }
            QString text;
            // Binary values are written as base64 and booleans as true or false; every other type
            // uses valueText.
            if (f.type == ColType::Binary)
                text = QString::fromLatin1(set.value(row, c.field).toByteArray().toBase64());
            else if (f.type == ColType::Boolean)
                text = set.value(row, c.field).toBool() ? QStringLiteral("true")
                                                        : QStringLiteral("false");
            else
                text = set.valueText(row, c.field);
            xml.writeTextElement(QStringLiteral("v"), xmlText(text));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // QXmlStreamWriter records a failed device write in hasError instead of throwing. Checking it
    // before commit keeps a partly written file from being committed.
    if (xml.hasError())
        throw ExportError(QStringLiteral("无法写入文件 %1").arg(path));
    file.commit();
}

void ReportExportProgress(const ExportProgress &progress, int done, int total)
{
    // The callback is asked only when done is a multiple of 500. A false answer throws, which
    // unwinds the writer before its commit, so the temporary file is dropped. Without a callback
    // this never throws.
    if (progress && done % 500 == 0 && !progress(done, total))
        throw ExportError(QStringLiteral("导出已取消"));
}

QString ExportToFile(const ExportTable &table, const QString &name, ExportFormat format,
                     const ExportProgress &progress)
{
    // A blank name is refused before any extension is appended, since appending would otherwise
    // turn it into a bare ".csv" or similar.
    if (name.trimmed().isEmpty())
        throw ExportError(QStringLiteral("没有指定导出的文件名"));
    // A wildcard typed into the file dialog is a filter, never a file name.
    if (QFileInfo(name).fileName().contains(QRegularExpression(QStringLiteral("[*?]"))))
        throw ExportError(QStringLiteral("文件名不能包含 * 或 ?：%1").arg(name));
    // The open-book check runs on the final name with its extension, because that is the file the
    // export would replace.
    const QString path = ExportFileName(name, format);
    // Renaming an export over a book in use would destroy it under its users.
    if (IsOpenBookFile(path))
        throw ExportError(QStringLiteral("不能导出到正在使用的账册文件：%1").arg(path));
    switch (format) {
    case ExportFormat::Excel:
        WriteXlsxFile(table, path, progress);
        break;
    case ExportFormat::Csv:
        WriteCsvFile(table, path, progress);
        break;
    case ExportFormat::Html:
        WriteHtmlFile(table, path, progress);
        break;
    case ExportFormat::Xml:
        WriteXmlFile(table, path, progress);
        break;
    }
    // The returned path can differ from the typed name by the appended or replaced extension.
    return path;
}

} // namespace qelvar
