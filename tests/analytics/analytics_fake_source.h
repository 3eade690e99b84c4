/*
 * Lets a test decide when, and in what order, each analytics read is answered. Reads store their
 * arguments and callbacks in vectors in call order; the test later picks an entry by index and
 * calls its done or fail. Net worth and tag reads drop their fail callback, so those two can only
 * be answered with a result.
 */
#pragma once

#include <stdexcept>
#include <vector>

#include "features/analytics/analytics_provider.h"

namespace cw::test {

// Keeps every insights read pending until the test answers it.
class FakeAnalyticsSource : public AnalyticsSource {
 public:
  struct PeriodCall {
    AnalyticsPeriod period;
    Done<AnalyticsPeriodData> done;
    Fail fail;
  };
  struct TotalsCall {
    qint64 from, to;
    Done<std::vector<MonthlyExpenseTotal>> done;
    Fail fail;
  };
  // A new read can reallocate these vectors, so index into them again instead of keeping a
  // reference across calls.
  std::vector<PeriodCall> periods;
  std::vector<Done<AnalyticsNetWorth>> netWorths;
  std::vector<TotalsCall> totals;
  std::vector<Done<bool>> tags;
  // Set this before building the provider, which reads it at construction; empty stands for a
  // source that cannot tell at once.
  std::optional<bool> tagsNow;

  void loadPeriod(const AnalyticsPeriod& period, Done<AnalyticsPeriodData> done, Fail fail) override {
    periods.push_back({period, std::move(done), std::move(fail)});
  }
  void loadNetWorth(Done<AnalyticsNetWorth> done, Fail) override { netWorths.push_back(std::move(done)); }
  void loadMonthlyTotals(qint64 from, qint64 to, Done<std::vector<MonthlyExpenseTotal>> done, Fail fail) override {
    totals.push_back({from, to, std::move(done), std::move(fail)});
  }
  Subscription firstHasTags(Done<bool> done, Fail) override {
    tags.push_back(std::move(done));
    return {};
  }

  std::optional<bool> hasTagsNow() override { return tagsNow; }

  static void failWith(const Fail& fail) { fail(std::runtime_error("query failed")); }
};

inline AnalyticsPeriodData periodData(double income, double spending, double savings = 0, int paychecks = 0,
                                      std::vector<CategorySpend> rows = {}) {
  AnalyticsPeriodData d;
  d.summary = {income, spending, savings};
  d.incomeSummary.paycheckCount = paychecks;
  d.categorySpending = std::move(rows);
  return d;
}

}  // namespace cw::test
