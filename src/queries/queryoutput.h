#pragma once

#include <QString>

namespace qelvar {

class QueryResult;
struct TraceResult;

// The text forms of query results for the command line and for scripts:
// CSV (a title row, then the values) and JSON (an array of objects keyed by
// the column titles, in column order). Values are given in full, not as
// shown: money and four-place quantities as exact decimals ("12.5", not
// 125000 ten-thousandths nor "12.50"), whole numbers as integers, rates as
// the number computed, NULL as the empty field or null.
class QueryOutput {
public:
    static QString Csv(const QueryResult &result);
    static QString Json(const QueryResult &result);

    // A trace: the object, the opening date and balance, then the movements,
    // the kind of each named as the window names it.
    static QString TraceCsv(const TraceResult &trace);
    static QString TraceJson(const TraceResult &trace);

    // One CSV field, quoted when it must be.
    static QString CsvField(const QString &text);
    // One JSON string literal.
    static QString JsonString(const QString &text);
};

} // namespace qelvar
