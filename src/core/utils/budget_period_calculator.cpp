/*
 * Works out the budget period that contains a reference moment, either as epoch milliseconds or as
 * a display label. Both public methods pass the same arguments to dayWindow, so a label describes
 * the window that the numbers cover. dayWindow moves the reference to local time and picks a
 * weekly, yearly, nth-weekday or day-of-month rule. No state is kept between calls.
 */
#include "core/utils/budget_period_calculator.h"

#include <algorithm>

#include "core/schedule/schedule_dates.h"
#include "core/utils/date_formatter.h"
#include "core/utils/day_words.h"

namespace cw {
namespace {

struct DayWindow {
  QDateTime start;
  QDateTime end;
};

// Both numbers must be present; otherwise an "nth_weekday" budget falls back to the day-of-month
// rule.
bool usesNthWeekday(const QString& resetType, std::optional<int> nth, std::optional<int> weekday) {
  return resetType == u"nth_weekday" && nth && weekday;
}

// The nth day of the month on weekday w (Monday = 0); the 1st when the month
// has fewer such days.
QDateTime nthWeekdayOfMonth(const QDate& firstOfMonth, int n, int w) {
  // The double modulo wraps any integer into 0..6, negatives included: -1 becomes 6 (Sunday) and 7
  // becomes 0.
  const int wanted = ((w % 7) + 7) % 7;
  int count = 0;
  for (int i = 0; i < firstOfMonth.daysInMonth(); ++i) {
    const QDate d = firstOfMonth.addDays(i);
    if (d.dayOfWeek() - 1 == wanted && ++count == n) return localMidnight(d);
  }
  return localMidnight(firstOfMonth);
}

DayWindow dayWindow(const QString& period, const QDateTime& reference, std::optional<int> resetDay,
                    std::optional<int> resetNth, const QString& resetType, std::optional<int> resetWeekday) {
  const QDateTime ref = reference.toLocalTime();
  const QDate refDay = ref.date();
  if (period == u"weekly") {
    const int startWeekday = resetDay.value_or(0);
    // Days since the last start weekday. For a Wednesday with a Friday start (4), 3 - 1 - 4 = -2,
    // which wraps to 5, so the week began the Friday before.
    const int offset = (((refDay.dayOfWeek() - 1 - startWeekday) % 7) + 7) % 7;
    const QDate start = refDay.addDays(-offset);
    return {localMidnight(start), localMidnight(start.addDays(7))};
  }
  if (period == u"yearly") {
    return {localMidnight(QDate(refDay.year(), 1, 1)), localMidnight(QDate(refDay.year() + 1, 1, 1))};
  }
  const QDate monthStart(refDay.year(), refDay.month(), 1);
  if (usesNthWeekday(resetType, resetNth, resetWeekday)) {
    const int n = *resetNth;
    const int w = *resetWeekday;
    const QDateTime anchor = nthWeekdayOfMonth(monthStart, n, w);
    // The reference keeps its time of day, so the anchor day belongs to the new window.
    if (ref >= anchor) return {anchor, nthWeekdayOfMonth(monthStart.addMonths(1), n, w)};
    // Before this month's anchor the window runs from last month's, found by the same rule, so
    // neighbouring windows meet without a gap.
    return {nthWeekdayOfMonth(monthStart.addMonths(-1), n, w), anchor};
  }
  // Capped at 28 so that the day exists in every month, February included; a reset day of 31 acts
  // as 28.
  const int anchor = std::clamp(resetDay.value_or(1), 1, 28);
  const QDate startMonth = refDay.day() >= anchor ? monthStart : monthStart.addMonths(-1);
  const QDate start(startMonth.year(), startMonth.month(), anchor);
  return {localMidnight(start), localMidnight(start.addMonths(1))};
}

QString ordinal(int n) {
  switch (n) {
    case 1:
      return QStringLiteral("1st");
    case 2:
      return QStringLiteral("2nd");
    case 3:
      return QStringLiteral("3rd");
    case 4:
      return QStringLiteral("4th");
    case 5:
      return QStringLiteral("5th");
    default:
      return QString::number(n) + u"th";
  }
}

// Here Monday is 0, while weekdayAbbrev counts from 1, hence the shift.
QString weekdayShort(int w) { return w >= 0 && w <= 6 ? weekdayAbbrev(w + 1) : QStringLiteral("day"); }

}  // namespace

BudgetWindow BudgetPeriodCalculator::windowFor(const QString& period, const QDateTime& reference,
                                               std::optional<int> resetDay, std::optional<int> resetNth,
                                               const QString& resetType, std::optional<int> resetWeekday) {
  const DayWindow w = dayWindow(period, reference, resetDay, resetNth, resetType, resetWeekday);
  return {w.start.toMSecsSinceEpoch(), w.end.toMSecsSinceEpoch()};
}

QString BudgetPeriodCalculator::labelFor(const QString& period, const QDateTime& reference, std::optional<int> resetDay,
                                         std::optional<int> resetNth, const QString& resetType,
                                         std::optional<int> resetWeekday) {
  const DayWindow w = dayWindow(period, reference, resetDay, resetNth, resetType, resetWeekday);
  if (period == u"weekly") return u"Week of " + formatDayMonth(w.start);
  if (period == u"yearly") return u"Year " + QString::number(reference.toLocalTime().date().year());
  if (usesNthWeekday(resetType, resetNth, resetWeekday)) {
    return ordinal(*resetNth) + u' ' + weekdayShort(*resetWeekday) + u" -- " + formatMonthYearLong(reference);
  }
  if (resetDay.value_or(1) == 1) return formatMonthYearLong(reference);
  // The end is exclusive, so one day is taken off to show the last day covered: reset day 15 with
  // a reference of January 20 gives "Jan 15 - Feb 14".
  return formatDayMonth(w.start) + u" - " + formatDayMonth(w.end.addDays(-1));
}

}  // namespace cw
