#pragma once

#include <QAbstractButton>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/quest_dao.h"
#include "features/quests/ui/quest_list_sheet.h"
#include "shared/widgets/accessible_parts.h"

namespace cw {

class AppDatabase;
class ModalOverlay;

// The small progress ring of the dashboard's top bar: done over shown
// quests, or a check once all are done. It takes no space before the first
// count or while no quest is shown. A tap opens the quest list sheet.
class QuestRingOverlay : public QAbstractButton, public SpokenWidget {
  Q_OBJECT
 public:
  // "Quests, 3 of 29 done": the ring's count read with what it counts.
  QString spokenName() const override;
  QAccessible::Role spokenRole() const override { return QAccessible::Button; }
  bool spokenPressable() const override { return true; }
  void spokenPress() override { click(); }
  static constexpr int kSide = 40;

  explicit QuestRingOverlay(AppDatabase& db, QuestTargets targets = QuestTargets::standard(),
                            QWidget* parent = nullptr);

  const std::optional<QuestProgress>& progress() const { return progress_; }
  bool allDone() const { return progress_ && progress_->total >= 1 && progress_->completed >= progress_->total; }
  // Green once past the sliver every ring shows, else grey.
  QColor ringColor() const;
  // The text in the ring ("3/29").
  QString countText() const;

  ModalOverlay* openSheet();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void show(const QuestProgress& p);

  AppDatabase& db_;
  QuestTargets targets_;
  std::optional<QuestProgress> progress_;
  Subscription sub_;
};

}  // namespace cw
