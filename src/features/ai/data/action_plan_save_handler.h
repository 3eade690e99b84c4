#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/data/record_tally.h"

namespace cw {

class AppDatabase;

// Writes the flagged actions (flags[i] true saves actions[i]) by kind, in
// list order, then links each new card payment to the unpaid charges it
// covers. Returns the number of records written; an action whose required id
// is empty is skipped silently. Catches nothing and opens no transaction of
// its own: a caller that needs all-or-nothing wraps the call in one.
int saveActionPlan(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& flags, AppDatabase& db);
// The same save, counting every row it writes by kind (each reward rate of
// a card profile on its own).
RecordTally saveActionPlanRecords(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& flags,
                                  AppDatabase& db);
// What saving one action writes, by kind, without writing: nothing when an
// id it needs is empty, and no rates for a card `cardHasRates` says keeps
// some. The save writes exactly this.
RecordTally recordsWrittenFor(const ParsedAction& action,
                              const std::function<bool(const QString& cardId)>& cardHasRates);
// The records an action stands for: what saving it writes once the account,
// card or loan it names is found (a card profile's rates as for a card
// without any).
RecordTally recordsFoundIn(const ParsedAction& action);

// One proposed reward rate written for the card: a rate with a category
// name (CcRewardRateInput::categoryName) links the category of that name
// (any letter case), created when missing, as the card's own rate form links
// one; the base rate has none. Returns the new rate's id.
QString insertProposedRewardRate(AppDatabase& db, const QString& cardId, const CcRewardRateInput& rate);

// Where a subscription action is written: a planned transfer (category
// "transfer" or "rent", any case), a bill ("utility") or a subscription.
enum class SubscriptionWrittenAs { plannedTransfer, bill, subscription };
SubscriptionWrittenAs subscriptionWrittenAs(const AddSubscriptionAction& action);

// The due day written for a recurring action that names none.
inline constexpr int kEstimatedBillingDay = 15;

// An ISO-8601 date (local midnight) or date-time; the current time when unreadable.
QDateTime _parseDate(const QString& text);
// The notes, "[category:<c>]" unless c is exactly "transfer" or "rent", and
// "[bd:est]" for an estimated day, joined with " | "; none when empty.
std::optional<QString> _buildSubNotes(const std::optional<QString>& notes, const std::optional<QString>& category,
                                      bool dayEstimated);
std::optional<QString> _buildIncomeNotes(const AddIncomeAction& action);

}  // namespace cw
