#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// Merged actions against what the database already holds: card charges,
// expenses, money received and card payments that look like stored rows.
// Reads only.
namespace db_duplicate_check {

// 3 days around the dated actions, and the 2 days a stored row may lie off.
inline constexpr qint64 kWindowPaddingMs = 259'200'000;
inline constexpr qint64 kDateToleranceMs = 172'800'000;

// The stored times read: both bounds inclusive.
struct Window {
  qint64 fromMs = 0;
  qint64 toMs = 0;
  bool operator==(const Window&) const = default;
};

// From 3 days before the earliest to 3 days after the latest parseable date
// of every dated kind (transactions, payments, 401(k) periods, snapshots);
// none when no action has one.
std::optional<Window> window(const std::vector<ParsedActionPtr>& actions);

// What the comparison needs of a stored expense, charge, money received or
// card payment.
struct StoredMoneyRow {
  QString id;
  QString owner;  // the bank account (expenses, money received) or card id; empty when none
  QString name;   // merchant or source; empty for card payments
  double amount = 0;
  qint64 atMs = 0;
};

// The visible accounts and cards, and the visible rows inside a window, each
// table read once, in the database's natural order.
struct StoredRows {
  std::vector<BankAccountWithSnapshot> bankAccounts;
  std::vector<CreditCard> cards;
  std::vector<StoredMoneyRow> expenses;
  std::vector<StoredMoneyRow> charges;
  std::vector<StoredMoneyRow> moneyReceived;
  std::vector<StoredMoneyRow> payments;

  static StoredRows load(AppDatabase& db, const Window& window);
};

// What became of the records an action's document row was imported as
// before (ImportedRowsDao); none for a row never imported.
struct RowImport {
  QSet<QString> recordIds;
  bool anyVisible = false;  // one of them is still shown
};
using RowImportsByKey = QHash<QString, RowImport>;          // by the row's key
using RowImports = std::vector<std::optional<RowImport>>;  // by action position
// The imports of the actions' rows. Throws on a failed read.
RowImportsByKey loadRowImports(AppDatabase& db, const std::vector<ParsedActionPtr>& actions);
// Of each action, by its row's key.
RowImports rowImportsOf(const std::vector<ParsedActionPtr>& actions, const RowImportsByKey& imports);

// What the candidate of a row imported before says when its records no
// longer look as the row reads: changed, or all of them removed.
inline constexpr char kChangedByYou[] = "Changed by you since it was imported";
inline constexpr char kRemovedByYou[] = "Removed by you since it was imported";

// One candidate per action of the four compared kinds that resembles a
// stored row of its card or account (the one it is matched to, else the one
// its hint names), in action order, unresolved. A stored row stands for one
// action at most: the nearest in time first. A row imported before is
// compared with its own records only, which stand for no other action, and
// is a candidate whatever became of them.
std::vector<DbDuplicateCandidate> findCandidates(const std::vector<ParsedActionPtr>& actions, const StoredRows& stored,
                                                 const RowImports& imports = {});
// The window, the reads and the comparison; the actions' imports are read
// unless given. Throws on a database failure.
std::vector<DbDuplicateCandidate> runCheck(AppDatabase& db, const std::vector<ParsedActionPtr>& actions,
                                           const RowImportsByKey* imports = nullptr);

// What the comparison needs of a stored subscription.
struct StoredSubscription {
  QString name;
  std::optional<QString> cardId;
  // What a listing says of it.
  std::optional<QString> cardName;
  std::optional<int> billingDay;
};
// The visible active subscriptions. Throws on a database failure.
std::vector<StoredSubscription> loadActiveSubscriptions(AppDatabase& db);
// A subscription action the stored one already stands for: the names match
// (_merchantsMatch) and the action's matched card agrees with the stored
// card (duplicate_detection::_cardsAgree).
bool _matchesStoredSubscription(const AddSubscriptionAction& action, const StoredSubscription& stored);

// The first account (card) whose lower-cased name equals, contains or is
// contained in the lower-cased hint; null for a missing or empty hint.
const BankAccountWithSnapshot* _resolveAccount(const std::optional<QString>& hint,
                                               const std::vector<BankAccountWithSnapshot>& accounts);
const CreditCard* _resolveCard(const std::optional<QString>& hint, const std::vector<CreditCard>& cards);
// Only a-z and 0-9 after lower-casing; never for an empty result; equal,
// containment either way, or the same first eight when both have eight.
bool _merchantsMatch(const QString& actionText, const QString& storedText);
// The action's date (local) lies within 2 days of the stored time.
bool _datesMatch(const QString& actionDate, qint64 storedMs);

}  // namespace db_duplicate_check

}  // namespace cw
