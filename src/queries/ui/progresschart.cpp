#include "queries/ui/progresschart.h"

#include "exchange/dataset.h"
#include "queries/queryresult.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace qelvar {

namespace {

// Height of one row's group of bars, and what the legend, the value axis
// and the margins take besides.
constexpr int kBarHeight = 13;
constexpr int kGroupGap = 12;
constexpr int kChartFrame = 110;
constexpr int kMinChartHeight = 220;

QColor colourOf(const QString &rate, int index)
{
    if (rate == QLatin1String("投产率"))
        return QColor(237, 125, 49);
    if (rate == QLatin1String("入库率"))
        return QColor(68, 114, 196);
    if (rate == QLatin1String("交货率"))
        return QColor(84, 160, 60);
    if (rate == QLatin1String("完成率"))
        return QColor(68, 114, 196);
    static const QColor others[] = {QColor(68, 114, 196), QColor(237, 125, 49), QColor(84, 160, 60),
                                    QColor(150, 90, 170)};
    return others[index % 4];
}

// The value axis always reaches past 100 % and past the longest bar with
// room for its label, in steps that fall on 100.
void fitValueAxis(QValueAxis &axis, double top)
{
    const double wanted = std::max(100.0, top) * 1.15;
    static const double steps[] = {10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};
    double step = 10000;
    for (double s : steps)
        if (wanted / s <= 8) {
            step = s;
            break;
        }
    if (wanted / step > 8)
        step = std::ceil(wanted / 8 / 10000) * 10000;
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(step);
    axis.setRange(0, std::ceil(wanted / step) * step);
}

// The window's face, sized in points: the chart measures its texts by point
// size, and the window's font is set in pixels.
QFont chartFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    return f;
}

} // namespace

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblChartNote"));
    m_note->setStyleSheet(QStringLiteral("color: rgb(187,0,187); padding: 2px 4px;"));
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);

    m_chart = new QChart;
    m_chart->setMargins(QMargins(4, 4, 12, 4));
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setFont(chartFont());
    m_view = new QChartView(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(kMinChartHeight);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    setMinimumWidth(200);
    refresh();
}

ProgressChart::~ProgressChart() = default;

QList<QBarSet *> ProgressChart::barSets() const
{
    for (QAbstractSeries *s : m_chart->series())
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
            return bars->barSets();
    return {};
}

void ProgressChart::setResult(const QueryResult *result)
{
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_result = result;
    m_rows = result ? const_cast<DataSet *>(&result->data()) : nullptr;
    if (m_rows) {
        // Sorting and filtering in the grid rebuild the shown rows.
        connect(m_rows, &DataSet::viewChanged, this, &ProgressChart::refresh);
        connect(m_rows, &QObject::destroyed, this, &ProgressChart::resultGone);
    }
    refresh();
}

void ProgressChart::resultGone()
{
    m_result = nullptr;
    m_rows = nullptr;
    refresh();
}

void ProgressChart::clearChart()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_categories = nullptr;
    m_values = nullptr;
    m_lineAxis = nullptr;
}

void ProgressChart::refresh()
{
    clearChart();
    m_data = m_result ? ProgressChartData::FromResult(*m_result, kMaxRows) : ProgressChartData{};

    if (m_result && m_data.rowCount == 0) {
        m_note->setText(QStringLiteral("没有可显示的行。"));
        m_note->show();
    } else if (m_data.isCut()) {
        m_note->setText(
            QStringLiteral("仅显示前%1行（共%2行），可在表格中排序或筛选后查看其余各行。")
                .arg(m_data.shownRows())
                .arg(m_data.rowCount));
        m_note->show();
    } else {
        m_note->hide();
    }

    const int rows = m_data.shownRows();
    const int perRow = int(std::max<size_t>(1, m_data.series.size())) * kBarHeight + kGroupGap;
    m_view->setMinimumHeight(std::max(kMinChartHeight, rows * perRow + kChartFrame));
    if (!m_result || m_data.series.empty()) {
        m_chart->legend()->hide();
        return;
    }
    m_chart->legend()->show();

    auto *series = new QHorizontalBarSeries;
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value%"));
    series->setLabelsPrecision(12);
    for (size_t s = 0; s < m_data.series.size(); ++s) {
        const ProgressChartSeries &rate = m_data.series[s];
        auto *set = new QBarSet(rate.name);
        // Whole percents, as the grid shows them; bottom-up like the axis.
        for (auto v = rate.values.crbegin(); v != rate.values.crend(); ++v)
            set->append(std::round(*v));
        set->setColor(colourOf(rate.name, int(s)));
        set->setBorderColor(colourOf(rate.name, int(s)).darker(120));
        set->setLabelColor(Qt::black);
        set->setLabelFont(chartFont());
        series->append(set);
    }
    m_chart->addSeries(series);

    m_categories = new QBarCategoryAxis;
    // Horizontal bars run bottom-up; the grid's first row goes on top. (A
    // reversed category axis would say the same, but horizontal bar series
    // do not follow it.)
    QStringList bottomUp = m_data.categories;
    std::reverse(bottomUp.begin(), bottomUp.end());
    m_categories->append(bottomUp);
    m_categories->setGridLineVisible(false);
    m_categories->setLabelsFont(chartFont());
    // A row's name is worth more than a wider bar.
    m_categories->setTruncateLabels(false);
    m_chart->addAxis(m_categories, Qt::AlignLeft);
    series->attachAxis(m_categories);

    m_values = new QValueAxis;
    m_values->setLabelFormat(QStringLiteral("%d%"));
    m_values->setLabelsFont(chartFont());
    fitValueAxis(*m_values, m_data.maxValue());
    // On top, under the legend: a long list scrolls, the scale stays in
    // sight of the first rows.
    m_chart->addAxis(m_values, Qt::AlignTop);
    series->attachAxis(m_values);

    // The 100 % mark: a red line over the whole height, on a hidden axis of
    // its own so that it does not depend on the categories.
    m_lineAxis = new QValueAxis;
    m_lineAxis->setRange(0, 1);
    m_lineAxis->setVisible(false);
    m_chart->addAxis(m_lineAxis, Qt::AlignRight);
    auto *line = new QLineSeries;
    line->setName(QStringLiteral("100%"));
    line->append(100, 0);
    line->append(100, 1);
    QPen pen(QColor(220, 0, 0));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    m_chart->addSeries(line);
    line->attachAxis(m_values);
    line->attachAxis(m_lineAxis);
    for (QLegendMarker *marker : m_chart->legend()->markers(line))
        marker->setVisible(false);

    connect(series, &QHorizontalBarSeries::hovered, this, [this](bool on, int index, QBarSet *set) {
        // `index` counts from the bottom.
        const int row = int(m_data.categories.size()) - 1 - index;
        if (!on || index < 0 || row < 0) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2：%3%")
                                               .arg(m_data.categories.at(row), set->label())
                                               .arg(set->at(index)));
    });
}

} // namespace qelvar
