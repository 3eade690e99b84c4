/*
 * Stores the callbacks of each load, with its arguments, in one list per kind and calls none of
 * them itself. A test triggers a load, finds it by its place in the list and then answers through
 * done or fail, so it can look at the waiting state or let answers arrive out of order.
 */
#pragma once

#include <stdexcept>
#include <vector>

#include "features/analytics/review_source.h"

namespace cw::test {

// Keeps every load pending until the test answers it, in any order.
class FakeReviewSource : public ReviewSource {
 public:
  struct NetWorthCall {
    Done<NetWorthLoad> done;
    Fail fail;
  };
  struct MonthCall {
    qint64 start, end, priorStart;
    Done<MonthSummaryLoad> done;
    Fail fail;
  };
  struct YearCall {
    int year;
    Done<YearReviewLoad> done;
    Fail fail;
  };
  // Calls stay listed after they are answered. Another load of the same kind may move the
  // elements, so look them up by index again and do not keep references.
  std::vector<NetWorthCall> netWorth;
  std::vector<MonthCall> months;
  std::vector<YearCall> years;

  void loadNetWorth(Done<NetWorthLoad> done, Fail fail) override { netWorth.push_back({std::move(done), std::move(fail)}); }
  void loadMonth(qint64 start, qint64 end, qint64 priorStart, Done<MonthSummaryLoad> done, Fail fail) override {
    months.push_back({start, end, priorStart, std::move(done), std::move(fail)});
  }
  void loadYear(int year, Done<YearReviewLoad> done, Fail fail) override {
    years.push_back({year, std::move(done), std::move(fail)});
  }
  static void failWith(const Fail& fail) { fail(std::runtime_error("query failed")); }
};

}  // namespace cw::test
