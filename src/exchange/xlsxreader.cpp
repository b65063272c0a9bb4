/*
 * Reads an Office Open XML workbook package into a SheetStore. ReadXlsxWorkbook finds the workbook
 * part through the package root's relationships and reads its sheet list and 1904 flag. It then
 * follows the workbook's relationships to load the shared strings and the table of date formats
 * before any sheet is read, since SheetReader looks strings up by index and date formats by style
 * index. Each worksheet is streamed by its own SheetReader, which keeps a row and column cursor
 * and turns every <c> into a typed SheetCell. XML errors in any part throw SpreadsheetError.
 */
#include "exchange/xlsxreader.h"

#include "exchange/dateformat.h"
#include "exchange/opcpackage.h"
#include "exchange/sheetstore.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <vector>

namespace qelvar {

namespace {

// The grid limits: cells beyond them are dropped, and <col> ranges are clamped to the column
// limit.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// The message names the part, the parser's line and its error text, so a damaged file can be
// traced to one part.
QString damaged(const QString &part, const QXmlStreamReader &xml)
{
    return QStringLiteral("电子表格文件已损坏，“%1”无法读取（第%2行：%3）。")
        .arg(part)
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

QString notAWorkbook()
{
    return QStringLiteral("文件的内容不是电子表格工作簿（文件可能已损坏，或扩展名与内容不符）。");
}

// The text of an <si> or <is> element, the reader standing on its start:
// the runs' <t> texts, without the phonetic readings (<rPh>).
QString readRichText(QXmlStreamReader &xml)
{
    // The closing name is taken from the start tag, so the same loop serves both <si> and <is>.
    const QString end = xml.name().toString();
    QString text;
    // The depth of nested <rPh> elements: a <t> opened at any depth above zero is not collected.
    int phonetic = 0;
    bool inText = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t"))
                inText = phonetic == 0;
        } else if (token == QXmlStreamReader::Characters) {
            if (inText)
                text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("t"))
                inText = false;
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    // The escapes are decoded after the runs are joined, on the whole text.
    return DecodeXlsxString(text);
}

struct WorkbookSheet {
    QString name;
    QString relationshipId;
};

struct Workbook {
    std::vector<WorkbookSheet> sheets;
    bool date1904 = false;
};

// Sheets are kept in document order, which becomes the store's sheet order; date1904 is set only
// by "1" or "true", and otherwise the 1900 system holds.
Workbook readWorkbook(const OpcPackage &package, const QString &partName)
{
    Workbook book;
    QXmlStreamReader xml(package.part(partName));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView v = a.value(QLatin1String("date1904"));
            book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            WorkbookSheet sheet;
            sheet.name = a.value(QLatin1String("name")).toString();
            // r:id, whichever prefix and family of namespaces the writer used.
            for (const QXmlStreamAttribute &attribute : a)
                if (attribute.name() == QLatin1String("id") &&
                    attribute.namespaceUri().endsWith(QLatin1String("relationships")))
                    sheet.relationshipId = attribute.value().toString();
            book.sheets.push_back(sheet);
        }
    }
    if (xml.hasError())
        throw SpreadsheetError(damaged(partName, xml));
    return book;
}

// One entry per <si>, in order, so the vector index is the number that cells of type "s" carry.
std::vector<QString> readSharedStrings(const OpcPackage &package, const QString &partName)
{
    std::vector<QString> strings;
    QXmlStreamReader xml(package.part(partName));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.push_back(readRichText(xml));
    if (xml.hasError())
        throw SpreadsheetError(damaged(partName, xml));
    return strings;
}

// Which cell formats (xf) show their number as a date or a time.
class DateFormats {
public:
    // A negative or unknown style index counts as no date, so such a cell stays a number.
    bool isDate(int xf) const
    {
        return xf >= 0 && size_t(xf) < m_dates.size() && m_dates[size_t(xf)];
    }

    // Custom codes are gathered by numFmtId, and the numFmtId of each <xf> inside <cellXfs> is
    // gathered in order, so position i answers for style index i. A custom code overrides the
    // built-in meaning of its id: for an xf with numFmtId 14 and no <numFmt> of id 14,
    // IsBuiltinDateFormat(14) decides.
    void read(const OpcPackage &package, const QString &partName)
    {
        std::map<int, QString> codes;
        std::vector<int> formatOfXf;
        bool inCellXfs = false;
        QXmlStreamReader xml(package.part(partName));
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt"))
                    codes[a.value(QLatin1String("numFmtId")).toInt()] =
                        a.value(QLatin1String("formatCode")).toString();
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf"))
                    formatOfXf.push_back(a.value(QLatin1String("numFmtId")).toInt());
            } else if (token == QXmlStreamReader::EndElement &&
                       xml.name() == QLatin1String("cellXfs")) {
                // An <xf> outside <cellXfs> is not a cell format that a cell's "s" refers to, so
                // it must not shift the indexes.
                inCellXfs = false;
            }
        }
        if (xml.hasError())
            throw SpreadsheetError(damaged(partName, xml));
        for (int id : formatOfXf) {
            const auto code = codes.find(id);
            m_dates.push_back(code != codes.end() ? IsDateFormatCode(code->second)
                                                  : IsBuiltinDateFormat(id));
        }
    }

private:
    std::vector<bool> m_dates;
};

// "2024-03-05", "2024-03-05T08:09:10.5Z", "08:09:10": the ISO dates of
// cells of type "d". A zone, when given, is dropped: the workbook's dates
// are wall-clock dates.
QDateTime parseIsoCell(const QString &text)
{
    // The date, the time (with an optional "T"), the seconds, the fraction and the zone are each
    // optional; the zone is matched only so that it can be ignored.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:(\d{4})-(\d{2})-(\d{2}))?(?:T?(\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
        R"((?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = pattern.match(t);
    // Because every part is optional, "" or a bare "Z" would match; a text with neither a date nor
    // an hour is rejected.
    if (t.isEmpty() || !m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(4) == 0))
        return {};
    // A time with no date is placed on Origin1900.
    const QDate date = m.capturedLength(1) > 0 ? QDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                                       m.captured(3).toInt())
                                               : SheetStore::Origin1900();
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        // The fraction is read as milliseconds: "5" gives 0.5 → 500; "9996" gives 999.6, which
        // rounds to 1000 and is cut to 999, so the time never rolls into the next second.
        const int ms =
            m.capturedLength(7) > 0
                ? int(std::lround((QStringLiteral("0.") + m.captured(7)).toDouble() * 1000))
                : 0;
        // Missing seconds give an empty capture, which reads as 0; an hour such as 25 gives an
        // invalid time and the text is rejected below.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (time.isValid())
            time = time.addMSecs(std::min(ms, 999));
    }
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// Reads one worksheet part into one sheet of the store. m_row and m_column carry over between
// elements, so a row or cell without a reference takes its place from the one before it.
class SheetReader {
public:
    SheetReader(SheetStore &store, int sheet, const std::vector<QString> &strings,
                const DateFormats &dates, const QDate &origin)
        : m_store(store), m_sheet(sheet), m_strings(strings), m_dates(dates), m_origin(origin)
    {
    }

    void read(const OpcPackage &package, const QString &partName)
    {
        QXmlStreamReader xml(package.part(partName));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            if (name == QLatin1String("sheetFormatPr")) {
                bool ok = false;
                const double width = a.value(QLatin1String("defaultColWidth")).toDouble(&ok);
                // The default width is taken only when it parses and is positive.
                if (ok && width > 0)
                    m_store.setDefaultColumnWidth(m_sheet, width);
            } else if (name == QLatin1String("col")) {
                bool ok = false;
                const double width = a.value(QLatin1String("width")).toDouble(&ok);
                // The range is clamped to 1..kMaxColumns; when min is greater than max, no column
                // is set.
                const int first = std::max(1, a.value(QLatin1String("min")).toInt());
                const int last = std::min(kMaxColumns, a.value(QLatin1String("max")).toInt());
                // A width of 0 is accepted, so a column can be stored as zero width.
                if (ok && width >= 0)
                    for (int column = first; column <= last; ++column)
                        m_store.setColumnWidth(m_sheet, column, width);
            } else if (name == QLatin1String("row")) {
                const int r = a.value(QLatin1String("r")).toInt();
                // A row without a usable "r" follows the previous row; the column is reset so that
                // cells without references start again at column 1.
                m_row = r > 0 ? r : m_row + 1;
                m_column = 0;
            } else if (name == QLatin1String("c")) {
                // readCell consumes everything up to </c>, so this loop never sees the cell's
                // children.
                readCell(xml);
            }
        }
        if (xml.hasError())
            throw SpreadsheetError(damaged(partName, xml));
    }

private:
    void readCell(QXmlStreamReader &xml)
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QString reference = a.value(QLatin1String("r")).toString();
        // A cell without a usable reference goes one column to the right of the previous one, and
        // it lands on row 1 when no row came before.
        if (!placeAt(reference)) {
            ++m_column;
            m_row = std::max(m_row, 1);
        }
        const QString type = a.value(QLatin1String("t")).toString();
        // A missing "s" reads as style 0.
        const int xf = a.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        bool hasFormula = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    // IncludeChildElements keeps the text of any nested elements instead of
                    // stopping at them.
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readRichText(xml);
                    hasInline = true;
                } else {
                    // Any other child, <f> among them, is skipped whole; only the presence of <f>
                    // is noted.
                    hasFormula = hasFormula || xml.name() == QLatin1String("f");
                    xml.skipCurrentElement(); // the formula, extensions
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        // Cells outside the grid are still read through to </c> so that the stream stays in place,
        // and only then dropped.
        if (m_row > kMaxRows || m_column > kMaxColumns)
            return;
        SheetCell cell;
        // An empty text is a result a formula may have; an empty number,
        // boolean or date is none.
        const bool textResult = type == QLatin1String("str") || type == QLatin1String("inlineStr");
        // Example: <f> with an empty <v> and no type gives Unreadable, but with t="str" it gives
        // an empty Text.
        if (hasFormula &&
            ((!hasValue && !hasInline) || (value.trimmed().isEmpty() && !textResult))) {
            // Script libraries write formulas without computing them; the
            // value is not in the file at all.
            cell.kind = SheetCell::Kind::Unreadable;
            cell.problem = QStringLiteral("公式没有保存计算结果（请用Excel或WPS打开并保存一次）");
        } else {
            cell = typedCell(type, xf, hasValue, value, hasInline, inlineText);
        }
        // The problem is prefixed with the cell's column letter and row, so the message says where
        // the value is.
        if (cell.kind == SheetCell::Kind::Unreadable)
            cell.problem = QStringLiteral("单元格%1%2：%3")
                               .arg(Spreadsheet::ColumnLetter(m_column))
                               .arg(m_row)
                               .arg(cell.problem);
        // Empty cells, such as formatted cells with no value, leave no entry in the store.
        if (cell.kind != SheetCell::Kind::Empty)
            m_store.setCell(m_sheet, m_row, m_column, std::move(cell));
    }

    // "B12" moves to row 12, column 2; false when the cell names no place.
    bool placeAt(const QString &reference)
    {
        // The leading letters make the column and the rest must be a positive whole number. "12",
        // "B", "B0" or "B1x" fail, and the cursor is then left untouched.
        qsizetype i = 0;
        while (i < reference.size() && reference.at(i).isLetter())
            ++i;
        const int column = Spreadsheet::ColumnNumber(reference.left(i));
        bool ok = false;
        const int row = reference.mid(i).toInt(&ok);
        if (column <= 0 || !ok || row <= 0)
            return false;
        m_row = row;
        m_column = column;
        return true;
    }

    // Turns the raw value into a typed cell. Unreadable cells keep the raw value text, so it is
    // not lost.
    SheetCell typedCell(const QString &type, int xf, bool hasValue, const QString &value,
                        bool hasInline, const QString &inlineText) const
    {
        SheetCell c;
        const auto unreadable = [&](const QString &problem) {
            c.kind = SheetCell::Kind::Unreadable;
            c.text = value;
            c.problem = problem;
        };
        // An inline string takes its <is> text, or else its decoded <v>; with neither, the cell
        // stays Empty.
        if (type == QLatin1String("inlineStr")) {
            if (hasInline || hasValue) {
                c.kind = SheetCell::Kind::Text;
                c.text = hasInline ? inlineText : DecodeXlsxString(value);
            }
            return c;
        }
        if (!hasValue)
            return c; // a formatted cell without a value
        if (type.isEmpty() || type == QLatin1String("n")) {
            // A blank number is no value, and the cell stays Empty.
            if (value.trimmed().isEmpty())
                return c;
            bool ok = false;
            const double number = value.toDouble(&ok);
            // Non-finite values are rejected as well as text that does not parse.
            if (!ok || !std::isfinite(number)) {
                unreadable(QStringLiteral("“%1”不是数字").arg(value));
                return c;
            }
            c.kind = SheetCell::Kind::Number;
            c.number = number;
            // For a date format, the serial stays in number; if the conversion gives no valid
            // date, the cell remains a plain Number.
            if (m_dates.isDate(xf)) {
                const QDateTime when = SheetStore::SerialToDateTime(number, m_origin);
                if (when.isValid()) {
                    c.kind = SheetCell::Kind::DateTime;
                    c.dateTime = when;
                }
            }
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            // The index must fall inside the shared-string table; a table that is missing leaves
            // it empty, so any index fails.
            const qlonglong index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || size_t(index) >= m_strings.size()) {
                unreadable(QStringLiteral("共享字符串第%1项在文件中不存在").arg(value));
                return c;
            }
            c.kind = SheetCell::Kind::Text;
            c.text = m_strings[size_t(index)];
        } else if (type == QLatin1String("str")) {
            c.kind = SheetCell::Kind::Text;
            c.text = DecodeXlsxString(value);
        } else if (type == QLatin1String("b")) {
            // "1" or "true" and "0" or "false" are accepted, the words in any case; anything else
            // is Unreadable.
            const QString v = value.trimmed();
            if (v == QLatin1String("1") ||
                v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                c.boolean = true;
            else if (v != QLatin1String("0") &&
                     v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0) {
                unreadable(QStringLiteral("“%1”不是逻辑值").arg(value));
                return c;
            }
            c.kind = SheetCell::Kind::Boolean;
        } else if (type == QLatin1String("e")) {
            c.kind = SheetCell::Kind::Error;
            c.text = value.trimmed();
        } else if (type == QLatin1String("d")) {
            const QDateTime when = parseIsoCell(value);
            if (!when.isValid()) {
                unreadable(QStringLiteral("“%1”不是日期").arg(value));
                return c;
            }
            c.kind = SheetCell::Kind::DateTime;
            c.dateTime = when;
            // The number is counted from Origin1900 whatever the workbook's date system is. A time
            // of 12:00 adds 43200000 / 86400000 = 0.5.
            c.number = double(SheetStore::Origin1900().daysTo(when.date())) +
                       when.time().msecsSinceStartOfDay() / 86400000.0;
        } else {
            // An unknown type keeps its raw value as the text of an Unreadable cell.
            unreadable(QStringLiteral("单元格类型“%1”无法识别").arg(type));
        }
        return c;
    }

    SheetStore &m_store;
    int m_sheet;
    // References into ReadXlsxWorkbook's locals: a reader must not outlive that call.
    const std::vector<QString> &m_strings;
    const DateFormats &m_dates;
    QDate m_origin;
    // The cursor starts before the first row and column; row 0 means no <row> has been seen yet.
    int m_row = 0;
    int m_column = 0;
};

// The workbook part: the target of the package's main relationship.
QString workbookPart(const OpcPackage &package)
{
    // The first internal officeDocument relationship whose target exists in the package is taken.
    for (const OpcRelationship &r : package.relationships(QStringLiteral("/")))
        if (!r.external && r.isType("officeDocument") && package.hasPart(r.target))
            return r.target;
    return {};
}

} // namespace

QString DecodeXlsxString(const QString &text)
{
    // Text without "_x" needs no scan and is returned as it is.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        // Each escape becomes one UTF-16 unit: "_x000D_" gives 0x000D.
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

bool IsXlsxPackage(const OpcPackage &package)
{
    const QString part = workbookPart(package);
    if (part.isEmpty())
        return false;
    // Without a content type, the part's name alone decides.
    const QString type = package.contentType(part);
    if (type.isEmpty())
        return part.endsWith(QLatin1String("workbook.xml"), Qt::CaseInsensitive);
    return type.contains(QLatin1String("spreadsheetml")) ||
           type.startsWith(QLatin1String("application/vnd.ms-excel"));
}

std::unique_ptr<SheetStore> ReadXlsxWorkbook(const OpcPackage &package)
{
    const QString main = workbookPart(package);
    if (main.isEmpty())
        throw SpreadsheetError(notAWorkbook());
    const Workbook workbook = readWorkbook(package, main);

    QHash<QString, OpcRelationship> byId;
    std::vector<QString> strings;
    DateFormats dates;
    // byId also holds external relationships, so a sheet pointing at one is found and rejected
    // below rather than reported as unknown. A second sharedStrings relationship would replace the
    // first.
    for (const OpcRelationship &r : package.relationships(main)) {
        byId.insert(r.id, r);
        if (r.external)
            continue;
        if (r.isType("sharedStrings"))
            strings = readSharedStrings(package, r.target);
        else if (r.isType("styles"))
            dates.read(package, r.target);
    }

    auto store = std::make_unique<SheetStore>();
    // Serial numbers of date-formatted cells count from this origin.
    const QDate origin = workbook.date1904 ? SheetStore::Origin1904() : SheetStore::Origin1900();
    for (const WorkbookSheet &sheet : workbook.sheets) {
        // The sheet is added before its part is checked, so chart and dialog sheets still appear
        // by name, with no cells.
        const int index = store->addSheet(sheet.name);
        const auto found = byId.constFind(sheet.relationshipId);
        // A sheet whose cells cannot be found is no empty sheet: importing
        // it would store nothing, or defaults, in place of its values.
        if (found == byId.constEnd() || found->external || !package.hasPart(found->target))
            throw SpreadsheetError(
                QStringLiteral("工作表“%1”的内容在文件中找不到（%2），文件可能已损坏。")
                    .arg(sheet.name,
                         found == byId.constEnd() ? sheet.relationshipId : found->target));
        // Chart and dialog sheets hold no cells.
        if (found->isType("worksheet"))
            SheetReader(*store, index, strings, dates, origin).read(package, found->target);
    }
    // A workbook that lists no sheets is refused rather than returned empty.
    if (store->sheetNames().isEmpty())
        throw SpreadsheetError(QStringLiteral("电子表格文件中没有工作表，可能已损坏。"));
    return store;
}

} // namespace qelvar
