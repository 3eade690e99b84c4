#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step9_saving_goals/goal_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The savings goals step's reads and writes. Errors propagate except where
// a text is given back.

// Visible bank accounts in their display order.
std::vector<BankAccountWithSnapshot> savingGoalsLoadAccounts(AppDatabase& db);
// Open, visible goals by name, each with every column the step writes back.
std::vector<GoalDraft> savingGoalsLoadDrafts(AppDatabase& db);
QString savingGoalsPresave(AppDatabase& db, const GoalDraft& draft);
void savingGoalsUpdatePresaved(AppDatabase& db, const GoalDraft& draft);
void savingGoalsArchivePresaved(AppDatabase& db, const QString& goalId);

// Writes the goals in order (inserted without an id, else updated), marks
// each linked account among `accounts` that is not yet a goal account as one
// (that flag only; an account not in the list is skipped), then marks the
// step done. Writes before a failure stay.
void saveGoalsAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<GoalDraft>& goals,
                          const std::vector<BankAccountWithSnapshot>& accounts);

}  // namespace cw
