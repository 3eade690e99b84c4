#pragma once

#include <QString>

namespace cw {

// "1st", "2nd", "3rd", "4th" … with "th" after 11, 12 and 13.
QString ordinalDay(int day);

}  // namespace cw
