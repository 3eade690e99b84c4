#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/goals/goal_form_logic.h"

class QComboBox;

namespace cw {

class DecoratedField;
class SegmentedButton;

// The goal form's account group: the account a goal saves into and how that
// account's money is shared between its goals. It shows the values it is
// given and reports choices; the form owns the values and rebuilds it.
class GoalAccountFields : public QWidget {
  Q_OBJECT
 public:
  struct Reports {
    std::function<void(const GoalAccountChoice&)> accountChosen;
    std::function<void(const QString&)> distributionChosen;
    std::function<void(int)> priorityChosen;
    std::function<void(const QString&)> claimChosen;
  };
  GoalAccountFields(std::vector<GoalAccountChoice> choices, std::optional<QString> selectedKey,
                    QString distributionMode, int priority, QString claimMode, Reports reports,
                    QWidget* parent = nullptr);

  // Shows "Pick the account this saves into" when nothing offered is chosen.
  // Without choices, the area is marked with its hint: what a failed save
  // refuses on, so the focus goes there.
  void markWithoutChoices();
  bool validate();
  QComboBox* accountField() const { return account_; }
  QComboBox* distributionField() const { return distribution_; }
  SegmentedButton* priorityField() const { return priority_; }
  QComboBox* claimField() const { return claim_; }

 private:
  std::vector<GoalAccountChoice> choices_;
  std::optional<QString> selectedKey_;
  Reports reports_;
  QComboBox* account_ = nullptr;
  DecoratedField* accountBox_ = nullptr;
  QComboBox* distribution_ = nullptr;
  SegmentedButton* priority_ = nullptr;
  QComboBox* claim_ = nullptr;
};

}  // namespace cw
