#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/goals/goals_list_provider.h"

class QLabel;

namespace cw {

class SegmentedButton;
class GoalsTableView;

enum class GoalGrouping { category, account };

// One group of the grouped view: its label, the mode label of a bank
// account's distribution (grouped by account only) and its goals.
struct GoalGroup {
  QString label;
  std::optional<QString> modeLabel;
  std::vector<GoalWithProgress> goals;
};

// The open goals grouped by category name ("No category") or account text;
// groups in the order of their first goal, goals keep their order.
std::vector<GoalGroup> groupGoals(const GoalsListProvider& provider, GoalGrouping grouping);
// The label of a bank account's distribution mode.
QString distributionModeLabel(const QString& mode);

// The open goals as tables under group titles, with the grouping switch.
class GoalsGroupedView : public QWidget {
  Q_OBJECT
 public:
  GoalsGroupedView(GoalsListProvider& provider, GoalGrouping grouping,
                   std::function<void(GoalGrouping)> onGroupingChanged, QWidget* parent = nullptr);
  SegmentedButton* groupingSwitch() const { return switch_; }
  // The title lines, in order.
  QStringList titles() const;

 private:
  SegmentedButton* switch_;
  std::vector<QLabel*> titles_;
};

}  // namespace cw
