#pragma once

#include <QStringList>
#include <vector>

#include "core/database/tables/quest_state_table.h"
#include "features/analytics/ui/components/quest_difficulty_badge.h"

namespace cw {

struct QuestTrackInfo;

// One track as a level card: progress, its quests in order and, once every
// quest is done, a line to share the achievement. No track is ever locked.
class QuestTrackCard : public CardFrame {
  Q_OBJECT
 public:
  QuestTrackCard(const QuestTrackInfo& track, const std::vector<QuestStateData>& rows, const ShareTrackFn& onShare,
                 QWidget* parent = nullptr);
  bool isComplete() const { return complete_; }
  QString countText() const { return countText_; }

 private:
  bool complete_ = false;
  QString countText_;
};

// The fully completed tracks, each with its share button.
class QuestTrophyCaseCard : public CardFrame {
  Q_OBJECT
 public:
  QuestTrophyCaseCard(const QStringList& completedTracks, const ShareTrackFn& onShare, QWidget* parent = nullptr);
};

}  // namespace cw
