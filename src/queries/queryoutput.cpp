/*
 * Turns a QueryResult into CSV or JSON text, and a trace into the same forms behind a heading
 * block. Every value goes through cell(), which finds the data set field behind the column and
 * renders it by the field's type. csvRows and jsonRows walk the visible rows in column order and
 * escape through CsvField and JsonString. The trace forms pass kindNames, so a sheetName value is
 * replaced by the kind name HistoryTrace gives for it.
 */
#include "queries/queryoutput.h"

#include "exchange/dataset.h"
#include "queries/historytrace.h"
#include "queries/queryresult.h"
#include "store/decimal4.h"

#include <QLocale>
#include <QStringList>

namespace qelvar {

namespace {

// A value in full, and whether it is a number (unquoted in JSON).
struct Cell {
    QString text;
    bool number = false;
    bool null = false;
};

// The column is matched to its field by the column's field name, not by position. An invalid
// QVariant is NULL. Scaled fields hold raw integers that Decimal4 turns into exact decimals, so
// raw 125000 prints as "12.5".
Cell cell(const QueryResult &r, int row, int column, bool kindNames)
{
    const DataSet &set = r.data();
    const int f = set.fieldIndex(r.columns().at(column).field);
    const QVariant v = set.value(row, f);
    if (!v.isValid())
        return {QString(), false, true};
    const DataField &field = set.field(f);
    if (field.isScaled())
        return {Decimal4::fromRaw(v.toLongLong()).toText(), true};
    if (field.isInteger())
        return {QString::number(v.toLongLong()), true};
    if (field.type == ColType::Double)
        return {QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest), true};
    // Booleans are marked as numbers so that JSON writes a bare true or false.
    if (field.type == ColType::Boolean)
        return {v.toBool() ? QStringLiteral("true") : QStringLiteral("false"), true};
    QString text = set.valueText(row, f);
    // Only the trace forms ask for kind names. A text that KindName maps to the empty text is kept
    // as it is.
    if (kindNames && field.name == QLatin1String("sheetName")) {
        const QString name = HistoryTrace::KindName(text);
        if (!name.isEmpty())
            text = name;
    }
    return {text};
}

// Writes a title row of the captions, then one line per visible row. A NULL cell has empty text
// and becomes an empty field. Every line ends in '\n', the last one included.
QString csvRows(const QueryResult &r, bool kindNames)
{
    QString out;
    QStringList titles;
    for (const QueryColumn &c : r.columns())
        titles << QueryOutput::CsvField(c.caption);
    out += titles.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList fields;
        for (int c = 0; c < r.columnCount(); ++c)
            fields << QueryOutput::CsvField(cell(r, row, c, kindNames).text);
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

// An empty result is "[]" on one line. Otherwise each object takes its own line, indented by
// `indent` plus two spaces, and the closing bracket sits at `indent`, so the trace can nest the
// array under its "rows" key.
QString jsonRows(const QueryResult &r, bool kindNames, const QString &indent)
{
    if (r.rowCount() == 0)
        return QStringLiteral("[]");
    QStringList rows;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList members;
        for (int c = 0; c < r.columnCount(); ++c) {
            const Cell v = cell(r, row, c, kindNames);
            // NULL becomes the literal null and numbers stay bare. Any other text is quoted, even
            // when it looks like a number.
            members << QueryOutput::JsonString(r.columns().at(c).caption) + QStringLiteral(": ") +
                           (v.null     ? QStringLiteral("null")
                            : v.number ? v.text
                                       : QueryOutput::JsonString(v.text));
        }
        rows << indent + QStringLiteral("  {") + members.join(QStringLiteral(", ")) +
                    QLatin1Char('}');
    }
    return QStringLiteral("[\n") + rows.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent +
           QLatin1Char(']');
}

} // namespace

// Quotes only when the text holds a comma, a quote, CR or LF, and doubles inner quotes: a"b
// becomes "a""b". Any other text, leading spaces included, is returned unchanged.
QString QueryOutput::CsvField(const QString &text)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

QString QueryOutput::JsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out + QLatin1Char('"');
}

QString QueryOutput::Csv(const QueryResult &result)
{
    return csvRows(result, false);
}

QString QueryOutput::Json(const QueryResult &result)
{
    // csvRows already ends its last line, but jsonRows does not, so the newline is added here.
    return jsonRows(result, false, QString()) + QLatin1Char('\n');
}

QString QueryOutput::TraceCsv(const TraceResult &trace)
{
    QString out;
    // Three heading lines come first: the object, the opening date in ISO form and the opening
    // balance. The movement table follows with kind names.
    out += QStringLiteral("追溯对象,") + CsvField(trace.object) + QLatin1Char('\n');
    out += QStringLiteral("期初日期,") + trace.since.toString(Qt::ISODate) + QLatin1Char('\n');
    out += QStringLiteral("期初结存,") + trace.opening.toText() + QLatin1Char('\n');
    return out + csvRows(trace.rows, true);
}

QString QueryOutput::TraceJson(const TraceResult &trace)
{
    // The opening balance is written unquoted as a number. The rows array is indented by two
    // spaces so that it sits inside the object.
    return QStringLiteral("{\n  \"object\": ") + JsonString(trace.object) +
           QStringLiteral(",\n  \"since\": ") + JsonString(trace.since.toString(Qt::ISODate)) +
           QStringLiteral(",\n  \"opening\": ") + trace.opening.toText() +
           QStringLiteral(",\n  \"rows\": ") + jsonRows(trace.rows, true, QStringLiteral("  ")) +
           QStringLiteral("\n}\n");
}

} // namespace qelvar
