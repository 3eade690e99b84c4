// The local calendar months a range touches, with each month's own bounds
// clipped to the range: period sums run once per month through the date
// indexes instead of converting every row's date to a local month.
#pragma once

#include <QString>
#include <vector>

namespace cw {

struct AnalyticsMonth {
  QString key;  // "YYYY-MM"
  int month = 1;
  qint64 from = 0;
  qint64 to = 0;
};

std::vector<AnalyticsMonth> analyticsMonthBounds(qint64 startMs, qint64 endMs);

}  // namespace cw
