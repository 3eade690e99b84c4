#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "features/bills/ui/kind_tab/kind_actions.h"

class QMenu;
class QToolButton;

namespace cw::schedule {

// A row's "More" button over its entries: a divider before Pause and
// Resume, disabled entries greyed, destructive ones in the error colour.
// Without entries a 40-pixel blank keeps the rows in line.
class KindMenu : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 40;
  KindMenu(QList<ActionEntry> entries, std::function<void(ScheduleAction)> onSelected, QWidget* parent = nullptr);
  QToolButton* button() const { return button_; }
  // Made on first use (the button's first press or this call); null
  // without entries.
  QMenu* menu() const;
  const QList<ActionEntry>& entries() const { return entries_; }

 private:
  void buildMenu();

  QList<ActionEntry> entries_;
  std::function<void(ScheduleAction)> onSelected_;
  QToolButton* button_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace cw::schedule
