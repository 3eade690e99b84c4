#pragma once

#include <QWidget>
#include <functional>

#include "features/settings/seed_data_service.h"
#include "shared/widgets/card_frame.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace cw {

class IconView;

// The card of one seed section: what it adds, "Add" (or a check once
// added), a running bar, and the fixed details on demand.
class SeedSectionTile : public CardFrame {
  Q_OBJECT
 public:
  SeedSectionTile(SeedSection section, std::function<void()> onAdd, QWidget* parent = nullptr);
  void setState(bool done, bool running, bool busy);
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  QPushButton* addButton() const { return add_; }
  SeedSection section() const { return section_; }
  // The fixed title of the tile ("Savings Analysis" for the savings goals).
  static QString title(SeedSection section);

 private:
  SeedSection section_;
  IconView* icon_;
  QPushButton* add_;
  QWidget* check_;
  QToolButton* expand_;
  QWidget* details_;
  QProgressBar* bar_;
  bool expanded_ = false;
};

}  // namespace cw
