#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "features/goals/goal_activity_logic.h"

class QComboBox;

namespace cw {

struct GoalActivityDetailInput {
  GoalActivityItem item;
  std::function<void()> onClose;
  QString goalName;
  std::optional<QString> distributionLabel;        // bank goals only
  std::function<void(const QString&)> onRemove;    // hides a savings entry; throws on failure
  std::optional<std::map<QString, QString>> goalsHere;  // goals on the same account
  std::function<void(const std::optional<QString>&)> onRetag;
};

// The heading of an entry's kind ("SAVINGS ENTRY", "TRANSFER OUT", ...).
QString goalActivityHeading(const GoalActivityItem& item);
// Where the money came from (money in) or went (money out), by the
// "source -> destination" text; "account" when it does not split in two.
QString goalCounterpartyName(const GoalActivityItem& item);

// One entry of a goal's ledger: what it is, where the money came from or
// went, which goal it counts toward (re-earmarkable among the goals of the
// account), and Edit / Remove for a savings entry. Keeps no state; the
// page rebuilds it.
class GoalActivityDetail : public QWidget {
  Q_OBJECT
 public:
  explicit GoalActivityDetail(GoalActivityDetailInput input, QWidget* parent = nullptr);
  const GoalActivityItem& item() const { return in_.item; }
  QComboBox* retagField() const { return retag_; }
  // Asks first; a failure is logged and shown, and the detail stays.
  void remove();
  void openGoalAccount();

 private:
  GoalActivityDetailInput in_;
  QComboBox* retag_ = nullptr;
};

}  // namespace cw
