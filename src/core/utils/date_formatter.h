#pragma once

#include <QDateTime>
#include <optional>
#include <QString>
#include <array>

// Fixed English date texts. Epoch-millisecond arguments are read in local
// time; date-time arguments by their local calendar fields.
namespace cw {

inline constexpr std::array<const char*, 12> kShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr std::array<const char*, 12> kLongMonthNames = {"January",   "February", "March",    "April",
                                                                "May",       "June",     "July",     "August",
                                                                "September", "October",  "November", "December"};
// Monday first.
inline constexpr std::array<const char*, 7> kLongWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                                 "Friday", "Saturday", "Sunday"};

QString formatDate(qint64 epochMs);       // "Jan 5, 2025"
QString formatShortDate(qint64 epochMs);  // "1/5"
// "January" to "December"; empty outside 1 to 12.
QString englishMonthName(int month);
QString formatMonthYear(qint64 epochMs);  // "Jan 2025"
QString formatTime(qint64 epochMs);       // "9:05 AM"

QString formatDayMonth(const QDateTime& d);       // "Jan 5"
QString formatDateKey(const QDateTime& d);        // "2025-01-05"
QString formatMonthLong(const QDateTime& d);      // "January"
QString formatMonthShort(const QDateTime& d);     // "Jan"
QString formatMonthYearLong(const QDateTime& d);  // "January 2025"
QString formatWeekdayLong(const QDateTime& d);    // "Sunday, January 5"

// "Today", "Yesterday" (by calendar day) or the formatDayMonth form.
QString dayChipLabel(const QDateTime& d);
bool isToday(const QDateTime& d);
// The moment every form stamps a row dated today with: the time the form
// holds when that is today's (the time entered), else now. None for
// another day.
std::optional<QDateTime> todayStamp(const QDate& day, const QDateTime& current);
// The picked day stamped so: today as todayStamp, another day at 12:00.
QDateTime dateWithDefaultTime(const QDateTime& picked, const QDateTime& current);

}  // namespace cw
