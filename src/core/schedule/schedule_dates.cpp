#include "core/schedule/schedule_dates.h"

#include <algorithm>
#include <ctime>

#include "core/clock.h"

namespace cw {

QDate firstOfMonth(int year, int month) {
  const int zeroBased = month - 1;
  const int yearShift = zeroBased >= 0 ? zeroBased / 12 : -((-zeroBased + 11) / 12);
  return QDate(year + yearShift, zeroBased - yearShift * 12 + 1, 1);
}

int daysInMonth(int year, int month) { return firstOfMonth(year, month).daysInMonth(); }

QDateTime clampedDay(int year, int month, int day) {
  const QDate first = firstOfMonth(year, month);
  const int d = std::clamp(day, 1, first.daysInMonth());
  return localMidnight(first.addDays(d - 1));
}

QDateTime monthlyDueDate(const QDate& inMonth, qint64 storedDay) {
  return clampedDay(inMonth.year(), inMonth.month(), static_cast<int>(std::clamp<qint64>(storedDay, 1, 31)));
}

QList<QDateTime> weekdaysInMonth(int year, int month, int weekday) {
  QList<QDateTime> out;
  if (weekday < 1 || weekday > 7) return out;
  const QDate first = firstOfMonth(year, month);
  for (int i = 0; i < first.daysInMonth(); ++i) {
    const QDate d = first.addDays(i);
    if (d.dayOfWeek() == weekday) out.append(localMidnight(d));
  }
  return out;
}

QList<QDateTime> transferDatesInMonth(std::optional<int> weekday, int dayOfMonth, const QString& frequency, int month,
                                      std::optional<int> monthOfYear, int year) {
  if (frequency == u"weekly") {
    if (!weekday) return {};
    return weekdaysInMonth(year, month, *weekday == 0 ? 7 : *weekday);
  }
  if (frequency == u"yearly") {
    if (!monthOfYear || *monthOfYear != month) return {};
    return {clampedDay(year, month, dayOfMonth)};
  }
  if (frequency == u"daily") return {};
  return {clampedDay(year, month, dayOfMonth)};
}

std::chrono::milliseconds transferMatchWindow(const QString& frequency) {
  using namespace std::chrono;
  return frequency == u"weekly" ? duration_cast<milliseconds>(days(3)) : duration_cast<milliseconds>(days(7));
}

std::optional<QDateTime> nearestOccurrence(const QList<QDateTime>& dates, const QDateTime& target,
                                           std::chrono::milliseconds window) {
  std::optional<QDateTime> best;
  qint64 bestDistance = 0;
  const qint64 t = target.toMSecsSinceEpoch();
  for (const QDateTime& d : dates) {
    const qint64 distance = std::abs(t - d.toMSecsSinceEpoch());
    if (distance > window.count()) continue;
    if (!best || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

QDateTime dayStart(const QDateTime& d) { return localMidnight(d.toLocalTime().date()); }

QDateTime localMidnight(const QDate& date) { return date.startOfDay(Qt::LocalTime); }

QDateTime localDateTime(const QDate& date, const QTime& time) {
  QDateTime dt(date, time);
  if (dt.isValid()) return dt;
  // In a gap: read the wall-clock time with the offset in force before it.
  const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
  return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(localMidnight(date).offsetFromUtc()) * 1000);
}

QDate calendarMonthsAhead(const QDate& from, int months) { return from.addMonths(months); }

QDateTime calendarMonthsAhead(const QDateTime& from, int months) { return from.addMonths(months); }

bool& localDateThroughQt() {
  static bool throughQt = false;
  return throughQt;
}

QDate localDate(qint64 ms) {
#ifndef Q_OS_WIN
  // Qt's local time is the C library's localtime_r after a tzset, and where
  // TZ is unset glibc's tzset reads the zone file's status each time: about
  // 2 us a date, most of a read that dates thousands of rows. The C
  // library's conversion alone answers the same date for the zone the last
  // tzset read (every local time Qt works out makes one). Before 1970 Qt
  // has rules of its own.
  if (ms >= 0 && !localDateThroughQt()) {
    const time_t seconds = time_t(ms / 1000);
    tm local{};
    if (localtime_r(&seconds, &local)) return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
#endif
  return QDateTime::fromMSecsSinceEpoch(ms).date();
}

qint64 endOfLocalDay(qint64 ms) {
#ifndef Q_OS_WIN
  // As localDate: the C library's conversion alone, for the zone the last
  // tzset read (Qt's own costs a look at the zone file's status each time).
  if (ms >= 0 && !localDateThroughQt()) {
    const time_t now = time_t(ms / 1000);
    tm today{};
    if (localtime_r(&now, &today)) {
      const auto sameDay = [&today](time_t s) {
        tm t{};
        return localtime_r(&s, &t) && t.tm_year == today.tm_year && t.tm_yday == today.tm_yday;
      };
      // The first second of the next day: midnight, if the offset holds
      // until then; else found between now and two days on (offsets move
      // by less).
      time_t next = now - (today.tm_hour * 3600 + today.tm_min * 60 + today.tm_sec) + 86'400;
      if (!sameDay(next - 1) || sameDay(next)) {
        time_t lo = now;
        next = now + 2 * 86'400;
        while (next - lo > 1) {
          const time_t mid = lo + (next - lo) / 2;
          (sameDay(mid) ? lo : next) = mid;
        }
      }
      return qint64(next) * 1000 - 1;
    }
  }
#endif
  // A day the zone skips whole has no start: the day after it starts next.
  const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
  QDateTime next = localMidnight(day.addDays(1));
  if (!next.isValid()) next = localMidnight(day.addDays(2));
  return next.toMSecsSinceEpoch() - 1;
}

QDate localToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

}  // namespace cw
