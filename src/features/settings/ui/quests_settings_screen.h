#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "core/database/tables/quest_state_table.h"

class QStackedLayout;
class QVBoxLayout;

namespace cw {

// Track quests switched on and off, a whole track or one quest at a time.
class QuestsSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit QuestsSettingsScreen(QWidget* parent = nullptr);

  // Track ids in display order, and their titles.
  static const std::vector<std::pair<QString, QString>>& tracks();
  // The quest's label; an unknown id shows itself.
  static QString questLabel(const QString& questId);

  bool loaded() const { return loaded_; }
  const std::map<QString, std::vector<QuestStateData>>& groups() const { return groups_; }
  void setTrackVisible(const QString& track, bool visible);
  void setQuestVisible(const QString& questId, bool visible);

 private:
  void load();
  void rebuild();
  QWidget* trackCard(const QString& track, const QString& title, const std::vector<QuestStateData>& quests);

  QStackedLayout* stack_;
  QVBoxLayout* list_;
  std::map<QString, std::vector<QuestStateData>> groups_;
  bool loaded_ = false;
};

void registerQuestsSettingsScreen();

}  // namespace cw
