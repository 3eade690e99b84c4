#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step9_saving_goals/goal_draft.h"

namespace cw {

std::optional<QString> validateGoalName(const QString& text);
std::optional<QString> validateGoalAmount(const QString& text);

// Whole dollars, halves away from zero, no separators: 1234.56 gives "1235".
QString goalWholeDollars(double amount);
// "$500 target · by 3/7/2027 · Savings": the date and the account name
// only when set and found.
QString goalDraftSubtitle(const GoalDraft& draft, const std::vector<BankAccountWithSnapshot>& accounts);

}  // namespace cw
