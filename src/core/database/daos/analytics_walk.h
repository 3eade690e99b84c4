// The spending sums of the insights from one walk of each table's spending
// rows: the rows a set of sums share are read once, and each sum is fed
// its rows in the order its own SUM reads them, so it is that SUM to the bit.
#pragma once

#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/analytics_months.h"

namespace cw {

struct SpendingWalk {
  struct Range {
    qint64 from = 0;
    qint64 to = 0;  // exclusive
  };
  // What is asked (each optional part costs nothing when left out).
  std::optional<Range> period;         // the bank spending of one period
  std::vector<AnalyticsMonth> months;  // the bank spending of each (contiguous) month
  std::optional<Range> charges;        // the spending charges of a range, by day then row
  std::optional<Range> current;        // the category sums of two periods
  std::optional<Range> prior;

  // What is answered.
  struct Sums {
    double periodBank = 0;  // COALESCE(SUM(..), 0.0) of the expense and split rows
    std::vector<double> monthBank;
    std::vector<AnalyticsDao::DatedAmount> charges;
    CategoryPeriodSums categories;
  };
  Sums read(AppDatabase& db) const;
};

}  // namespace cw
