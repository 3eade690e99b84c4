#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/goal_progress.h"

class QVBoxLayout;

namespace cw {

// The "Savings Goals" strip of a bank account's ledger: one progress row
// per goal the account funds, each opening the goal's page. It reads
// nothing itself; the ledger hands it the account's goals.
class AccountGoalsSection : public QWidget {
  Q_OBJECT
 public:
  explicit AccountGoalsSection(std::vector<GoalWithProgress> goals, QWidget* parent = nullptr);
  void setGoals(std::vector<GoalWithProgress> goals);
  const std::vector<GoalWithProgress>& goals() const { return goals_; }

  // The percent text of a row and whether it shows as reached.
  static QString percentText(const GoalWithProgress& goal);
  static bool reached(const GoalWithProgress& goal) { return goal.pct() >= 1.0; }

 private:
  void rebuild();
  std::vector<GoalWithProgress> goals_;
  QVBoxLayout* column_;
};

}  // namespace cw
