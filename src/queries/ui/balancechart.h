#pragma once

#include "queries/balanceseries.h"

#include <QWidget>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace qelvar {

// The balance of a trace drawn over its period: a line that stays level
// between movement days and steps at each of them, with a dot where the
// balance changed, and a last level stretch up to the balance date. It draws
// only the points it is given (see BalanceSeries), so it shows exactly what
// the history grid beside it lists.
class BalanceChart : public QWidget {
    Q_OBJECT
public:
    explicit BalanceChart(QWidget *parent = nullptr);

    // `end`: the balance date the level line runs to (ignored when invalid
    // or before the last point); `format` the Decimal4 pattern of the
    // values in the axis and the tool tips ("0" pieces, "0.####" metres).
    void setPoints(const BalancePoints &points, const QDate &end, const QString &format);
    void clear();

    const BalancePoints &points() const { return m_points; }
    QChart *chart() const { return m_chart; }
    // The drawn line (with its steps) and the dots of the points.
    QLineSeries *line() const { return m_line; }
    QScatterSeries *dots() const { return m_dots; }
    QDateTimeAxis *dateAxis() const { return m_dateAxis; }
    QValueAxis *valueAxis() const { return m_valueAxis; }

private:
    void showTip(const QPointF &point, bool state);

    BalancePoints m_points;
    QString m_format;
    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    QLineSeries *m_line = nullptr;
    QScatterSeries *m_dots = nullptr;
    QDateTimeAxis *m_dateAxis = nullptr;
    QValueAxis *m_valueAxis = nullptr;
};

} // namespace qelvar
