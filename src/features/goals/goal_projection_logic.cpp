/*
 * Projects a savings balance forward month by month and prepares the texts and chart points that
 * show it. The functions share no state: callers pass in balances, snapshots and the date or time,
 * so the same input gives the same result. Interest is derived from monthlyRateOf wherever a
 * monthly rate is needed. The twelve-month projection feeds firstGoalMonth, while the chart
 * builder sets the midnight that hysaAxisDate later needs to turn its x values back into dates.
 */
#include "features/goals/goal_projection_logic.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/schedule/schedule_dates.h"
#include "core/utils/date_formatter.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

// Needs a valid date: months count from 1 and the name table from 0.
QString monthLabel(const QDate& d) {
  return QStringLiteral("%1 %2").arg(QLatin1String(kShortMonthNames[d.month() - 1])).arg(d.year());
}
}  // namespace

std::vector<MonthProjection> buildProjections(double apyPercent, double monthlyContribution, double startBalance,
                                              const QDate& today) {
  const double rate = monthlyRateOf(apyPercent);
  // Counting from the 1st keeps each step on a 1st, and a December start rolls into next year's
  // January.
  const QDate first(today.year(), today.month(), 1);
  std::vector<MonthProjection> out;
  out.reserve(12);
  double balance = startBalance;
  for (int i = 0; i < 12; ++i) {
    // Taken before the contribution is added. At a 1% monthly rate, 1000 plus 100 gives interest
    // 10 and balance 1110, then interest 11.10 and balance 1221.10.
    const double interest = balance * rate;
    balance = balance + monthlyContribution + interest;
    out.push_back({monthLabel(first.addMonths(i + 1)), monthlyContribution, interest, balance});
  }
  return out;
}

QString timeToDoubleText(double apyPercent) {
  // The negated test also sends NaN to the dashes.
  if (!(apyPercent > 0)) return QStringLiteral("--");
  return QStringLiteral("~%1 yrs").arg(72.0 / apyPercent, 0, 'f', 1);
}

std::optional<size_t> firstGoalMonth(const std::vector<MonthProjection>& months, double target) {
  // Index 0 is the month after today's, so a hit at index 2 means three months ahead.
  if (!(target > 0)) return std::nullopt;
  for (size_t i = 0; i < months.size(); ++i)
    if (months[i].balance >= target) return i;
  return std::nullopt;
}

double projectedInterestForMonth(const std::vector<BankSnapshotEntry>& snapshots, int year, int month,
                                 double apyPercent) {
  const qint64 monthStart = QDate(year, month, 1).startOfDay().toMSecsSinceEpoch();
  const BankSnapshotEntry* atOrBefore = nullptr;
  const BankSnapshotEntry* earliest = nullptr;
  for (const auto& s : snapshots) {
    // The strict comparison here keeps the first of equal dates, while the one below lets a later
    // equal date replace the earlier. Snapshots may come in any order.
    if (s.snapshotDate <= monthStart && (!atOrBefore || s.snapshotDate > atOrBefore->snapshotDate)) atOrBefore = &s;
    if (!earliest || s.snapshotDate <= earliest->snapshotDate) earliest = &s;
  }
  const BankSnapshotEntry* pick = atOrBefore ? atOrBefore : earliest;
  return (pick ? pick->balance : 0.0) * monthlyRateOf(apyPercent);
}

std::vector<MonthlyNet> recentInterestMonths(const std::vector<MonthlyNet>& monthlyInterest) {
  // The sizes are unsigned, so subtracting 6 from a shorter list would wrap; 8 entries skip 2, 4
  // skip none.
  const size_t skip = monthlyInterest.size() > 6 ? monthlyInterest.size() - 6 : 0;
  return {monthlyInterest.begin() + static_cast<std::ptrdiff_t>(skip), monthlyInterest.end()};
}

CompoundGrowthResult calculateCompoundGrowth(double apyPercent, double balance, double contribution, double target) {
  const double rate = monthlyRateOf(apyPercent);
  CompoundGrowthResult r;
  double b = balance;
  // A NaN anywhere fails the comparison and ends the loop.
  while (b < target && r.months < kMaxCompoundMonths) {
    const double funded = b + contribution;
    b = funded + funded * rate;
    ++r.months;
  }
  r.reached = b >= target;
  if (r.reached && contribution > 0) {
    // Months needed by contributions alone. From 10000 to 10600 with 100 a month that is 6; at a
    // 1% monthly rate the loop takes 3, so 3 are saved.
    const double without = std::ceil((target - balance) / contribution);
    if (std::isfinite(without) && without > r.months) r.monthsSaved = static_cast<int>(without) - r.months;
  }
  r.currentMonthlyInterest = balance * rate;
  return r;
}

QString monthCountText(int months) {
  return QStringLiteral("%1 month%2").arg(months).arg(months == 1 ? QString() : QStringLiteral("s"));
}

HysaChartData buildHysaChart(const std::vector<BankSnapshotEntry>& snapshots, double currentAmount,
                             double apyPercent, qint64 nowMs) {
  HysaChartData d;
  d.todayMs = QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch();
  const qint64 windowStart = d.todayMs - static_cast<qint64>(kHysaWindowDays) * kDayMs;

  std::vector<BankSnapshotEntry> recent;
  for (const auto& s : snapshots)
    if (s.snapshotDate >= windowStart) recent.push_back(s);
  // The code below reads the front as the oldest point and the back as the newest.
  std::stable_sort(recent.begin(), recent.end(),
                   [](const auto& a, const auto& b) { return a.snapshotDate < b.snapshotDate; });
  for (const auto& s : recent)
    d.actual.push_back({double(s.snapshotDate - d.todayMs) / double(kDayMs), s.balance});
  // Extends the line to today when the last snapshot is over a day old, and guarantees the front
  // point read below.
  if (d.actual.empty() || d.actual.back().x < -1) d.actual.push_back({0, currentAmount});

  const double factor = 1 + monthlyRateOf(apyPercent);
  const ChartPoint start = d.actual.front();
  const QDateTime startAt = QDateTime::fromMSecsSinceEpoch(d.todayMs + std::llround(start.x * double(kDayMs)));
  d.projected.push_back(start);
  for (int month = 1; d.projected.back().x < kHysaWindowDays; ++month) {
    const qint64 at = calendarMonthsAhead(startAt, month).toMSecsSinceEpoch();
    // Growth is compounded from the starting balance with no contributions: 1000 at factor 1.01 is
    // 1020.10 in month 2. The last point may lie past the window's end.
    d.projected.push_back({double(at - d.todayMs) / double(kDayMs), start.y * std::pow(factor, month)});
  }

  double lo = d.actual.front().y, hi = lo;
  for (const auto* line : {&d.actual, &d.projected})
    for (const auto& q : *line) {
      lo = std::min(lo, q.y);
      hi = std::max(hi, q.y);
    }
  d.minY = 0.92 * lo;
  d.maxY = 1.05 * hi;
  return d;
}

QString hysaAxisMoney(double value) {
  if (value >= 1000) return QStringLiteral("$%1k").arg(std::lround(value / 1000));
  return QStringLiteral("$%1").arg(std::lround(value));
}

QString hysaAxisDate(qint64 todayMs, double x) {
  const QDate d = QDateTime::fromMSecsSinceEpoch(todayMs + std::llround(x * double(kDayMs))).date();
  return QStringLiteral("%1 '%2")
      .arg(QLatin1String(kShortMonthNames[d.month() - 1]))
      .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace cw
