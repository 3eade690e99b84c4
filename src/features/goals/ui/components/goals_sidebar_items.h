#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/goal_progress.h"
#include "core/database/tables/savings_goal_categories_table.h"
#include "features/goals/goals_progress_feed.h"
#include "shared/utils/once_per_turn.h"

class QVBoxLayout;

namespace cw {

class SidebarItem;

// The goals block of the accounts sidebar: "Savings Analysis" with the
// overall percent (only with targets above 0), then one entry per open goal
// with its category colour and percent. The block is built when the goals
// are read (at once when the goals list beside it has read them); categories
// count as empty until their stream delivers.
class GoalsSidebarItems : public QWidget {
  Q_OBJECT
 public:
  GoalsSidebarItems(bool overviewSelected, std::optional<QString> selectedGoalId,
                    std::function<void()> onOverview, QWidget* parent = nullptr);
  ~GoalsSidebarItems() override;
  std::vector<SidebarItem*> items() const;
  void setOnOverview(std::function<void()> onOverview) { onOverview_ = std::move(onOverview); }

 private:
  void rebuild();

  bool overviewSelected_;
  std::optional<QString> selectedGoalId_;
  std::function<void()> onOverview_;
  std::map<QString, SavingsGoalCategory> categories_;
  std::vector<GoalWithProgress> goals_;
  bool haveGoals_ = false;  // the goals' first read has landed
  QVBoxLayout* column_;
  GoalsProgressFeed::Reader feed_;
  // The categories and the goals land in the same turn: one build for both.
  OncePerTurn rebuildSoon_{this, [this] { rebuild(); }};
};

}  // namespace cw
