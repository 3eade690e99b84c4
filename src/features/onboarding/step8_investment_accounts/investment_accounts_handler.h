#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "shared/models/inv_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The investment accounts step's reads and writes. Each write of a draft
// that has a current value also records it as a snapshot dated now.
// Errors propagate.
class InvestmentAccountsHandler {
 public:
  static bool isStepAlreadyCompleted(AppDatabase& db);
  // Visible accounts, most recently changed first, each with its latest value.
  static std::vector<InvDraft> loadOnboardingAccounts(AppDatabase& db);
  static std::vector<FinancialInstitution> loadBrokers(AppDatabase& db);
  static QString presaveAccount(AppDatabase& db, const InvDraft& draft);
  static void updatePresavedAccount(AppDatabase& db, const InvDraft& draft);
  static void archivePresavedAccount(AppDatabase& db, const QString& accountId);
  // Writes every draft in order (inserted without an id, else updated),
  // each with its snapshot, then marks the step done.
  static void saveAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<InvDraft>& drafts);
};

}  // namespace cw
