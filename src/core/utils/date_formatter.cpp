/*
 * Turns instants and date-times into fixed English texts, and picks the time stamp for a day
 * chosen in a form. The text functions first reduce their input to local calendar or clock fields,
 * then join names from the header's tables with plain numbers, so the system language does not
 * change the wording. The day comparisons share localToday as their reference.
 */
#include "core/utils/date_formatter.h"

#include "core/clock.h"
#include "core/schedule/schedule_dates.h"

namespace cw {
namespace {

QDateTime local(qint64 epochMs) { return QDateTime::fromMSecsSinceEpoch(epochMs); }
// The date must be valid: QDate gives month 0 for an invalid one, which would index before the
// table.
QString shortMonth(const QDate& d) { return QString::fromLatin1(kShortMonthNames[d.month() - 1]); }
QString longMonth(const QDate& d) { return QString::fromLatin1(kLongMonthNames[d.month() - 1]); }

}  // namespace

QString formatDate(qint64 epochMs) {
  const QDate d = local(epochMs).date();
  return shortMonth(d) + u' ' + QString::number(d.day()) + u", " + QString::number(d.year());
}

QString formatShortDate(qint64 epochMs) {
  const QDate d = local(epochMs).date();
  return QString::number(d.month()) + u'/' + QString::number(d.day());
}

QString formatMonthYear(qint64 epochMs) {
  const QDate d = local(epochMs).date();
  return shortMonth(d) + u' ' + QString::number(d.year());
}

QString formatTime(qint64 epochMs) {
  const QTime t = local(epochMs).time();
  // Hours 0 and 12 both show as 12, and 13 shows as 1; the PM test below uses the 24-hour value.
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QString::number(hour12) + u':' + QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0')) +
         (t.hour() >= 12 ? u" PM" : u" AM");
}

QString formatDayMonth(const QDateTime& d) {
  const QDate date = d.toLocalTime().date();
  return shortMonth(date) + u' ' + QString::number(date.day());
}

QString formatDateKey(const QDateTime& d) {
  const QDate date = d.toLocalTime().date();
  // Zero padding makes the keys of four-digit years sort as text in date order.
  return QStringLiteral("%1-%2-%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QChar(u'0'))
      .arg(date.day(), 2, 10, QChar(u'0'));
}

QString formatMonthLong(const QDateTime& d) { return longMonth(d.toLocalTime().date()); }

QString formatMonthShort(const QDateTime& d) { return longMonth(d.toLocalTime().date()).left(3); }

QString formatMonthYearLong(const QDateTime& d) {
  const QDate date = d.toLocalTime().date();
  return longMonth(date) + u' ' + QString::number(date.year());
}

QString formatWeekdayLong(const QDateTime& d) {
  const QDate date = d.toLocalTime().date();
  return QString::fromLatin1(kLongWeekdayNames[date.dayOfWeek() - 1]) + u", " + longMonth(date) + u' ' +
         QString::number(date.day());
}

QString dayChipLabel(const QDateTime& d) {
  // Positive for past days. Tomorrow gives -1, so future days fall through to the plain date.
  const qint64 days = d.toLocalTime().date().daysTo(localToday());
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Yesterday");
  return formatDayMonth(d);
}

bool isToday(const QDateTime& d) { return d.toLocalTime().date() == localToday(); }

std::optional<QDateTime> todayStamp(const QDate& day, const QDateTime& current) {
  if (day != localToday()) return std::nullopt;
  // To the millisecond: a row entered just after today's bank figure must
  // not fall before it.
  if (isToday(current)) return current;
  return QDateTime::fromMSecsSinceEpoch(nowMs());
}

QDateTime dateWithDefaultTime(const QDateTime& picked, const QDateTime& current) {
  // Only the local calendar day of the picked value counts; its time of day is dropped.
  const QDate day = picked.toLocalTime().date();
  return todayStamp(day, current).value_or(localDateTime(day, QTime(12, 0)));
}

QString englishMonthName(int month) {
  return month >= 1 && month <= 12 ? QString::fromLatin1(kLongMonthNames[month - 1]) : QString();
}

}  // namespace cw
