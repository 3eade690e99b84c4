/*
 * Declares the goal_allocations table, which links a goal to a source.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// source_id has no REFERENCES clause and is stored with source_type, so a writer must supply both
// as a matching pair.
#define CW_COLUMNS_GoalAllocations(C)          \
  C(id, id, Text, Req)                         \
  C(goalId, goal_id, Text, Req)                \
  C(sourceType, source_type, Text, Req)        \
  C(sourceId, source_id, Text, Req)            \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(GoalAllocations, GoalAllocation, goal_allocations, CW_COLUMNS_GoalAllocations)

}  // namespace cw
