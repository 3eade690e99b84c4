#pragma once

#include <QDateTime>

namespace cw::test {

// A local date-time (the tests run in America/New_York).
inline QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
inline qint64 localMs(int y, int m, int d, int h = 0, int min = 0) {
  return local(y, m, d, h, min).toMSecsSinceEpoch();
}

inline constexpr qint64 kHourMs = 60LL * 60 * 1000;
inline constexpr qint64 kDayMs = 24 * kHourMs;

}  // namespace cw::test
