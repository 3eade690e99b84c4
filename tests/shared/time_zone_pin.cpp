#include <QtGlobal>
#include <ctime>

// Date tests expect New York time with its daylight-saving changes, also when
// the executable is started outside ctest.
namespace {
const bool kTimeZonePinned = [] {
  qputenv("TZ", "America/New_York");
  tzset();
  return true;
}();
}  // namespace
