#pragma once

#include <QWidget>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/analytics/quests_progress.h"

class QVBoxLayout;

namespace cw {

class AppDatabase;
class ShareService;

// The quest journey of the analytics screen: overall progress, the trophy
// case, the five tracks as level cards and the other quests as checklists.
// It follows the quest rows live and changes none of them.
class QuestsProgressTab : public QWidget {
  Q_OBJECT
 public:
  // `webAddress` ends every share text; `share` defaults to the program's.
  QuestsProgressTab(AppDatabase& db, QString webAddress, ShareService* share = nullptr, QWidget* parent = nullptr);
  explicit QuestsProgressTab(AppDatabase& db, QWidget* parent = nullptr);

  const QuestsProgressData& data() const { return data_; }
  void shareTrack(const QString& trackId);

 private:
  void rebuild(const std::vector<QuestStateData>& rows);

  QString webAddress_;
  ShareService* share_;
  QuestsProgressData data_;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  Subscription sub_;
};

}  // namespace cw
