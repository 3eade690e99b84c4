#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/quest_state_table.h"

namespace cw {

// One titled group of the quest list sheet.
struct QuestGroupData {
  QString title;
  std::vector<QuestStateData> quests;
};

// The sheet's groups from the rows in live-query order: base and track rows
// whatever their flags, the other kinds only while shown; empty groups are
// left out. The last track has no group of its own here.
std::vector<QuestGroupData> buildQuestGroups(const std::vector<QuestStateData>& rows);

// The rows of one track, by their order in it (a missing order counts as 99).
std::vector<QuestStateData> trackRows(const std::vector<QuestStateData>& rows, const QString& track);

// The named route an open quest leads to, when a plain route serves it.
std::optional<QString> routeForQuest(const QString& questId);

// The label a quest list shows: the track title for track quests, else the
// catalogue label, else the id itself.
QString questListLabel(const QuestStateData& row);

}  // namespace cw
