/*
 * Turns one account's check-ins and flows into a return for each period, chains those into a
 * yearly rate and picks the best period. It works on copies sorted by date, because pairing
 * neighbouring check-ins and the binary searches both need ascending order. The contribution and
 * withdrawal sums at the end read the inputs as given, since order does not matter there.
 */
#include "features/investments/investment_performance_data.h"

#include <algorithm>
#include <cmath>

#include "core/utils/date_formatter.h"

namespace cw {

namespace {

constexpr double kDayMsReal = 86'400'000.0;
// Annualizing a short history exaggerates it: 5% over 30 days would read as about 81% a year.
constexpr double kMinAnnualizedDays = 180.0;

}  // namespace

InvestmentPerformanceData InvestmentPerformanceData::compute(const std::vector<Expense>& contributions,
                                                             const std::vector<InvestmentFlow>& flows,
                                                             const std::vector<InvestmentSnapshot>& snapshots,
                                                             double currentValue, double netPutIn) {
  InvestmentPerformanceData d;
  d.netPutIn = netPutIn;
  d.marketGain = currentValue - netPutIn;
  // With 1000 put in and a value of 1200 this gives a gain of 200 and 20%. A base of 0 or less
  // gives 0%, though marketGain still holds the difference.
  d.totalReturnPct = netPutIn > 0 ? (currentValue - netPutIn) / netPutIn * 100 : 0.0;

  std::vector<InvestmentSnapshot> sorted = snapshots;
  std::stable_sort(sorted.begin(), sorted.end(), [](const InvestmentSnapshot& a, const InvestmentSnapshot& b) {
    return a.snapshotDate < b.snapshotDate;
  });
  std::vector<InvestmentFlow> byDate = flows;
  std::stable_sort(byDate.begin(), byDate.end(),
                   [](const InvestmentFlow& a, const InvestmentFlow& b) { return a.dateMs < b.dateMs; });
  const auto after = [&](qint64 ms) {
    return std::upper_bound(byDate.begin(), byDate.end(), ms,
                            [](qint64 v, const InvestmentFlow& f) { return v < f.dateMs; });
  };
  const auto from = [&](qint64 ms) {
    return std::lower_bound(byDate.begin(), byDate.end(), ms,
                            [](const InvestmentFlow& f, qint64 v) { return f.dateMs < v; });
  };

  double factor = 1.0;
  bool validPeriod = false;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const InvestmentSnapshot& prev = sorted[i - 1];
    const InvestmentSnapshot& cur = sorted[i];
    // Modified Dietz: each flow counts for the part of the period it was
    // invested, so money put in early earns its share of the gain.
    double netFlow = 0.0;
    double weightedFlow = 0.0;
    const double span = double(cur.snapshotDate - prev.snapshotDate);
    // A period holds the flows after its opening check-in up to its closing
    // one; the first also holds those at its opening instant, which no
    // earlier period holds, invested for the whole period.
    if (cur.snapshotDate > prev.snapshotDate)
      for (auto it = prev.snapshotDate == sorted.front().snapshotDate ? from(prev.snapshotDate)
                                                                      : after(prev.snapshotDate),
                end = after(cur.snapshotDate);
           it != end; ++it) {
        netFlow += it->amount;
        weightedFlow += it->amount * double(cur.snapshotDate - it->dateMs) / span;
      }
    double pct = 0.0;
    const double invested = prev.balance + weightedFlow;
    // Example: 1000 grows to 1150 over 30 days with 100 added on day 15. The flow weighs 50, so
    // the return is (1150 - 1000 - 100) / 1050, about 4.76%. Without a positive base the period is
    // listed as 0% and stays out of the chain.
    if (prev.balance > 0 && invested > 0) {
      const double periodReturn = (cur.balance - prev.balance - netFlow) / invested;
      pct = periodReturn * 100;
      factor *= 1 + periodReturn;
      validPeriod = true;
    }
    d.monthly.push_back({QDateTime::fromMSecsSinceEpoch(cur.snapshotDate), pct});
  }

  if (!sorted.empty()) {
    const double days = double(sorted.back().snapshotDate - sorted.front().snapshotDate) / kDayMsReal;
    // Without a valid period the untouched factor of 1 would read as a real 0% a year. A factor of
    // 0 or less has no usable fractional power. Example: 1.10 over 730.5 days gives 1.10^0.5 - 1,
    // about 0.049.
    if (validPeriod && factor > 0 && days >= kMinAnnualizedDays) d.annualized = std::pow(factor, 365.25 / days) - 1;
  }

  const MonthlyReturn* best = nullptr;
  for (const MonthlyReturn& m : d.monthly) {
    // The strict comparison keeps the earliest period on a tie. The best may still be negative
    // when every period lost.
    if (!best || m.pct > best->pct) best = &m;
    if (m.pct > 0) ++d.positiveMonths;
    if (m.pct < 0) ++d.negativeMonths;
  }
  if (best) {
    d.bestMonthPct = best->pct;
    d.bestMonthLabel = formatMonthYear(best->date.toMSecsSinceEpoch());
  }

  for (const Expense& e : contributions) {
    // A bank account decides before the notes do. A contribution with neither a bank account nor a
    // payroll note enters none of the three sums.
    if (e.bankAccountId) d.bankTransfers += e.amount;
    else if (e.notes == kMyContributionNote) d.payrollContributions += e.amount;
    else if (e.notes == kEmployerMatchNote) d.employerMatch += e.amount;
  }
  double negative = 0.0;
  for (const InvestmentFlow& f : flows)
    if (f.amount < 0) negative += f.amount;
  // Subtracting from 0.0 instead of negating keeps an account without withdrawals at 0.0, not
  // -0.0.
  d.withdrawn = 0.0 - negative;
  return d;
}

}  // namespace cw
