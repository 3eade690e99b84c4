/*
 * Moves savings goals between the onboarding step's drafts and the database. Loaded drafts carry
 * their row id and also the columns the step does not show, because an update sends the complete
 * input back. The final save inserts or updates each goal, flags its linked account as a goal
 * account and then completes the step.
 */
#include "features/onboarding/step9_saving_goals/saving_goals_handler.h"

#include "core/database/app_database.h"
#include "core/database/daos/savings_dao.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

// The id is left out because it is not part of the input: an update passes it separately and an
// insert returns one.
GoalInput goalInputOf(const GoalDraft& d) {
  GoalInput in;
  in.goalAccountId = d.goalAccountId;
  in.name = d.name;
  in.targetAmount = d.targetAmount;
  in.targetDate = d.targetDate;
  in.notes = d.notes;
  in.goalAccountKind = d.goalAccountKind;
  in.category = d.category;
  in.goalPriority = d.goalPriority;
  in.completionClaimMode = d.completionClaimMode;
  return in;
}

}  // namespace

std::vector<BankAccountWithSnapshot> savingGoalsLoadAccounts(AppDatabase& db) {
  return db.dao<BankAccountsDao>().accountsWithSnapshots();
}

std::vector<GoalDraft> savingGoalsLoadDrafts(AppDatabase& db) {
  std::vector<GoalDraft> drafts;
  for (const FinanceGoal& g : db.dao<SavingsDao>().getActiveGoals()) {
    GoalDraft d;
    d.name = g.name;
    d.targetAmount = g.targetAmount;
    d.targetDate = g.targetDate;
    d.notes = g.notes;
    d.goalAccountId = g.goalAccountId;
    d.id = g.id;
    // These last four have no field in the step. If they were not copied, the draft defaults, such
    // as "bank" and priority 0, would overwrite the stored values on the next save.
    d.goalAccountKind = g.goalAccountKind;
    d.category = g.category;
    d.goalPriority = int(g.goalPriority);
    d.completionClaimMode = g.completionClaimMode;
    drafts.push_back(d);
  }
  return drafts;
}

QString savingGoalsPresave(AppDatabase& db, const GoalDraft& draft) {
  return db.dao<SavingsDao>().insertGoal(goalInputOf(draft));
}

void savingGoalsUpdatePresaved(AppDatabase& db, const GoalDraft& draft) {
  // Guards the dereference below; a draft without an id belongs in savingGoalsPresave.
  if (!draft.id) throw StateError(QStringLiteral("The goal is not stored"));
  db.dao<SavingsDao>().updateGoal(*draft.id, goalInputOf(draft));
}

void savingGoalsArchivePresaved(AppDatabase& db, const QString& goalId) { db.dao<SavingsDao>().archiveGoal(goalId); }

void saveGoalsAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<GoalDraft>& goals,
                          const std::vector<BankAccountWithSnapshot>& accounts) {
  for (const GoalDraft& d : goals) {
    if (d.id) savingGoalsUpdatePresaved(db, d);
    else savingGoalsPresave(db, d);
    // A goal without a linked account is already stored at this point and only skips the flagging.
    if (!d.goalAccountId) continue;
    for (const BankAccountWithSnapshot& a : accounts)
      if (a.id == *d.goalAccountId) {
        // The flag is read from the list passed in, not from the database, so two goals sharing an
        // unflagged account both make this call.
        if (!a.isGoalAccount) db.dao<BankAccountsDao>().setGoalAccount(a.id);
        break;
      }
  }
  // Runs only after every goal was written without an exception; an empty list completes the step
  // directly.
  provider.completeSavingsGoalsStep();
}

}  // namespace cw
