/*
 * Turns a trace's history rows into running-balance points. It finds the date column and the first
 * summed column, adds up the movements per day in date order, and adds each day's total onto the
 * opening balance.
 */
#include "queries/balanceseries.h"

#include "exchange/dataset.h"
#include "queries/historytrace.h"

#include <map>

namespace qelvar {

namespace {

// Scaled fields are read as Decimal4 raw values, integer fields as whole numbers, and other fields
// through double.
Decimal4 movementOf(const DataSet &set, int row, int field)
{
    const DataField &f = set.field(field);
    const QVariant v = set.value(row, field);
    if (f.isScaled())
        return Decimal4::fromRaw(v.toLongLong());
    if (f.isInteger())
        return Decimal4::fromInt(v.toLongLong());
    return Decimal4::fromDouble(v.toDouble());
}

} // namespace

BalancePoints BalanceSeries(const TraceResult &trace)
{
    BalancePoints points;
    // A trace without a valid opening date gives no points at all.
    if (!trace.since.isValid())
        return points;
    points.emplace_back(trace.since, trace.opening);

    const QueryResult &rows = trace.rows;
    const int dateColumn = rows.columnOfField(QStringLiteral("dateD"));
    int movementColumn = -1;
    // The loop stops at the first column with a footer sum.
    for (int c = 0; c < rows.columnCount() && movementColumn < 0; ++c)
        if (rows.columns()[size_t(c)].footerSum)
            movementColumn = c;
    if (dateColumn < 0 || movementColumn < 0)
        return points;

    const DataSet &set = rows.data();
    const int dateField = set.fieldIndex(rows.columns()[size_t(dateColumn)].field);
    const int movementField = set.fieldIndex(rows.columns()[size_t(movementColumn)].field);
    // If a column's field is not in the data set, only the opening point is returned.
    if (dateField < 0 || movementField < 0)
        return points;

    // Per day, whatever order the grid is sorted in.
    std::map<QDate, Decimal4> byDay;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Only the first ten characters are read as an ISO date, so a date-time counts on its day.
        // Rows with an unreadable date or a null movement are skipped.
        const QDate day = QDate::fromString(set.valueText(row, dateField).left(10), Qt::ISODate);
        if (!day.isValid() || set.isNull(row, movementField))
            continue;
        byDay[day] += movementOf(set, row, movementField);
    }
    Decimal4 balance = trace.opening;
    // The map runs in date order. For example, opening 100 with +20 and −5 on day 1 and +10 on day
    // 3 gives 100, then 115 on day 1, then 125 on day 3.
    for (const auto &[day, movement] : byDay) {
        balance += movement;
        points.emplace_back(day, balance);
    }
    return points;
}

} // namespace qelvar
