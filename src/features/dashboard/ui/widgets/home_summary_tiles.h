#pragma once

#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/tables/finance_goals_table.h"
#include "features/dashboard/ui/widgets/summary_tile.h"

namespace cw {

class AppDatabase;

// Up to five budgets against this month's spending; follows the budget query.
class BudgetProgressWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit BudgetProgressWidget(AppDatabase& db, QWidget* parent = nullptr);
  void openAll();

 private:
  void rebuild();
  std::optional<std::vector<BudgetProgressItem>> items_;
  Subscription subscription_;
};

// What may still be spent after bills and the savings target; read once
// per creation. A tap opens the safe-to-spend screen.
class SafeToSpendWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit SafeToSpendWidget(AppDatabase& db, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }

 private:
  void load();
  void rebuild();
  AppDatabase& db_;
  bool loading_ = true;
  std::optional<SafeZoneResult> result_;
};

// The next predicted paycheck and how far away it is; read once per creation.
class IncomeSummaryWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit IncomeSummaryWidget(AppDatabase& db, QWidget* parent = nullptr);
  bool isLoaded() const { return loaded_; }

 private:
  void load();
  void rebuild();
  AppDatabase& db_;
  bool loaded_ = false;
  std::optional<IncomePrediction> prediction_;
};

// The first three open goals with their progress; follows the goals query.
class GoalProgressWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit GoalProgressWidget(AppDatabase& db, QWidget* parent = nullptr);

 private:
  void rebuild();
  std::optional<std::vector<FinanceGoal>> goals_;
  Subscription subscription_;
};

}  // namespace cw
