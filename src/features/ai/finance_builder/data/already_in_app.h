#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// How a session's recurring items and paycheck presets are compared with
// what the database already holds: running the builder again over the same
// documents must not write them a second time. Reads only.
namespace already_in_app {

// A stored bill or planned transfer (recurring_bills), as compared.
struct StoredRecurring {
  QString type;  // "bill" or "transfer"
  QString name;
  double amount = 0;
  int dueDay = 0;
  std::optional<QString> fromAccountId;
  std::optional<QString> toAccountId;
};
struct StoredPreset {
  QString name;
  std::optional<QString> employer;
  double typicalNet = 0;
  QString payFrequency;
};

// A stored loan payment, 401(k) contribution or balance snapshot, as
// compared: the loan or account, the day (local midnight of the date
// written), and the amounts.
struct StoredDatedAmount {
  QString id;
  QString ownerId;
  qint64 atMs = 0;
  double amount = 0;  // a snapshot's balance
  double second = 0;  // a contribution's employer match; 0 otherwise
};
// The dated records the comparison reads.
struct StoredDatedRecords {
  std::vector<StoredDatedAmount> loanPayments;
  std::vector<StoredDatedAmount> contributions;
  std::vector<StoredDatedAmount> bankSnapshots;        // bank and savings accounts
  std::vector<StoredDatedAmount> investmentSnapshots;  // investment accounts

  // The visible rows `actions` can meet: of the kinds among them, dated
  // inside their window (db_duplicate_check::window). Throws on a failed read.
  static StoredDatedRecords load(AppDatabase& db, const std::vector<ParsedActionPtr>& actions);
};

// What a save would write for a checked subscription or scheduled transfer,
// when it is a bill or a planned transfer (the save's routing by category);
// none for a subscription.
std::optional<StoredRecurring> recurringWritten(const ParsedAction& action);

// The same payee (the names match as subscriptions do), an amount within a
// cent, the same day, and accounts that do not disagree.
bool sameRecurring(const StoredRecurring& incoming, const StoredRecurring& stored);
// The same payer or preset name, typical net within a cent, the same frequency.
bool samePreset(const PaycheckCandidate& candidate, const StoredPreset& stored);

// Of each loan payment, 401(k) contribution or bank, savings or investment
// snapshot action (its loan or account resolved), by position, whether a
// stored row records it: the same owner, the same day, and amounts within a
// cent. A stored row records one action at most, the earlier taking it; a
// row imported before (`imports`, by position) is recorded by its own
// records only, which record no other action. Other kinds are never such.
std::vector<bool> datedAmountsStored(const std::vector<ParsedActionPtr>& actions, const StoredDatedRecords& stored,
                                     const db_duplicate_check::RowImports& imports);

// The visible active bills and planned transfers, and paycheck presets.
// Throw on a failed read.
std::vector<StoredRecurring> loadRecurring(AppDatabase& db);
std::vector<StoredPreset> loadPresets(AppDatabase& db);

}  // namespace already_in_app

}  // namespace cw
