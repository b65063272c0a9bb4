/*
 * Draws a balance over time as a step line with a dot at each movement, and shows the date and
 * balance when the cursor is over a dot. The constructor builds the chart, both series and both
 * axes once. setPoints replaces the data and recomputes the axis ranges, tick counts and label
 * formats, while clear empties it through setPoints. m_points and m_format are kept so showTip can
 * find and format the hovered day's value.
 */
#include "queries/ui/balancechart.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace qelvar {

namespace {

qreal xOf(const QDate &date)
{
    // Local midnight of the date in milliseconds since the epoch, the unit QDateTimeAxis uses for
    // its x values.
    return qreal(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
}

} // namespace

BalanceChart::BalanceChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->setBackgroundRoundness(0);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);

    m_line = new QLineSeries(m_chart);
    m_line->setName(QStringLiteral("结存"));
    m_line->setPen(QPen(QColor(0, 90, 170), 2));
    m_dots = new QScatterSeries(m_chart);
    m_dots->setMarkerSize(6);
    m_dots->setColor(QColor(200, 40, 40));
    m_dots->setBorderColor(QColor(200, 40, 40));
    m_chart->addSeries(m_line);
    m_chart->addSeries(m_dots);

    QFont small = font();
    small.setPixelSize(10);
    m_dateAxis = new QDateTimeAxis(m_chart);
    m_dateAxis->setLabelsFont(small);
    m_dateAxis->setFormat(QStringLiteral("MM-dd"));
    m_valueAxis = new QValueAxis(m_chart);
    m_valueAxis->setLabelsFont(small);
    m_chart->addAxis(m_dateAxis, Qt::AlignBottom);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    // Both series are attached to both axes, which must already be added to the chart.
    for (QAbstractSeries *s : m_chart->series()) {
        s->attachAxis(m_dateAxis);
        s->attachAxis(m_valueAxis);
    }
    connect(m_dots, &QScatterSeries::hovered, this, &BalanceChart::showTip);

    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Gives the axes a range and formats before any data arrives.
    clear();
}

void BalanceChart::clear()
{
    // The current format is kept; an empty one becomes "0.####" in setPoints.
    setPoints({}, {}, m_format);
}

void BalanceChart::setPoints(const BalancePoints &points, const QDate &end, const QString &format)
{
    m_points = points;
    m_format = format.isEmpty() ? QStringLiteral("0.####") : format;

    QList<QPointF> line;
    QList<QPointF> dots;
    for (size_t i = 0; i < points.size(); ++i) {
        const qreal x = xOf(points[i].first);
        const qreal y = points[i].second.toDouble();
        // Level until the day of the movement, then the step.
        if (i > 0)
            line << QPointF(x, points[i - 1].second.toDouble());
        line << QPointF(x, y);
        dots << QPointF(x, y);
    }
    QDate first = points.empty() ? QDate::currentDate() : points.front().first;
    QDate last = points.empty() ? first : points.back().first;
    // The last level is drawn on to the end date, with no dot, when that date lies after the last
    // movement.
    if (!points.empty() && end.isValid() && end > last) {
        line << QPointF(xOf(end), points.back().second.toDouble());
        last = end;
    }
    m_line->replace(line);
    m_dots->replace(dots);

    // A single day still needs a span to draw on.
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    // Ticks fall on whole days: the span is stretched to a multiple of the
    // tick intervals (at most four), so no label names a day it is not on.
    const qint64 intervals = std::clamp<qint64>(first.daysTo(last), 1, 4);
    last = last.addDays((intervals - first.daysTo(last) % intervals) % intervals);
    m_dateAxis->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    m_dateAxis->setFormat(first.year() == last.year() ? QStringLiteral("MM-dd")
                                                      : QStringLiteral("yy-MM-dd"));
    m_dateAxis->setTickCount(int(intervals + 1));

    // The zero line stays in sight: a balance is read against it.
    qreal low = 0;
    qreal high = 0;
    for (const auto &[day, value] : points) {
        low = std::min(low, value.toDouble());
        high = std::max(high, value.toDouble());
    }
    if (high - low < 1e-9)
        high = low + 1;
    const qreal pad = (high - low) * 0.08;
    // Padding is 8% of the span; the lower bound stays at 0 unless some balance is negative.
    m_valueAxis->setRange(low < 0 ? low - pad : 0, high + pad);
    m_valueAxis->applyNiceNumbers();
    // Whole ticks get whole labels; finer ones show what tells them apart.
    const qreal step =
        (m_valueAxis->max() - m_valueAxis->min()) / std::max(1, m_valueAxis->tickCount() - 1);
    int places = 0;
    // Example: a step of 0.25 gives 0.25, then 2.5, then the whole 25, so places is 2 and the
    // format is "%.2f". It never goes past 4.
    for (qreal scaled = step; places < 4 && std::abs(scaled - std::round(scaled)) > 1e-6;
         scaled *= 10)
        ++places;
    m_valueAxis->setLabelFormat(QStringLiteral("%.") + QString::number(places) +
                                QStringLiteral("f"));
}

void BalanceChart::showTip(const QPointF &point, bool state)
{
    if (!state) {
        QToolTip::hideText();
        return;
    }
    // The hovered x is turned back into a local date. When two movements share that day, the first
    // one's balance is shown.
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(point.x())).date();
    for (const auto &[d, value] : m_points)
        if (d == day) {
            QToolTip::showText(
                QCursor::pos(),
                QStringLiteral("%1  结存 %2")
                    .arg(d.toString(QStringLiteral("yyyy-MM-dd")), value.format(m_format)),
                this);
            return;
        }
}

} // namespace qelvar
