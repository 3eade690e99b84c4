#pragma once

#include "shared/utils/chart_point.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/models/monthly_net.h"
#include "shared/finance/apy_rate.h"

// The arithmetic of a goal on an interest-bearing bank account. An APY's
// monthly rate is monthlyRateOf's, (1 + APY)^(1/12) − 1, throughout.
namespace cw {

// One projected calendar month.
struct MonthProjection {
  QString label;  // "Jan 2027"
  double contribution = 0;
  double interest = 0;  // on the balance at the start of the month
  double balance = 0;   // start + contribution + interest
  bool operator==(const MonthProjection&) const = default;
};

// The twelve months after `today`'s month. The month's contribution earns
// nothing in that month; nothing is rounded.
std::vector<MonthProjection> buildProjections(double apyPercent, double monthlyContribution, double startBalance,
                                              const QDate& today);

// "~16.0 yrs" by the rule of 72, "--" without an APY.
QString timeToDoubleText(double apyPercent);

// The index of the first month whose balance reaches a target above 0.
std::optional<size_t> firstGoalMonth(const std::vector<MonthProjection>& months, double target);

// The APY's interest of a month on the balance recorded for it: the latest
// snapshot at or before the month's first day (first found among equal
// dates), else the earliest one (later found among equal dates), else 0.
double projectedInterestForMonth(const std::vector<BankSnapshotEntry>& snapshots, int year, int month,
                                 double apyPercent);

// At most the last six months of recorded interest, in their order.
std::vector<MonthlyNet> recentInterestMonths(const std::vector<MonthlyNet>& monthlyInterest);

struct CompoundGrowthResult {
  int months = 0;                    // at most 600
  bool reached = true;               // false when 600 months do not reach the target
  std::optional<int> monthsSaved;    // against the same contributions without interest
  double currentMonthlyInterest = 0;
  bool operator==(const CompoundGrowthResult&) const = default;
};

inline constexpr int kMaxCompoundMonths = 600;

// Here the contribution comes first and earns in its own month (unlike the
// twelve-month projection).
CompoundGrowthResult calculateCompoundGrowth(double apyPercent, double balance, double contribution, double target);

// "1 month", "62 months".
QString monthCountText(int months);

// The balance chart's points (ChartPoint) have x in days from today's local
// midnight. The projected line steps calendar months from the oldest actual
// point (calendarMonthsAhead, as the compound card's finish date does), each
// month growing by the APY's monthly rate.
struct HysaChartData {
  qint64 todayMs = 0;  // today's local midnight
  std::vector<ChartPoint> actual;
  std::vector<ChartPoint> projected;
  double minY = 0;  // padded range over both lines
  double maxY = 0;
};

inline constexpr double kHysaWindowDays = 182;
inline constexpr double kHysaLabelEveryDays = 60;

HysaChartData buildHysaChart(const std::vector<BankSnapshotEntry>& snapshots, double currentAmount,
                             double apyPercent, qint64 nowMs);

// "$950", "$12k".
QString hysaAxisMoney(double value);
// "Jun '24": the day x days from today's midnight.
QString hysaAxisDate(qint64 todayMs, double x);

}  // namespace cw
