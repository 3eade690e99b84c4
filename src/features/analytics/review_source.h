#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "core/database/daos/analytics_dao.h"

namespace cw {

struct NetWorthLoad {
  NetWorthData figures;
  std::vector<NetWorthPoint> history;  // oldest first, today's point included
};

struct MonthSummaryLoad {
  MonthlySummary summary;
  std::vector<CategoryBreakdown> breakdown;
};

struct YearReviewLoad {
  MonthlySummary summary;
  std::vector<MonthlyExpenseTotal> monthly;
  // The year's categories (no totals of the year before).
  std::vector<CategoryBreakdown> breakdown;
  double previousIncome = 0;  // the year before's
  double savingsTotal = 0;
  int loanPaymentCount = 0;
};

// The reads behind the net worth, monthly summary and year in review
// screens. Each answers through exactly one of done or fail, possibly later,
// so a load can be overtaken by a newer one.
class ReviewSource {
 public:
  template <class T>
  using Done = std::function<void(T)>;
  using Fail = std::function<void(const std::exception&)>;

  virtual ~ReviewSource() = default;
  // Today's figures, stored as today's snapshot, then the whole history;
  // a failed write stops the load before the read.
  virtual void loadNetWorth(Done<NetWorthLoad> done, Fail fail) = 0;
  // [start, end) against [priorStart, start).
  virtual void loadMonth(qint64 start, qint64 end, qint64 priorStart, Done<MonthSummaryLoad> done, Fail fail) = 0;
  virtual void loadYear(int year, Done<YearReviewLoad> done, Fail fail) = 0;
};

// The database of the current session, answering at once; without a
// session every load fails.
std::shared_ptr<ReviewSource> sessionReviewSource();

// The same reads on one database, for benchmarks and the session source.
NetWorthLoad readNetWorthLoad(AnalyticsDao& dao);
MonthSummaryLoad readMonthSummaryLoad(AnalyticsDao& dao, qint64 start, qint64 end, qint64 priorStart);
YearReviewLoad readYearReviewLoad(AnalyticsDao& dao, int year);

}  // namespace cw
