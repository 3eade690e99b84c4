/*
 * Fills the shared draft tile with one goal: the name is its title, and a single line worked out
 * from the draft and the accounts goes below it.
 */
#include "features/onboarding/ui/step9_saving_goals/components/goal_tile.h"

#include "features/onboarding/step9_saving_goals/saving_goals_actions.h"

namespace cw {

GoalTile::GoalTile(const GoalDraft& draft, int number, const std::vector<BankAccountWithSnapshot>& accounts,
                   std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent)
    : OnboardingDraftTile(number, draft.name, {goalDraftSubtitle(draft, accounts)}, std::move(onEdit),
                          std::move(onRemove), parent) {
  setObjectName(QStringLiteral("goalTile"));
}

}  // namespace cw
