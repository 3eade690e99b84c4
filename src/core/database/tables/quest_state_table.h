/*
 * Declares the quest_state table, keeping progress, visibility and track position for each quest.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Keyed by the quest's fixed id; last_modified defaults to 0 so seeds may omit it.
#define CW_COLUMNS_QuestState(C)                         \
  C(questId, quest_id, Text, Req)                        \
  C(completed, completed, Integer, Def("0"))             \
  C(completedAt, completed_at, Integer, Null)            \
  C(isRepeatable, is_repeatable, Integer, Def("0"))      \
  C(questType, quest_type, Text, Null)                   \
  C(isVisible, is_visible, Integer, Def("1"))            \
  C(weekNumber, week_number, Integer, Null)              \
  C(questTrack, quest_track, Text, Null)                 \
  C(trackOrder, track_order, Integer, Null)              \
  C(isTrackVisible, is_track_visible, Integer, Def("1")) \
  C(lastModified, last_modified, Integer, Def("0"))      \
  C(isHidden, is_hidden, Integer, Def("0"))              \
  C(hiddenAt, hidden_at, Integer, Null)

// The list has no id column, so shared SQL that names id does not fit this table. is_visible and
// is_track_visible fall back to 1 and is_hidden to 0: three separate flags with opposite senses,
// so changing one leaves the others as they were.
CW_DECLARE_TABLE(QuestState, QuestStateData, quest_state, CW_COLUMNS_QuestState)

}  // namespace cw
