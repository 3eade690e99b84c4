#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "features/goals/goals_list_provider.h"
#include "features/goals/ui/components/goals_grouped_view.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/utils/once_per_turn.h"

class QVBoxLayout;

namespace cw {

class SegmentedButton;
class GoalsAllActivity;

// Opens the goal form for a new goal: a dialog from a window of 700, else a page.
void openAddGoal(QWidget* context);

// The goals list itself: the header (title when inline, "Categories", the
// view selector, "New goal"), then a spinner until both goal lists arrive,
// the all-activity view, the empty state, or the summary over the chosen
// view and the completed group. Below a window of 700 the tables scroll
// sideways at 820; below 600 the selector shows icons only.
//
// It also announces goal milestones: each change of its goals stores the
// highest milestone newly reached per goal and, when enabled, says it.
// One check runs at a time; a change during a check runs one more over the
// newest list, and a milestone already stored (also by an earlier check
// whose list the stream has not yet replaced) is never announced again.
class GoalsListBody : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNarrowWidth = 700;
  static constexpr int kIconsOnlyWidth = 600;
  static constexpr int kTableWidth = 820;

  explicit GoalsListBody(bool inlineBody, QWidget* parent = nullptr);
  ~GoalsListBody() override;

  GoalsListProvider* provider() const { return provider_.get(); }
  GoalGrouping grouping() const { return grouping_; }
  void setGrouping(GoalGrouping grouping);
  SegmentedButton* viewSelector() const { return selector_; }
  bool narrow() const { return narrow_; }
  bool iconsOnly() const { return iconsOnly_; }

  // One milestone check over the provider's goals as they are now.
  void checkMilestones();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void onProviderChanged();
  void rebuild();
  void runMilestones(const std::vector<GoalWithProgress>& goals);
  QWidget* buildHeader();
  QWidget* buildSummary();
  QWidget* buildEmpty();
  QWidget* sideways(QWidget* w);
  void updateWidths();

  bool inline_;
  std::unique_ptr<GoalsListProvider> provider_;
  GoalGrouping grouping_ = GoalGrouping::category;
  QVBoxLayout* column_ = nullptr;
  SegmentedButton* selector_ = nullptr;
  // The header stays across rebuilds while its labels stay (icons only or not).
  QPointer<QWidget> header_;
  bool headerIconsOnly_ = false;
  bool narrow_ = false;
  bool iconsOnly_ = false;
  QPointer<GoalsAllActivity> activity_;
  bool completedExpanded_ = false;
  bool milestoneQueued_ = false;
  // The provider's lists land one by one in the same turn: one rebuild for all.
  OncePerTurn rebuildSoon_{this, [this] { rebuild(); }};
  bool milestoneRunning_ = false;
  bool milestoneAgain_ = false;
};

}  // namespace cw
