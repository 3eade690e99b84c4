#pragma once

#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "features/dashboard/summary_tiles_logic.h"
#include "features/dashboard/ui/widgets/summary_tile.h"

namespace cw {

class AppDatabase;

// This month's spending shape as a small radar, against last month's scale;
// follows the radar query. A tap opens the insights as a new page.
class SpendingShapeWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit SpendingShapeWidget(AppDatabase& db, QWidget* parent = nullptr);
  const std::optional<RadarComparisonData>& data() const { return data_; }
  const summary::MonthBounds& month() const { return month_; }
  void open();

 private:
  void rebuild();
  summary::MonthBounds month_;
  std::optional<RadarComparisonData> data_;
  Subscription subscription_;
};

// This month's four largest categories with the change against last month;
// follows the breakdown query.
class SpendingComparisonWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit SpendingComparisonWidget(AppDatabase& db, QWidget* parent = nullptr);

 private:
  void rebuild();
  std::optional<std::vector<CategoryBreakdown>> rows_;
  Subscription subscription_;
};

// What flowed into the savings goals' accounts this month, as a share of
// the month's income; follows both queries.
class SavingsRateWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit SavingsRateWidget(AppDatabase& db, QWidget* parent = nullptr);

 private:
  void rebuild();
  std::optional<double> saved_;
  std::optional<double> income_;
  Subscription flow_;
  Subscription summary_;
};

}  // namespace cw
