#pragma once

#include <QList>
#include <QToolButton>
#include <functional>

#include "features/bills/ui/kind_tab/kind_actions.h"

class QMenu;

namespace cw::schedule {

// A row's "More" button over its entries: a divider before Pause and
// Resume, disabled entries greyed, destructive ones in the error colour.
// Without entries a 40-pixel blank keeps the rows in line. The button is
// the widget itself: a holder around it was styled for each row.
class KindMenu : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kSide = 40;
  KindMenu(QList<ActionEntry> entries, std::function<void(ScheduleAction)> onSelected, QWidget* parent = nullptr);
  // Itself, or null for the blank.
  QToolButton* button() { return entries_.isEmpty() ? nullptr : this; }
  // Made on first use (the button's first press or this call); null
  // without entries.
  QMenu* menu() const;
  const QList<ActionEntry>& entries() const { return entries_; }

 private:
  void buildMenu();
  void paintEvent(QPaintEvent* e) override;

  QList<ActionEntry> entries_;
  std::function<void(ScheduleAction)> onSelected_;
  QMenu* menu_ = nullptr;
};

}  // namespace cw::schedule
