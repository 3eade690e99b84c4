/*
 * Reduces instants, dates and merchant names to the exact values that rows are matched by; the
 * overloads taking milliseconds convert to a local date first.
 */
#include "core/database/row_keys.h"

#include <QDateTime>

#include "core/schedule/schedule_dates.h"

namespace cw {

qint64 dayKey(const QDate& day) { return day.startOfDay().toMSecsSinceEpoch(); }

qint64 dayKey(qint64 ms) { return dayKey(localDate(ms)); }

qint64 nextDayKey(qint64 ms) { return dayKey(localDate(ms).addDays(1)); }

qint64 billingMonthKey(const QDate& anyDayOfMonth) {
  return dayKey(QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1));
}

qint64 billingMonthKey(qint64 ms) { return billingMonthKey(localDate(ms)); }

// "Joe's Café 24" becomes "joescaf24": accented letters are dropped, not turned into plain ones.
QString dismissalKey(const QString& merchant) {
  const QString lower = merchant.toLower();
  QString key;
  key.reserve(lower.size());
  for (QChar c : lower) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) key += c;
  }
  return key;
}

}  // namespace cw
