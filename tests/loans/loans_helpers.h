#pragma once

#include <QDateTime>

namespace cw::test {

// A local wall-clock time (the tests run in New York time).
inline QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace cw::test
