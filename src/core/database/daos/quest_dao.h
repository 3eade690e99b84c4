#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/quest_state_table.h"

namespace cw {

class AppDatabase;

// Done and total over the visible quests.
struct QuestProgress {
  int completed = 0;
  int total = 0;

  double fraction() const { return total == 0 ? 0.0 : dao::clampTo(double(completed) / total, 0.0, 1.0); }
  // Never below 0.05, so a ring or bar always shows a sliver.
  double displayFraction() const { return total == 0 ? 0.05 : dao::clampTo(fraction(), 0.05, 1.0); }
  bool operator==(const QuestProgress&) const = default;
};

// The fixed quest catalogue and its flags. Single-row updates match by quest
// id whatever the hidden state; an unknown id changes nothing.
class QuestDao {
 public:
  explicit QuestDao(AppDatabase& db) : db_(db) {}

  // Insert-or-ignore on the quest id: safe to run again.
  void seedBaseQuests();
  void seedTrackQuests();

  void setComplete(const QString& questId);
  void setVisible(const QString& questId);
  void setQuestVisible(const QString& questId, bool visible);
  void setWeeklyVisible(bool visible);
  void setTrackVisible(const QString& track, bool visible);
  // Reopens the visible-or-not, non-hidden weekly quests for a new week.
  void resetWeeklyQuests(qint64 weekNumber);

  std::vector<QuestStateData> getAllTrackQuests();
  std::vector<QuestStateData> visibleQuests();
  QuestProgress progress();
  [[nodiscard]] Subscription watchVisibleQuests(dao::OnData<std::vector<QuestStateData>> onData,
                                                std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchProgress(dao::OnData<QuestProgress> onData,
                                           std::function<void(const std::exception&)> onError = {});

 private:
  void setColumn(const QString& where, const SqlParams& params, const QString& column, const SqlValue& value);

  AppDatabase& db_;
};

}  // namespace cw
