#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace cw::test {

// Tests that include this run in New York time, also when the executable is
// started outside ctest.
inline const bool kNewYorkTimeZone = [] {
  qputenv("TZ", "America/New_York");
  tzset();
  return true;
}();

}  // namespace cw::test
