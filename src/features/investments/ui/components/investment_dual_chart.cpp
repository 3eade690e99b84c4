#include "features/investments/ui/components/investment_dual_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"

namespace cw {

InvestmentDualChart::Data InvestmentDualChart::buildData(const std::vector<InvestmentSnapshot>& checkins,
                                                         const std::vector<InvestmentFlow>& flows, double base) {
  Data d;
  if (checkins.size() < 2) return d;
  auto rows = checkins;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.snapshotDate < b.snapshotDate; });
  const qint64 oldest = rows.front().snapshotDate;
  double highest = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    double put = base;
    for (const auto& f : flows)
      if (f.dateMs > oldest && f.dateMs <= rows[i].snapshotDate) put += f.amount;
    d.dates.push_back(rows[i].snapshotDate);
    d.values.push_back({double(i), rows[i].balance});
    d.netPutIn.push_back({double(i), put});
    highest = std::max(highest, rows[i].balance);
  }
  d.range = {0, 1.15 * highest};
  d.valueDots = rows.size() <= 12;
  return d;
}

QString InvestmentDualChart::compact(double amount) {
  if (amount >= 1000000) return QStringLiteral("$") + QString::number(amount / 1000000, 'f', 1) + QLatin1Char('M');
  if (amount >= 1000) return QStringLiteral("$%1K").arg(qint64(std::round(amount / 1000)));
  return QStringLiteral("$%1").arg(qint64(std::round(amount)));
}

InvestmentDualChart::InvestmentDualChart(const std::vector<InvestmentSnapshot>& checkins,
                                         const std::vector<InvestmentFlow>& flows, double base, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("dualChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  const Data series = buildData(checkins, flows, base);
  if (series.values.empty()) return;
  drawn_ = true;
  const auto& c = appColors();
  column->addWidget(makeChartLegend({{c.primary, tr("Net put in")}, {QColor(kChartValueGreen), tr("Portfolio value")}}, 9));

  auto* chart = new QChart;
  auto* put = new QLineSeries;
  put->setObjectName(QStringLiteral("netPutIn"));
  put->setPen(QPen(c.primary, 2));
  auto* floor = new QLineSeries;
  for (const auto& p : series.netPutIn) {
    put->append(p.x, p.y);
    floor->append(p.x, 0);
  }
  auto* area = new QAreaSeries(put, floor);
  QColor fill = c.primary;
  fill.setAlphaF(0.12);
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  chart->addSeries(area);
  chart->addSeries(put);
  auto* value = new QLineSeries;
  value->setObjectName(QStringLiteral("value"));
  value->setPen(QPen(QColor(kChartValueGreen), 2.5));
  value->setPointsVisible(series.valueDots);
  for (const auto& p : series.values) value->append(p.x, p.y);
  chart->addSeries(value);

  const int n = int(series.values.size());
  const auto dates = series.dates;
  addChartAxes(chart, n, false, 5, -0.2, n - 0.8, [dates](int i) { return chartMonthLabel(dates[i]); }, 9, series.range,
               [](double v) { return compact(v); });
  auto* view = makeChartView(chart, 180, this);
  view->setAccessibleName(QStringLiteral("Value and money put in"));
  column->addWidget(view);
  // The hovered point lies anywhere on the line: report the nearest check-in.
  auto tip = [view](const QString& kind, std::vector<ChartPoint> points) {
    return [view, kind, points](const QPointF& p, bool state) {
      const long i = std::lround(p.x());
      showChartTooltip(view, state && i >= 0 && i < long(points.size())
                                 ? kind + QStringLiteral(": ") + formatCurrency(points[i].y)
                                 : QString());
    };
  };
  connect(put, &QLineSeries::hovered, this, tip(tr("Contributed"), series.netPutIn));
  connect(value, &QLineSeries::hovered, this, tip(tr("Value"), series.values));
}

}  // namespace cw
