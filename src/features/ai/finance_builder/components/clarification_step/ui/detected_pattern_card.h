#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class CardFrame;
class ChipButton;
class IconView;
class SwipeRemoveRow;

// One detected pattern: its type, label, how many transactions back it and
// its due day; expands to the dates behind it. Removal (button or swipe,
// both confirmed), Edit and the "Utility" chip only call back.
class DetectedPatternCard : public QWidget {
  Q_OBJECT
 public:
  struct Inputs {
    DetectedPattern pattern;
    std::vector<ParsedActionPtr> actions;
    std::function<void()> onRemove;
    std::function<void()> onEdit;           // none: no Edit button
    std::function<void()> onToggleUtility;  // none: no "Utility" chip
  };

  explicit DetectedPatternCard(Inputs inputs, QWidget* parent = nullptr);

  // New inputs for the same card: the expanded state stays.
  void setInputs(Inputs inputs);
  const DetectedPattern& pattern() const { return inputs_.pattern; }

  bool isExpanded() const { return expanded_; }
  void toggleExpanded();
  QString infoLine() const;
  QString typeLabel() const;
  // The expanded lines as shown: "Jan 3, 2025 (day 3) Checking".
  QStringList detailTexts() const;
  QToolButton* editButton() const { return edit_; }
  QToolButton* removeButton() const { return remove_; }
  ChipButton* utilityChip() const { return chip_; }
  SwipeRemoveRow* swipeRow() const { return swipe_; }

 private:
  void refresh();
  void confirmRemoval(std::function<void(bool)> answer);

  Inputs inputs_;
  bool expanded_ = false;
  SwipeRemoveRow* swipe_ = nullptr;
  CardFrame* card_ = nullptr;
  IconView* icon_ = nullptr;
  QLabel* type_ = nullptr;
  QLabel* label_ = nullptr;
  QLabel* info_ = nullptr;
  IconView* arrow_ = nullptr;
  QToolButton* edit_ = nullptr;
  QToolButton* remove_ = nullptr;
  QWidget* chipRow_ = nullptr;
  ChipButton* chip_ = nullptr;
  QWidget* details_ = nullptr;
  QVBoxLayout* detailsColumn_ = nullptr;
};

}  // namespace cw
