/*
 * Adds the English ordinal ending to a number.
 */
#include "shared/utils/day_ordinal.h"

#include <cstdlib>

namespace cw {

QString ordinalDay(int day) {
  const int lastTwo = std::abs(day) % 100;
  const char* suffix = "th";
  // The last two digits decide first: 111 leaves 11 and keeps "th", while 22 goes on to its last
  // digit and gets "nd".
  if (lastTwo < 11 || lastTwo > 13) {
    switch (std::abs(day) % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return QString::number(day) + QLatin1String(suffix);
}

}  // namespace cw
