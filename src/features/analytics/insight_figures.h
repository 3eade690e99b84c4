#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"

namespace cw {

class AnalyticsProvider;

// Which of the tiles that appear only with something to say are shown.
struct InsightTilesShown {
  bool income = false;
  bool budgetSplit = false;
  bool debt = false;
  bool investments = false;
  bool tags = false;
  bool yearSoFar = false;
  bool operator==(const InsightTilesShown&) const = default;
};
InsightTilesShown insightTilesShown(const AnalyticsProvider& provider);

// Paychecks, money received and card credits of the period, summed.
double receivedIncome(const IncomeAnalyticsSummary& s);
// The income tile's figure: the period's income, else what was received.
double incomeTileAmount(const std::optional<MonthlySummary>& summary, const IncomeAnalyticsSummary& s);

struct MonthlySpendingFigures {
  int months = 0;
  bool lastIsRunning = false;
  double average = 0;  // the running month left out unless it is the only one
};
MonthlySpendingFigures monthlySpendingFigures(const std::vector<MonthlyExpenseTotal>& months);

struct BudgetBarFigures {
  double fill = 0;    // actual / target within 0..1; 0 without a target
  bool over = false;  // savings are never over
};
BudgetBarFigures budgetBarFigures(double actual, double target, bool savings);

// (principal - balance) / principal within 0..1; 0 without a principal.
double loanPaidShare(const LoanProgressItem& loan);

// "1 loan", "5 loans".
QString countOf(int n, const QString& noun);

// The existing points of the series, oldest first, and the change from the
// first to the last (none under two points).
std::vector<double> netWorthValues(const std::vector<std::optional<NetWorthPoint>>& series);
std::optional<double> netWorthChange(const std::vector<double>& values);

}  // namespace cw
