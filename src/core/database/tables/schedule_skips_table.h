/*
 * Declares the schedule_skips table, marking single occurrences of a scheduled source.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// kind, source_id and occurrence_date are all Req, so a skip names one dated occurrence and cannot
// stand for a whole schedule.
#define CW_COLUMNS_ScheduleSkips(C)                \
  C(id, id, Text, Req)                             \
  C(kind, kind, Text, Req)                         \
  C(sourceId, source_id, Text, Req)                \
  C(occurrenceDate, occurrence_date, Integer, Req) \
  C(createdAt, created_at, Integer, Req)           \
  C(lastModified, last_modified, Integer, Req)     \
  C(isHidden, is_hidden, Integer, Def("0"))        \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(ScheduleSkips, ScheduleSkip, schedule_skips, CW_COLUMNS_ScheduleSkips)

}  // namespace cw
