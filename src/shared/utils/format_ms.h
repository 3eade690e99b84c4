#pragma once

#include <QString>
#include <QtGlobal>

namespace cw {

// The local date of an epoch-millisecond time as "YYYY-MM-DD", the year as a
// plain number (no padding below 1000). Throws ArgumentError outside the
// range of a date-time (plus or minus 8,640,000,000,000,000 ms).
QString formatMs(qint64 epochMs);

}  // namespace cw
