#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/ui/kind_tab/kind_actions.h"

class QLabel;
class QVBoxLayout;

namespace cw {
class CardFrame;
class IconView;
}

namespace cw::schedule {

// Sources without an item this month ("Not this month") or paused
// ("Paused"): a header with the count that folds the cards open and shut,
// collapsed at first. Draws nothing without sources.
class SourceGroup : public QWidget {
  Q_OBJECT
 public:
  SourceGroup(const QString& title, QList<ScheduleSource> sources, bool paused,
              std::function<void(const ScheduleSource&)> onOpen,
              std::function<void(const ScheduleSource&, ScheduleAction)> onAction, QWidget* parent = nullptr);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QString headerText() const;
  QList<CardFrame*> cards() const { return cards_; }

 private:
  QList<ScheduleSource> sources_;
  bool expanded_ = false;
  QLabel* header_ = nullptr;
  IconView* chevron_ = nullptr;
  QList<CardFrame*> cards_;
};

}  // namespace cw::schedule
