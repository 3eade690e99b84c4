#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// Pay on two days of every month. The schedule's projected paychecks, Home's
// payday and the income prediction all place such pay by these functions, so
// they never name different dates for one paycheck.
namespace cw {

// The two days of the month; 31 stands for the month's last day. A day the
// month lacks falls on its last day (the 30th is 28 February).
struct SemiMonthlyDays {
  int first = 1;
  int second = 15;
  bool operator==(const SemiMonthlyDays&) const = default;
};

// The app-config key the income set-up writes the chosen pay schedule to.
inline const QString kIncomePayScheduleKey = QStringLiteral("income_pay_schedule");

// A pair as the income set-up stores it: "1_15", "1_16", "15_last", "15_30",
// "10_25", "5_20" (any "<a>_<b>" or "<a>_last" with 1 <= a < b <= 31).
std::optional<SemiMonthlyDays> semiMonthlyDaysOfPair(QStringView pair);

// The pair of the stored "income_pay_schedule" text when its type is
// "semi_monthly"; none for any other text.
std::optional<SemiMonthlyDays> semiMonthlyDaysOfSchedule(const QString& scheduleJson);

// The day of the month a set of dates keeps: 31 (the last day) when every one
// is its month's last day, else the latest day seen; each date must then be on
// that day, or on its month's last day when the month is shorter.
std::optional<int> keptMonthDay(const std::vector<QDate>& dates);

// The two days a history of pay dates (ascending) takes turns on: the earlier
// day and the later one, the later one followed by the next month's earlier
// day. Three dates at least, so that a month's turn has been seen.
std::optional<SemiMonthlyDays> semiMonthlyDaysOf(const std::vector<QDate>& ascending);

// The pay dates of the pair in that month, ascending (one when both days fall
// on the month's last day).
QList<QDate> semiMonthlyDatesIn(const SemiMonthlyDays& days, int year, int month);

// The first pay date of the pair after `date`.
QDate semiMonthlyDateAfter(const SemiMonthlyDays& days, const QDate& date);

// Whether `date` is one of the pair's pay dates.
bool isSemiMonthlyPayDate(const SemiMonthlyDays& days, const QDate& date);

// The pair a single pay date implies when nothing else tells it: that day and
// the day 15 on, or 15 before when it is after the 15th.
SemiMonthlyDays semiMonthlyDaysAround(const QDate& payDate);

// The pair a preset's pay is projected on: the chosen pair when every date of
// its history is on one of its days, else the pair its history shows, else
// the pair its last pay date implies. `history` (the latest paychecks) is
// ascending and ends at the last pay date.
SemiMonthlyDays semiMonthlyDaysFor(const std::optional<SemiMonthlyDays>& chosen, const std::vector<QDate>& history);

}  // namespace cw
