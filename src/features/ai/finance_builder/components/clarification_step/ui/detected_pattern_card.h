#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

class QCheckBox;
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
// its due day; expands to the dates behind it. Its check box (or a swipe)
// keeps it in the import or leaves it out, in one move and without a
// question; the page removes what is left out when the user continues.
// The check box, Edit and the "Utility" chip only call back.
class DetectedPatternCard : public QWidget {
  Q_OBJECT
 public:
  struct Inputs {
    DetectedPattern pattern;
    std::vector<ParsedActionPtr> actions;
    bool selected = true;                           // kept in the import
    std::function<void(bool)> onSelectedChanged;    // the new choice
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
  QCheckBox* selectBox() const { return select_; }
  ChipButton* utilityChip() const { return chip_; }
  SwipeRemoveRow* swipeRow() const { return swipe_; }

 private:
  void refresh();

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
  QCheckBox* select_ = nullptr;
  QWidget* chipRow_ = nullptr;
  ChipButton* chip_ = nullptr;
  QWidget* details_ = nullptr;
  QVBoxLayout* detailsColumn_ = nullptr;
};

}  // namespace cw
