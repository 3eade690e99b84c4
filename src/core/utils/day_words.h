#pragma once

#include <QString>

namespace cw {

// "Mon" to "Sun" for a day of the week numbered as QDate does (1 = Monday);
// empty outside 1..7.
QString weekdayAbbrev(int dayOfWeek);

// When something falls due, counted in calendar days from today: "today"
// (0 or earlier), "tomorrow", else "in N days".
QString dueDayPhrase(qint64 days);

}  // namespace cw
