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

}  // namespace cw::summary
