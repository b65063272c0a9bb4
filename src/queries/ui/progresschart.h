#pragma once

#include "queries/progresschartdata.h"

#include <QPointer>
#include <QWidget>

class QChart;
class QChartView;
class QBarCategoryAxis;
class QBarSet;
class QLabel;
class QScrollArea;
class QValueAxis;

namespace qelvar {

class DataSet;
class QueryResult;

// The bar chart beside a progress result: one group of horizontal bars per
// row the grid shows, top to bottom in the grid's order, one bar per rate
// column, and a red line at 100 % past which over-fulfilled rows reach. It
// redraws whenever the grid sorts or filters the rows. A long list scrolls;
// beyond kMaxRows rows only the first ones are drawn, with a note saying so.
class ProgressChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 100;

    explicit ProgressChart(QWidget *parent = nullptr);
    ~ProgressChart() override;

    // Not owned; nullptr clears the picture. The chart forgets the result by
    // itself when its rows are destroyed.
    void setResult(const QueryResult *result);

    // What is drawn (in the grid's order), and the chart's parts. The
    // category axis and the bar sets hold the rows bottom-up, as horizontal
    // bars are drawn.
    const ProgressChartData &chartData() const { return m_data; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    QBarCategoryAxis *categoryAxis() const { return m_categories; }
    QValueAxis *valueAxis() const { return m_values; }
    QList<QBarSet *> barSets() const;
    // Shown when the list is cut or has no rows.
    QLabel *noteLabel() const { return m_note; }

public Q_SLOTS:
    // Draws the result's shown rows again.
    void refresh();

private:
    void clearChart();
    void resultGone();

    const QueryResult *m_result = nullptr;
    QPointer<DataSet> m_rows;
    ProgressChartData m_data;

    QLabel *m_note = nullptr;
    QScrollArea *m_scroll = nullptr;
    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    QBarCategoryAxis *m_categories = nullptr;
    QValueAxis *m_values = nullptr;
    QValueAxis *m_lineAxis = nullptr;
};

} // namespace qelvar
