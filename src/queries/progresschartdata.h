#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

class QueryResult;

// One bar per category for one rate column of a progress result.
struct ProgressChartSeries {
    QString name;         // the column title: 完成率, 投产率, 入库率, 交货率
    QList<double> values; // percent, as computed (not capped, not rounded)
};

// The picture of a progress result: one category per row the grid shows,
// in the grid's order (after its sort and filter), labelled with the row's
// grouping values ("D1 / F", "D1 / P1 / 红 / L"), and one series per rate
// column. A long list is cut after `maxRows` rows; `rowCount` tells how many
// there were.
struct ProgressChartData {
    QStringList categories;
    std::vector<ProgressChartSeries> series;
    int rowCount = 0;

    int shownRows() const { return int(categories.size()); }
    bool isCut() const { return shownRows() < rowCount; }
    // The largest value of any bar; 0 without bars.
    double maxValue() const;

    // The rate columns are the aggregate columns shown as percents. An empty
    // grouping value shows as "-". Labels are unique, as the chart's
    // category axis needs: a repeated one gets a number ("X", "X (2)").
    // `maxRows` < 0 takes every row.
    static ProgressChartData FromResult(const QueryResult &result, int maxRows = -1);
};

} // namespace qelvar
