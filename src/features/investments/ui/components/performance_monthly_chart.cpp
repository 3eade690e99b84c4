/*
 * Draws a list of period returns as a bar chart, with gains and losses in different colours. All
 * the work happens once in the constructor, which also copies the returns into the label and hover
 * callbacks. An empty list leaves a bare widget, and drawsChart() then reports false.
 */
#include "features/investments/ui/components/performance_monthly_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"

namespace cw {

ChartRange PerformanceMonthlyChart::range(const std::vector<MonthlyReturn>& returns) {
  std::vector<double> values;
  for (const auto& r : returns) values.push_back(r.pct);
  return barScaleRange(values, 1);
}

QString PerformanceMonthlyChart::tooltip(const MonthlyReturn& r) {
  return chartMonthLabel(r.date.toMSecsSinceEpoch()) + QLatin1Char('\n') + (r.pct >= 0 ? QStringLiteral("+") : QString()) +
         QString::number(r.pct, 'f', 2) + QLatin1Char('%');
}

PerformanceMonthlyChart::PerformanceMonthlyChart(const std::vector<MonthlyReturn>& returns, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("monthlyReturnChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (returns.empty()) return;
  drawn_ = true;
  const auto& c = appColors();
  auto* chart = new QChart;
  auto* series = new QBarSeries;
  auto* set = new QBarSet(QString());
  // A bar set has one fill colour for its bars, so the second colour comes from selection: a
  // return of -2 is selected and takes the error colour, while 0 stays green.
  set->setColor(QColor(kChartGreen));
  set->setBorderColor(Qt::transparent);
  set->setSelectedColor(c.error);  // losses are the selected bars
  for (int i = 0; i < int(returns.size()); ++i) {
    set->append(returns[i].pct);
    if (returns[i].pct < 0) set->selectBar(i);
  }
  series->append(set);
  chart->addSeries(series);
  const int n = int(returns.size());
  // Bars are centred on whole indices, so the span leaves half a slot at each end: 12 returns run
  // from -0.5 to 11.5.
  addChartAxes(
      chart, n, false, 5, -0.5, n - 0.5,
      [returns](int i) { return chartMonthLabel(returns[i].date.toMSecsSinceEpoch()); }, 9, range(returns),
      [](double v) -> QString { return QString::number(v, 'f', 1) + QLatin1Char('%'); });
  keepChartBarWidth(chart, series, n);
  auto* view = makeChartView(chart, 160, this);
  view->setAccessibleName(QStringLiteral("Monthly performance"));
  column->addWidget(view);
  // Leaving a bar sends state false, which turns into an empty tooltip text.
  connect(series, &QBarSeries::hovered, this, [view, returns](bool state, int index, QBarSet*) {
    showChartTooltip(view, state && index >= 0 && index < int(returns.size()) ? tooltip(returns[index]) : QString());
  });
}

}  // namespace cw
