#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// The clarification step's rules over the session: reads and in-place edits,
// no widgets.
namespace clarification {

// One account the transfer dialog offers; no id for a pending discovered one.
struct AccountOption {
  QString label;
  std::optional<QString> id;
  QString name;
  bool operator==(const AccountOption&) const = default;
};

// Stored bank accounts, then investments (" (Investment)"), then the
// session's discovered bank and investment accounts (" (pending)", no id).
// Throws on a failed database read.
std::vector<AccountOption> loadAccountOptions(AppDatabase& database, const BuilderSession& session);

// The first option whose id equals `id` (when given) or whose name equals
// `hint` (when given); none without either or without a match.
std::optional<int> findOptionIndex(const std::vector<AccountOption>& options, const std::optional<QString>& id,
                                   const std::optional<QString>& hint);

// The candidate sharing most words of 3+ characters with `name` (ties to the
// earliest, `excluded` skipped); none when nothing shares a word.
std::optional<int> inferAccountByWordMatch(const QString& name, const QStringList& candidates,
                                           std::optional<int> excluded);
std::optional<int> inferToAccount(const QString& name, const std::vector<AccountOption>& options,
                                  std::optional<int> excluded);

// The first in-range subscription or scheduled transfer of the pattern.
ParsedActionPtr actionForPattern(const BuilderSession& session, const DetectedPattern& pattern);

// "<name> - $<amount>/<cycle>".
QString patternLabel(const QString& name, double amount, const QString& cycle);
// The label of the pattern's action as it stands now; `utility` ends it in "/monthly".
std::optional<QString> labelFromAction(const ParsedAction* action, bool utility);

QStringList pendingNames(const BuilderSession& session, const QString& accountType);

// Utility <-> subscription, with the action's category set or cleared.
void toggleUtility(BuilderSession& session, DetectedPattern& pattern);

// Appends the action checked, and a new pattern with one index; returns it.
DetectedPattern& appendPattern(BuilderSession& session, ParsedActionPtr action, const QString& kind,
                               const QString& label);

// A new action as the add buttons start it.
std::shared_ptr<AddSubscriptionAction> newSubscriptionAction(bool utility);
std::shared_ptr<AddScheduledTransferAction> newTransferAction();

// The inferred to-account for an edit of a transfer that has none: the
// option to show first in the dialog (the action itself is left alone).
std::optional<int> proposedToAccount(const AddScheduledTransferAction& transfer,
                                     const std::vector<AccountOption>& options);

// The transfer a subscription of category "transfer" becomes: its fields,
// the from account (resolved id, hint match or primary bank) and an inferred
// to-account.
std::shared_ptr<AddScheduledTransferAction> transferFromSubscription(const AddSubscriptionAction& subscription,
                                                                     const BuilderSession& session,
                                                                     const std::vector<AccountOption>& options);

// Puts `replacement` in place of the pattern's first action that is `original`.
bool replacePatternAction(BuilderSession& session, const DetectedPattern& pattern, const ParsedAction* original,
                          ParsedActionPtr replacement);

// What the transfer dialog writes on Save.
struct TransferValues {
  QString name;
  double amount = 0;
  QString cycle = QStringLiteral("monthly");
  std::optional<int> day;
  std::optional<int> from;
  std::optional<int> to;
};
void writeTransfer(AddScheduledTransferAction& transfer, const TransferValues& values,
                   const std::vector<AccountOption>& options);
// "monthly", "weekly" or "annual"; anything else reads "monthly".
QString dialogFrequency(const QString& cycle);

// The detected pattern card --------------------------------------------------
struct PatternType {
  QString label;
  std::optional<quint32> argb;  // none: the theme's primary colour
};
PatternType patternType(const QString& kind);

struct TxDetail {
  QString date;
  std::optional<int> day;
  std::optional<QString> hint;
  bool operator==(const TxDetail&) const = default;
};

std::optional<QString> actionDateText(const ParsedAction& action);
std::optional<QString> actionHintText(const ParsedAction& action);
int effectiveBillingDay(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions);
// "Detected by AI  ·  Due 3rd of month" or "<n> matching transactions  ·  Due …".
QString patternInfoLine(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions);
// One line per in-range index, by date; unreadable dates after, in index order.
std::vector<TxDetail> patternDetails(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions);

}  // namespace clarification
}  // namespace cw
