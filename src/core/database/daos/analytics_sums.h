// Spending of two periods, category id by category id (CategoryPeriodSums),
// from one walk of the spending indexes by date (see analytics_walk.h). The
// category spending, the budget split, the breakdown by name and the radar
// are all made from these sums, so a load reads the rows once.
#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"

namespace cw {

// `prior` is [priorStart, priorEnd); an empty range reads nothing.
CategoryPeriodSums categoryPeriodSums(AppDatabase& db, qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                      qint64 priorEnd);

// What getCategorySpending answers, from sums already read.
std::vector<CategorySpend> categorySpendingOf(AppDatabase& db, const CategoryPeriodSums& sums);

// The needs / wants split of the current period (the budget group of any
// category, hidden ones too; none is discretionary, so a want).
BudgetGroupTotals budgetGroupTotalsOf(AppDatabase& db, const CategoryPeriodSums& sums, double savings, double income);

// One period's spending by visible category name ("Uncategorized" for none,
// an unknown or a hidden category), sums above 0 only, largest first (equal
// sums by name).
struct NamedPeriodTotal {
  QString name;
  double total = 0;
  std::optional<QString> color;
};
struct NamedPeriodTotals {
  std::vector<NamedPeriodTotal> current;
  std::vector<NamedPeriodTotal> prior;
};
NamedPeriodTotals namedPeriodTotalsOf(AppDatabase& db, const CategoryPeriodSums& sums);

// What fetchRadarComparison answers, from sums already read (current against prior).
RadarComparisonData radarComparisonOf(AppDatabase& db, const CategoryPeriodSums& sums);

}  // namespace cw
