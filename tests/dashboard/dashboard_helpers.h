#pragma once

#include <QDateTime>

namespace cw::test {

// Milliseconds of a local wall-clock time (the tests run in New York time).
inline qint64 ny(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

}  // namespace cw::test
