/*
 * Turns a progress query result into chart data: one category per row, labelled from its grouping
 * values, and one series per percent column. FromResult first picks the rate fields from the
 * aggregate columns, then walks the rows once, filling every series in step with the category
 * list. Values are read from the data set, not from display text.
 */
#include "queries/progresschartdata.h"

#include "exchange/dataset.h"
#include "queries/queryresult.h"

#include <QSet>

#include <algorithm>

namespace qelvar {

namespace {

const QString kSeparator = QStringLiteral(" / ");

bool isRate(const QueryColumn &column)
{
    // A column counts as a rate when its display pattern ends in a percent sign, e.g. "0%".
    return column.format.endsWith(QLatin1Char('%'));
}

// A number as the chart draws it: fixed-point fields hold ten-thousandths.
double numberAt(const DataSet &set, int row, int field)
{
    const QVariant v = set.value(row, field);
    // An invalid value, such as a missing cell, is drawn as 0.
    if (!v.isValid())
        return 0.0;
    // Scaled fields are divided by 10000, e.g. a stored 875000 draws as 87.5.
    if (set.field(field).isScaled())
        return double(v.toLongLong()) / 10000.0;
    return v.toDouble();
}

} // namespace

double ProgressChartData::maxValue() const
{
    double top = 0.0;
    for (const ProgressChartSeries &s : series)
        for (double v : s.values)
            top = std::max(top, v);
    return top;
}

ProgressChartData ProgressChartData::FromResult(const QueryResult &result, int maxRows)
{
    ProgressChartData out;
    const DataSet &set = result.data();
    out.rowCount = result.rowCount();
    // rowCount keeps the full count, so isCut can tell when maxRows cut the list.
    const int rows = maxRows < 0 ? out.rowCount : std::min(out.rowCount, maxRows);

    QList<int> rateFields;
    // Only the aggregate columns after the grouping ones are candidates; one absent from the data
    // set gets no series.
    for (int c = result.groupCount(); c < result.columnCount(); ++c) {
        const QueryColumn &column = result.columns().at(c);
        if (!isRate(column))
            continue;
        const int field = set.fieldIndex(column.field);
        if (field < 0)
            continue;
        rateFields << field;
        out.series.push_back({column.caption, {}});
    }

    QSet<QString> seen;
    for (int row = 0; row < rows; ++row) {
        QStringList parts;
        for (int c = 0; c < result.groupCount(); ++c) {
            const QString text = result.displayText(row, c).trimmed();
            parts << (text.isEmpty() ? QStringLiteral("-") : text);
        }
        const QString wanted = parts.join(kSeparator);
        QString label = wanted;
        // A repeated label gets the next free number, e.g. a third "D1 / F" becomes "D1 / F (3)".
        for (int n = 2; seen.contains(label); ++n)
            label = QStringLiteral("%1 (%2)").arg(wanted).arg(n);
        seen.insert(label);
        out.categories << label;
        // Each series gets one value per category, so all lists stay the same length.
        for (int s = 0; s < rateFields.size(); ++s)
            out.series[size_t(s)].values << numberAt(set, row, rateFields.at(s));
    }
    return out;
}

} // namespace qelvar
