/*
 * Tests for pending by local calendar day: two days ago passes, three fails.
 */
#include "shared/utils/pending_date_rule.h"

#include "core/schedule/schedule_dates.h"

namespace cw {

bool likelyPending(const QDateTime& date) { return date.toLocalTime().date().daysTo(localToday()) < 3; }

}  // namespace cw
