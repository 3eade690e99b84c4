/*
 * Computes the numbers and visibility flags behind the insight tiles. The functions keep no state,
 * and the ratio and average calculations guard their divisors so that empty data gives 0.
 */
#include "features/analytics/insight_figures.h"

#include <algorithm>

#include "features/analytics/analytics_provider.h"

namespace cw {

double receivedIncome(const IncomeAnalyticsSummary& s) { return s.netTotal + s.moneyReceivedTotal + s.cardCreditsTotal; }

double incomeTileAmount(const std::optional<MonthlySummary>& summary, const IncomeAnalyticsSummary& s) {
  // A summary with an income of 0 still wins; the received sum is used only when there is no
  // summary.
  return summary ? summary->income : receivedIncome(s);
}

InsightTilesShown insightTilesShown(const AnalyticsProvider& p) {
  InsightTilesShown t;
  // Data the provider doesn't have leaves its flag false. A paycheck count above zero shows the
  // income tile even if the sum is not positive.
  if (const auto& in = p.incomeSummary()) t.income = in->paycheckCount > 0 || receivedIncome(*in) > 0;
  if (const auto& b = p.budgetTotals()) t.budgetSplit = b->income > 0;
  if (const auto& l = p.loanSummary()) t.debt = !l->loans.empty();
  if (const auto& i = p.investmentSummary()) t.investments = i->accountCount > 0;
  t.tags = p.hasTags();
  if (const auto& y = p.yearSoFar()) t.yearSoFar = y->total > 0;
  return t;
}

MonthlySpendingFigures monthlySpendingFigures(const std::vector<MonthlyExpenseTotal>& months) {
  MonthlySpendingFigures f;
  f.months = int(months.size());
  f.lastIsRunning = !months.empty() && months.back().isCurrentMonth;
  // For 300, 500 and a running 100, used is 2 and the average 400, while f.months stays 3.
  const int used = f.lastIsRunning && f.months > 1 ? f.months - 1 : f.months;
  double sum = 0;
  for (int i = 0; i < used; ++i) sum += months[size_t(i)].total;
  f.average = used > 0 ? sum / used : 0;
  return f;
}

BudgetBarFigures budgetBarFigures(double actual, double target, bool savings) {
  BudgetBarFigures f;
  f.fill = target > 0 ? std::clamp(actual / target, 0.0, 1.0) : 0;
  // Compared separately from fill, which stops at 1: 150 against 100 fills the bar and is over.
  // With a target of 0, any positive non-savings amount is over while fill stays 0.
  f.over = !savings && actual > target;
  return f;
}

double loanPaidShare(const LoanProgressItem& loan) {
  if (!(loan.principal > 0)) return 0;
  // A principal of 10000 with 7500 left gives 0.25. A balance above the principal would go
  // negative, so it is clamped to 0.
  return std::clamp((loan.principal - loan.currentBalance) / loan.principal, 0.0, 1.0);
}

QString countOf(int n, const QString& noun) {
  return QString::number(n) + QLatin1Char(' ') + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

std::vector<double> netWorthValues(const std::vector<std::optional<NetWorthPoint>>& series) {
  std::vector<double> v;
  for (const auto& p : series)
    if (p) v.push_back(p->netWorth);
  return v;
}

std::optional<double> netWorthChange(const std::vector<double>& values) {
  if (values.size() < 2) return std::nullopt;
  return values.back() - values.front();
}

}  // namespace cw
