#pragma once

#include <functional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step9_saving_goals/goal_draft.h"
#include "features/onboarding/ui/shared/data_entry_step.h"

namespace cw {

// One listed goal: its number, name and target line, with edit and remove.
class GoalTile : public OnboardingDraftTile {
  Q_OBJECT
 public:
  GoalTile(const GoalDraft& draft, int number, const std::vector<BankAccountWithSnapshot>& accounts,
           std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent = nullptr);
};

}  // namespace cw
