#pragma once

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/tables/quest_state_table.h"

namespace cw {

// One of the five quest tracks as the journey view shows it.
struct QuestTrackInfo {
  QString id;
  QString label;
  QString subtitle;
  int level = 1;
  quint32 rgb = 0;  // 0xAARRGGBB
};

// The five tracks, in journey order.
const std::vector<QuestTrackInfo>& questTracks();
std::optional<QuestTrackInfo> questTrack(const QString& trackId);

// What sharing a completed track says: its own text, or a general line for
// an unknown id; `webAddress` follows the text directly.
QString questShareText(const QString& trackId, const QString& webAddress);

// The title of a quest row in the journey view: the track title, or for
// other quests the catalogue label (the id when it has none). The AI
// spending quest reads shorter here.
QString questRowTitle(const QuestStateData& row);

// The quest rows split the way the journey view shows them.
struct QuestsProgressData {
  std::vector<QuestStateData> base;         // whatever their flags
  std::vector<QuestStateData> weekly;       // shown ones only
  std::vector<QuestStateData> conditional;  // shown ones only
  std::vector<QuestStateData> track;        // whatever their flags
  int done = 0;                             // over the shown rows
  int total = 0;
  double fraction = 0;                  // done / total, 0 without rows
  QStringList completedTracks;          // in journey order

  static QuestsProgressData from(const std::vector<QuestStateData>& rows);
};

}  // namespace cw
