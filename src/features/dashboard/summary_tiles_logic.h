#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/tables/finance_goals_table.h"

// What the home summary tiles show, apart from widgets.
namespace cw::summary {

inline constexpr int kBudgetRows = 5;
inline constexpr int kGoalRows = 3;

// The items with a budget above 0, the first five in the query's order.
std::vector<BudgetProgressItem> budgetRows(const std::vector<BudgetProgressItem>& items);

enum class SafeStatus { healthy, tight, over };
// Healthy from 20% of the income, tight while anything is left, else over.
SafeStatus safeStatus(const SafeZoneResult& r);
// What this month's spending used of the amount safe to spend, 0..1; 0
// when nothing is safe to spend.
double safeUsedShare(const SafeZoneResult& r);
// "You have used 42% of …" or, with nothing left, why.
QString safeUsedText(const SafeZoneResult& r);

// Calendar days from today to the pay date: "Due today or overdue",
// "Tomorrow", "N days away".
QString daysAwayText(qint64 payMs, qint64 nowMs);
// "~$2,450.00 on Mar 14, 2026".
QString paycheckLine(const IncomePrediction& p);

// Current ÷ target in 0..1; 0 without a positive target.
double goalProgress(const FinanceGoal& goal);
// "$250.00 / $0.00".
QString goalAmounts(const FinanceGoal& goal);

inline constexpr int kComparisonRows = 4;

// This month, last month and next month's first moments (local midnight),
// fixed when a tile is made.
struct MonthBounds {
  qint64 lastStart = 0, thisStart = 0, nextStart = 0;
  static MonthBounds of(qint64 nowMs);
};

// The change against last month: none when last month is not above 0;
// "+$5.00" for a rise, else formatCurrency of the difference ("-$5.00",
// "$0.00").
std::optional<QString> comparisonChange(double thisTotal, double lastTotal);
// saved ÷ income within 0..1; none until both arrived or without income.
std::optional<double> savingsRate(const std::optional<double>& saved, const std::optional<double>& income);
// Whole percent, halves up: "13%".
QString ratePercent(double rate);

}  // namespace cw::summary
