#pragma once

#include <QString>
#include <optional>

namespace cw {

// One savings goal as the setup step lists it. Never changed in place: an
// edit builds a new draft. The columns the step has no field for travel
// with a loaded goal so that rewriting it keeps them; new goals take the
// defaults.
struct GoalDraft {
  QString name;
  double targetAmount = 0;
  std::optional<qint64> targetDate;
  std::optional<QString> notes;
  std::optional<QString> goalAccountId;
  std::optional<QString> id;  // the stored finance_goals row
  QString goalAccountKind = QStringLiteral("bank");
  std::optional<QString> category;
  int goalPriority = 0;
  QString completionClaimMode = QStringLiteral("lock");

  GoalDraft withId(std::optional<QString> rowId) const {
    GoalDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const GoalDraft&) const = default;
};

}  // namespace cw
