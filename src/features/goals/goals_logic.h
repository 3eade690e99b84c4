#pragma once

// Goal arithmetic every savings-goal view shares. Pure: no state, no I/O;
// each function takes "now" (a local date-time) from the caller, so a
// view-model passes the clock's reading at the moment it computes.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/database/daos/goal_progress.h"
#include "core/database/models/monthly_net.h"
#include "core/database/tables/finance_goals_table.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

// Views switch on the index: keep the order.
enum class GoalPace { reached = 0, onTrack = 1, behind = 2, noDate = 3 };

// Sum of the nets divided by 6, always 6: the windows handed in cover six
// months back whatever number of months had activity. 0 for no nets.
double averagePerMonth(const std::vector<MonthlyNet>& nets);

// Calendar months from now's month to the target's month (days ignored),
// at least 1; none without a target date.
std::optional<int> monthsUntil(std::optional<qint64> targetDateMs, const QDateTime& now);

// What is still missing divided by the months left (0 when nothing is
// missing); none without a target date.
std::optional<double> goalNeededPerMonth(const QDateTime& now, std::optional<qint64> targetDateMs, double current,
                                         double target);

// Reached (positive target met, date or not), then noDate, then on track
// when the need is at most the pace plus half a cent, else behind.
GoalPace goalPace(const QDateTime& now, std::optional<qint64> targetDateMs, double perMonth, double current,
                  double target);

// First day of the month the goal is reached at this pace: this month when
// nothing is missing, none when the pace is 0 or below.
std::optional<QDate> projectedFinish(const QDateTime& now, double perMonth, double current, double target);

// The next local day a scheduled transfer falls on; today counts. Monthly and
// yearly days fall as the schedule dates them (a day the month lacks is its
// last day); a weekly weekday is stored 0..7 with 0 and 7 both Sunday
// (absent: today's weekday).
QDate nextTransferDate(const RecurringBill& bill, const QDateTime& now);

// Monthly equivalent of one scheduled amount: daily x30, weekly x52/12,
// yearly /12, anything else (monthly) x1.
double monthlyEquivalent(double amount, const QString& frequency);
// Sum of the monthly equivalents of the active transfers.
double scheduledPerMonth(const std::vector<RecurringBill>& transfers);

// True for a goal tracked by one bank or investment account; false for
// manual goals and the goal-account group ("__sag_all__").
bool goalIsSagTracked(const FinanceGoal& goal);
// The goal's one tracking account, when goalIsSagTracked holds.
std::optional<QString> linkedAccountId(const FinanceGoal& goal);

// The summary strip of the goals list.
struct GoalsSummary {
  double savedTotal = 0;
  double targetTotal = 0;
  int onTrackCount = 0;   // reached or on track
  int pacedCount = 0;     // not noDate
  double neededPerMonth = 0;

  // savedTotal / targetTotal limited to 0..1; 0 without a positive target.
  double pct() const;

  // A goal missing from `paces` is judged at a pace of 0.
  static GoalsSummary of(const std::vector<GoalWithProgress>& goals, const std::map<QString, double>& paces,
                         const QDateTime& now);
};

}  // namespace cw
