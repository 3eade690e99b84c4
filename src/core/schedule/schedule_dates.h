#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// Local calendar-date helpers shared by the bills schedule, planned-transfer
// matching and the subscription date previews. Months are 1 to 12 (other
// values roll over into neighbouring years); weekdays are 1 = Monday to
// 7 = Sunday. Results are local date-times at midnight.
namespace cw {

// The 1st of that month, the month rolled into 1..12 across years.
QDate firstOfMonth(int year, int month);

// Days of that month (28 to 31).
int daysInMonth(int year, int month);

// The date with the day limited to 1..daysInMonth, at local midnight.
QDateTime clampedDay(int year, int month, int day);

// The one due-date rule of whatever falls due monthly on a stored day of the
// month (bills, monthly subscriptions, planned transfers): that day in the
// month of `inMonth`, a day the month lacks being its last day (the 31st is
// 30 April) and a day below 1 the 1st, at local midnight.
QDateTime monthlyDueDate(const QDate& inMonth, qint64 storedDay);

// Every date of the month falling on the weekday, in order; none for a
// weekday outside 1..7.
QList<QDateTime> weekdaysInMonth(int year, int month, int weekday);

// The dates in that month on which a planned transfer of the frequency falls.
// A weekly weekday of 0 means Sunday.
QList<QDateTime> transferDatesInMonth(std::optional<int> weekday, int dayOfMonth, const QString& frequency, int month,
                                      std::optional<int> monthOfYear, int year);

// How far an actual transfer may lie from its planned date.
std::chrono::milliseconds transferMatchWindow(const QString& frequency);

// The date nearest to the target within the window (inclusive); the first
// listed on ties; nullopt when none qualifies.
std::optional<QDateTime> nearestOccurrence(const QList<QDateTime>& dates, const QDateTime& target,
                                           std::chrono::milliseconds window);

// Local midnight of the same calendar day.
QDateTime dayStart(const QDateTime& d);

// Local midnight of the date (the first moment of the day where midnight
// falls into a daylight-saving gap).
QDateTime localMidnight(const QDate& date);

// The local date-time of that wall-clock time; a time that a spring-forward
// change skips moves on by the length of the gap (02:30 becomes 03:30).
QDateTime localDateTime(const QDate& date, const QTime& time);

// The one calendar-month rule for dates whole months ahead (payoff dates, goal
// finish dates): the same day `months` months on, a day the month lacks
// becoming its last day (31 May + 1 month is 30 June), at the same time of day.
QDate calendarMonthsAhead(const QDate& from, int months);
QDateTime calendarMonthsAhead(const QDateTime& from, int months);

// Today's local calendar date by the application clock.
QDate localToday();

// The local calendar date of an epoch-millisecond time: the date Qt's local
// time gives.
QDate localDate(qint64 ms);

// The last millisecond of an epoch-millisecond time's local calendar day:
// the start of the next local day Qt gives (of the day after, when the zone
// skips the next one), less one. Read as localDate reads the date.
qint64 endOfLocalDay(qint64 ms);

// Whether localDate asks Qt for each date (as it did before it read the C
// library's conversion itself): tests compare what both give.
bool& localDateThroughQt();

}  // namespace cw
