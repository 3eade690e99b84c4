#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"

class QBarSet;

namespace cw {

// A year's spending as one bar a month; the current month's bar in full
// colour, the others faded. An empty list draws nothing.
class YearReviewMonthlyChart : public QWidget {
  Q_OBJECT
 public:
  explicit YearReviewMonthlyChart(std::vector<MonthlyExpenseTotal> totals, QWidget* parent = nullptr);
  double maximum() const { return maximum_; }
  QBarSet* bars() const { return bars_; }
  // The index drawn in full colour, if any.
  std::optional<int> fullColourBar() const;

 private:
  std::vector<MonthlyExpenseTotal> totals_;
  double maximum_ = 0;
  QBarSet* bars_ = nullptr;
};

}  // namespace cw
