#pragma once

#include <QWidget>
#include <vector>

#include "features/investments/investment_performance_data.h"
#include "shared/widgets/chart_rules.h"

namespace cw {

// One bar per check-in period's market return, oldest first.
class PerformanceMonthlyChart : public QWidget {
  Q_OBJECT
 public:
  explicit PerformanceMonthlyChart(const std::vector<MonthlyReturn>& returns, QWidget* parent = nullptr);

  static ChartRange range(const std::vector<MonthlyReturn>& returns);
  // The month label, a line break and the return with two decimals.
  static QString tooltip(const MonthlyReturn& r);
  bool drawsChart() const { return drawn_; }

 private:
  bool drawn_ = false;
};

}  // namespace cw
