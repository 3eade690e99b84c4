#include "features/subscriptions/subscription_chart_logic.h"

#include <algorithm>
#include <cmath>

#include "features/subscriptions/subscriptions_list_logic.h"
#include "core/utils/date_formatter.h"

namespace cw {

double subscriptionChartMaxY(const std::vector<double>& values) {
  double largest = 0;
  for (double v : values) largest = std::max(largest, v);
  return largest > 0 ? 1.25 * largest : 100;
}

QString subscriptionChartValueLabel(double value) {
  if (value == 0) return {};
  return QStringLiteral("$") + QString::number(std::llround(value));
}

QString subscriptionChartMonthLabel(int index) {
  if (index < 0 || index > 11) return {};
  return QString::fromLatin1(kShortMonthNames[static_cast<size_t>(index)]);
}

int subscriptionDetailLabelStep(int points) {
  const int k = static_cast<int>(std::ceil(points / 6.0));
  return std::clamp(k, 1, 9999);
}

std::vector<int> subscriptionDetailLabelPositions(int points) {
  std::vector<int> out;
  const int k = subscriptionDetailLabelStep(points);
  for (int i = 0; i < points; i += k) out.push_back(i);
  return out;
}

QString yearMonthLabel(const SubMonthlyTotal& t) {
  return QStringLiteral("%1-%2").arg(t.year).arg(t.month, 2, 10, QLatin1Char('0'));
}

std::vector<double> monthTotals(const std::vector<SubMonthlyTotal>& totals) {
  std::vector<double> out(12, 0.0);
  for (const SubMonthlyTotal& t : totals)
    if (t.month >= 1 && t.month <= 12) out[static_cast<size_t>(t.month - 1)] = t.total;
  return out;
}

QString monthlyBarTooltip(int monthIndex, double total) {
  return subscriptionChartMonthLabel(monthIndex) + QLatin1Char('\n') + plainDollars(total);
}

QString yoyBarTooltip(int year, int monthIndex, double total) {
  return QString::number(year) + QLatin1Char(' ') + monthlyBarTooltip(monthIndex, total);
}

QString detailPointTooltip(const SubMonthlyTotal& t) {
  return yearMonthLabel(t) + QLatin1Char('\n') + plainDollars(t.total);
}

QString suggestionCycleLabel(const QString& cycle) {
  if (cycle == u"weekly") return QStringLiteral("Weekly");
  if (cycle == u"bi-weekly") return QStringLiteral("Bi-weekly");
  if (cycle == u"monthly") return QStringLiteral("Monthly");
  return cycle;
}

}  // namespace cw
