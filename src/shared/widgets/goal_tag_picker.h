#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/finance_goals_table.h"

class QComboBox;

namespace cw {

// Which open goal of an account an amount counts toward (incoming) or is
// taken from. Reads the account's goals itself and stays empty without an
// account, without goals, or when the read fails. A selection that is not
// among the goals shows as shared; the owner's value is left alone until
// the user chooses.
class GoalTagPicker : public QWidget {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(std::optional<QString>)>;
  GoalTagPicker(std::optional<QString> accountId, bool incoming, std::optional<QString> selectedGoalId,
                OnChanged onChanged, QWidget* parent = nullptr);

  void setAccountId(std::optional<QString> accountId);
  void setSelectedGoalId(std::optional<QString> goalId);
  const std::vector<FinanceGoal>& goals() const { return goals_; }
  // The drop-down, or null while nothing is shown.
  QComboBox* field() const { return field_; }
  QString hintText() const { return hint_; }

 private:
  void watch();
  void rebuild();

  std::optional<QString> accountId_;
  bool incoming_;
  std::optional<QString> selected_;
  OnChanged onChanged_;
  std::vector<FinanceGoal> goals_;
  Subscription watch_;
  QComboBox* field_ = nullptr;
  QString hint_;
};

}  // namespace cw
