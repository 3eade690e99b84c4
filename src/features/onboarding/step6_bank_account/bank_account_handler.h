#pragma once

#include <QString>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step6_bank_account/account_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The bank account step's reads and writes. Balances are recorded as
// snapshots dated today's local midnight. Errors propagate.
class BankAccountHandler {
 public:
  // Every visible bank account, in list order, as drafts carrying their ids.
  static std::vector<AccountDraft> loadOnboardingAccounts(AppDatabase& db);
  static std::vector<FinancialInstitution> loadInstitutions(AppDatabase& db);
  // Inserts the account with its first snapshot; gives the new id.
  static QString presaveBankAccount(AppDatabase& db, const AccountDraft& draft);
  // Rewrites the account and records a further snapshot today (an earlier
  // one of the same day stays).
  static void updatePresavedBankAccount(AppDatabase& db, const AccountDraft& draft);
  static void archivePresavedBankAccount(AppDatabase& db, const QString& accountId);
  // Writes every draft in order (new ones with a snapshot, listed ones
  // without), then marks the step done. A failure is logged and rethrown;
  // the drafts written before it stay written.
  static void saveAccounts(AppDatabase& db, OnboardingProvider& provider, const std::vector<AccountDraft>& drafts);

  // Today's local midnight in epoch milliseconds, by the app clock.
  static qint64 today();
};

}  // namespace cw
