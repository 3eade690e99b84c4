#include "features/investments/ui/components/investment_activity_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"

namespace cw {

std::map<std::pair<int, int>, double> monthlyNetFlows(const std::vector<InvestmentFlow>& flows) {
  std::map<std::pair<int, int>, double> net;
  for (const auto& f : flows) {
    const QDate d = QDateTime::fromMSecsSinceEpoch(f.dateMs).date();
    net[{d.year(), d.month()}] += f.amount;
  }
  return net;
}

double monthlyNetFlowsOf(const std::map<std::pair<int, int>, double>& net, qint64 epochMs) {
  const QDate d = QDateTime::fromMSecsSinceEpoch(epochMs).date();
  const auto it = net.find({d.year(), d.month()});
  return it == net.end() ? 0.0 : it->second;
}

std::vector<InvestmentActivityChart::Group> InvestmentActivityChart::buildData(
    const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows) {
  std::vector<Group> groups;
  if (checkins.size() < 2) return groups;
  auto rows = checkins;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.snapshotDate < b.snapshotDate; });
  const auto net = monthlyNetFlows(flows);
  for (size_t i = 1; i < rows.size(); ++i) {
    const double contributed = monthlyNetFlowsOf(net, rows[i].snapshotDate);
    groups.push_back({chartMonthLabel(rows[i].snapshotDate), contributed,
                      rows[i].balance - rows[i - 1].balance - contributed});
  }
  return groups;
}

ChartRange InvestmentActivityChart::range(const std::vector<Group>& groups) {
  std::vector<double> values;
  for (const auto& g : groups) {
    values.push_back(g.contributed);
    values.push_back(g.market);
  }
  return barScaleRange(values, 100);
}

QString InvestmentActivityChart::tooltip(const std::vector<Group>& groups, int group, int bar) {
  const bool inRange = group >= 0 && group < int(groups.size());
  const double value = !inRange ? 0 : bar == 0 ? groups[group].contributed : groups[group].market;
  const QString kind = bar == 0 ? tr("Contributed") : value >= 0 ? tr("Market gain") : tr("Market loss");
  return (inRange ? groups[group].label : QString()) + QLatin1Char('\n') + kind + QStringLiteral(": ") +
         (bar == 1 && value > 0 ? QStringLiteral("+") : QString()) + formatCurrency(std::abs(value));
}

InvestmentActivityChart::InvestmentActivityChart(const std::vector<InvestmentSnapshot>& checkins,
                                                 const std::vector<InvestmentFlow>& flows, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("activityChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  const auto groups = buildData(checkins, flows);
  if (groups.empty()) return;
  drawn_ = true;
  const auto& c = appColors();
  QColor contributedColor = c.primary, gain = QColor(kChartGreen), loss = c.error;
  contributedColor.setAlphaF(0.75);
  gain.setAlphaF(0.85);
  loss.setAlphaF(0.85);
  column->addWidget(makeChartLegend(
      {{c.primary, tr("Contributed")}, {QColor(kChartGreen), tr("Market gain")}, {c.error, tr("Market loss")}}, 8));

  auto* chart = new QChart;
  auto* series = new QBarSeries;
  auto* contributed = new QBarSet(tr("Contributed"));
  contributed->setColor(contributedColor);
  contributed->setBorderColor(Qt::transparent);
  auto* market = new QBarSet(tr("Market"));
  market->setColor(gain);
  market->setBorderColor(Qt::transparent);
  market->setSelectedColor(loss);  // losses are the selected bars
  for (int i = 0; i < int(groups.size()); ++i) {
    contributed->append(groups[i].contributed);
    market->append(groups[i].market);
    if (groups[i].market < 0) market->selectBar(i);
  }
  series->append(contributed);
  series->append(market);
  chart->addSeries(series);
  const int n = int(groups.size());
  addChartAxes(chart, n, false, 5, -0.5, n - 0.5, [groups](int i) { return groups[i].label; }, 9, range(groups));
  keepChartBarWidth(chart, series, n, 2, 3);
  auto* view = makeChartView(chart, 170, this);
  view->setAccessibleName(QStringLiteral("Contributions and withdrawals"));
  column->addWidget(view);
  connect(series, &QBarSeries::hovered, this, [view, groups, market](bool state, int index, QBarSet* set) {
    showChartTooltip(view, state ? tooltip(groups, index, set == market ? 1 : 0) : QString());
  });
}

}  // namespace cw
