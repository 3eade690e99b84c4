#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// One section of the review step: the merged actions of one account.
struct ReviewAccountGroup {
  QString key;          // the lower-cased name part of the hints, or "other"
  QString accountName;  // the matched account's name, "Other", or the key
  QString accountType;  // "bank", "credit_card", "investment", "loan" or "other"
  std::optional<DiscoveredAccount> discoveredAccount;
  std::optional<QString> accountId;  // the stored account's id (a discovered account's matchedDbId)
  std::vector<int> snapshotIndices;
  std::vector<int> rateIndices;
  std::vector<int> transactionIndices;
  std::vector<int> recurringIndices;
  std::vector<int> lowConfidenceIndices;  // confidence below 0.7; in no other list
  std::vector<int> duplicatePairIndices;  // positions in the session's duplicate pairs

  // Snapshots, rates, transactions, recurring and low-confidence positions in
  // that order (no duplicate pairs).
  std::vector<int> allIndices() const;
  bool isEmpty() const { return allIndices().empty() && duplicatePairIndices.empty(); }
};

// One row of the completeness view after applying.
struct AccountCompleteness {
  QString accountName;
  QString kind;  // "bank", "credit_card" or "investment"
  int recordCount = 0;

  bool operator==(const AccountCompleteness&) const = default;
};

// What is stored already, for matching review groups by name.
struct StoredAccountLists {
  std::vector<BankAccountWithSnapshot> bankAccounts;
  std::vector<CreditCard> cards;
  std::vector<InvestmentAccountWithSnapshot> investments;
  std::vector<LoanWithPayments> loans;

  // The visible rows of the four kinds.
  static StoredAccountLists load(AppDatabase& db);
};

// An account hint split into its name (trimmed) and a trailing masked last
// four ("Acme Checking ••1234" -> ("Acme Checking", "1234")); plain digits
// stay in the name.
std::pair<QString, std::optional<QString>> _parseHint(const QString& hint);

// The group key of a hint: its lower-cased name part, or "other" for a
// missing, blank or name-less hint.
QString hintKey(const std::optional<QString>& hint);

// The merged actions grouped by account, matched to a discovered account
// before stored ones, sorted by account type, then name ("other" last).
std::vector<ReviewAccountGroup> buildReviewGroups(const std::vector<ParsedActionPtr>& mergedActions,
                                                  const std::vector<DiscoveredAccount>& discoveredAccounts,
                                                  const std::vector<DuplicatePair>& duplicatePairs,
                                                  const StoredAccountLists& stored);

// Sets the flags at the positions to the value, first lengthening the flags
// with true to reach each position.
void setCheckedAt(std::vector<bool>& checked, const std::vector<int>& positions, bool value);

// Each stored bank account (its visible snapshots), card (its visible
// charges) and investment account (its visible check-ins) with its number
// of records; one grouped count per kind.
std::vector<AccountCompleteness> loadCompletenessData(AppDatabase& db);

}  // namespace cw
