/*
 * Turns day numbers into short English words, checking the weekday range before the table is
 * indexed so that a bad number cannot read outside it.
 */
#include "core/utils/day_words.h"

namespace cw {

QString weekdayAbbrev(int dayOfWeek) {
  static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(names[dayOfWeek - 1]) : QString();
}

QString dueDayPhrase(qint64 days) {
  if (days <= 0) return QStringLiteral("today");
  if (days == 1) return QStringLiteral("tomorrow");
  return QStringLiteral("in %1 days").arg(days);
}

}  // namespace cw
