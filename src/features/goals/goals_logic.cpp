/*
 * Turns a goal's amounts and dates into months left, need per month, pace and finish date, and
 * scheduled transfers into dates and monthly sums. The need builds on the months left, the pace on
 * the need, and GoalsSummary::of runs both for each goal it adds up. The clock comes in as an
 * argument, so one `now` should serve a whole calculation. Absent optionals mean there is no date
 * to judge by, which differs from a need of 0.
 */
#include "features/goals/goals_logic.h"

#include <cmath>

#include "core/database/daos/savings_dao.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

constexpr double kPaceTolerance = 0.005;  // half a cent

// Going to day 1 before adding months avoids clamping: from 31 January, one month on is 1
// February.
QDate firstOfMonthAfter(const QDate& today, int months) {
  return QDate(today.year(), today.month(), 1).addMonths(months);
}

}  // namespace

double averagePerMonth(const std::vector<MonthlyNet>& nets) {
  double sum = 0;
  for (const MonthlyNet& n : nets) sum += n.amount;
  return sum / 6.0;
}

std::optional<int> monthsUntil(std::optional<qint64> targetDateMs, const QDateTime& now) {
  if (!targetDateMs) return std::nullopt;
  const QDate target = QDateTime::fromMSecsSinceEpoch(*targetDateMs).date();
  const QDate today = now.date();
  // November 2024 to February 2025 is 12 + (2 - 11) = 3. A date in this month or the past gives 1,
  // so an overdue goal needs all that remains within one month.
  const int months = (target.year() - today.year()) * 12 + (target.month() - today.month());
  return months < 1 ? 1 : months;
}

std::optional<double> goalNeededPerMonth(const QDateTime& now, std::optional<qint64> targetDateMs, double current,
                                         double target) {
  const auto months = monthsUntil(targetDateMs, now);
  if (!months) return std::nullopt;
  const double remaining = target - current;
  // The month count is at least 1, so the division holds: 1000 less 400 over 3 months is 200.
  return remaining > 0 ? remaining / *months : 0.0;
}

GoalPace goalPace(const QDateTime& now, std::optional<qint64> targetDateMs, double perMonth, double current,
                  double target) {
  if (target > 0 && current >= target) return GoalPace::reached;
  const auto needed = goalNeededPerMonth(now, targetDateMs, current, target);
  if (!needed) return GoalPace::noDate;
  // At a pace of 100, a need of 100.004 is still on track and 100.01 is behind.
  return *needed <= perMonth + kPaceTolerance ? GoalPace::onTrack : GoalPace::behind;
}

std::optional<QDate> projectedFinish(const QDateTime& now, double perMonth, double current, double target) {
  const double remaining = target - current;
  if (remaining <= 0) return firstOfMonthAfter(now.date(), 0);
  if (perMonth <= 0) return std::nullopt;
  // A part month counts whole: 500 at 200 a month is 2.5, so 3, and from January that gives 1
  // April.
  return firstOfMonthAfter(now.date(), static_cast<int>(std::ceil(remaining / perMonth)));
}

QDate nextTransferDate(const RecurringBill& bill, const QDateTime& now) {
  const QDate today = now.date();
  if (bill.frequency == QLatin1String("daily")) return today;
  if (bill.frequency == QLatin1String("weekly")) {
    // Qt numbers Monday 1 to Sunday 7, so only Sunday changes here.
    const int todayIdx = today.dayOfWeek() % 7;  // Sunday 0 .. Saturday 6
    // C++ % keeps the sign: fold negatives and 7 into 0..6 so 0 and 7 are Sunday.
    const int wanted = bill.dayOfWeek ? static_cast<int>(((*bill.dayOfWeek % 7) + 7) % 7) : todayIdx;
    // Friday (5) to Monday (1) is -4, folded to 3 days ahead; the same weekday gives 0, today.
    return today.addDays(((wanted - todayIdx) % 7 + 7) % 7);
  }
  // The day in a month by the schedule's rule: a day the month lacks is its last.
  const auto dueIn = [&bill](int year, int month) {
    return monthlyDueDate(firstOfMonth(year, month), bill.dueDayOfMonth).date();
  };
  if (bill.frequency == QLatin1String("yearly")) {
    const int month = bill.monthOfYear ? static_cast<int>(*bill.monthOfYear) : today.month();
    const QDate candidate = dueIn(today.year(), month);
    return candidate < today ? dueIn(today.year() + 1, month) : candidate;
  }
  const QDate candidate = dueIn(today.year(), today.month());
  return candidate < today ? dueIn(today.year(), today.month() + 1) : candidate;
}

double monthlyEquivalent(double amount, const QString& frequency) {
  if (frequency == QLatin1String("daily")) return amount * 30;
  if (frequency == QLatin1String("weekly")) return amount * (52.0 / 12.0);
  if (frequency == QLatin1String("yearly")) return amount / 12;
  return amount;
}

double scheduledPerMonth(const std::vector<RecurringBill>& transfers) {
  double sum = 0;
  for (const RecurringBill& t : transfers)
    if (t.isActive == 1) sum += monthlyEquivalent(t.expectedAmount, t.frequency);
  return sum;
}

bool goalIsSagTracked(const FinanceGoal& goal) {
  return goal.goalAccountId.has_value() && *goal.goalAccountId != QLatin1String(kAllGoalAccounts);
}

std::optional<QString> linkedAccountId(const FinanceGoal& goal) {
  if (!goalIsSagTracked(goal)) return std::nullopt;
  return goal.goalAccountId;
}

double GoalsSummary::pct() const {
  if (targetTotal <= 0) return 0;
  const double p = savedTotal / targetTotal;
  return p < 0 ? 0 : (p > 1 ? 1 : p);
}

GoalsSummary GoalsSummary::of(const std::vector<GoalWithProgress>& goals, const std::map<QString, double>& paces,
                              const QDateTime& now) {
  GoalsSummary s;
  for (const GoalWithProgress& g : goals) {
    const double current = g.currentAmount;
    const double target = g.goal.targetAmount;
    const auto it = paces.find(g.goal.id);
    const double perMonth = it == paces.end() ? 0.0 : it->second;
    const GoalPace pace = goalPace(now, g.goal.targetDate, perMonth, current, target);
    if (pace == GoalPace::reached || pace == GoalPace::onTrack) ++s.onTrackCount;
    if (pace != GoalPace::noDate) ++s.pacedCount;
    // Needs are summed goal by goal, so one goal's surplus never lowers another's need, while in
    // pct() it does offset: 150 of 100 and 0 of 100 give 0.75.
    s.neededPerMonth += goalNeededPerMonth(now, g.goal.targetDate, current, target).value_or(0.0);
    s.savedTotal += current;
    s.targetTotal += target;
  }
  return s;
}

}  // namespace cw
