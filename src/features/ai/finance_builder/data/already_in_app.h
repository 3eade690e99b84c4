#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// The recurring items and paycheck presets of a session that the database
// already holds: running the builder again over the same documents must not
// write them a second time. Reads only.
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

// What a save would write for a checked subscription or scheduled transfer,
// when it is a bill or a planned transfer (the save's routing by category);
// none for a subscription.
std::optional<StoredRecurring> recurringWritten(const ParsedAction& action);

// The same payee (the names match as subscriptions do), an amount within a
// cent, the same day, and accounts that do not disagree.
bool sameRecurring(const StoredRecurring& incoming, const StoredRecurring& stored);
// The same payer or preset name, typical net within a cent, the same frequency.
bool samePreset(const PaycheckCandidate& candidate, const StoredPreset& stored);

struct Found {
  std::set<int> actionIndices;      // positions in the actions passed, of the checked ones
  std::set<int> storedIndices;      // of every action the database holds, checked or not
  std::set<QString> candidateIds;   // paycheck candidates
  QStringList lines;                // "Gridline Internet  $59.99/monthly · due 5th", in order
  bool empty() const { return actionIndices.empty() && candidateIds.empty(); }
};

// Over the actions (matched to their accounts and cards first; the checked
// ones are listed) and the paycheck candidates a preset would be made of.
// Throws on a failed read.
Found find(AppDatabase& db, const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& checked,
           const std::vector<PaycheckCandidate>& candidates);

}  // namespace already_in_app

}  // namespace cw
