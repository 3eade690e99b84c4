#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// The accounts a session's merged actions talk about: bank accounts, cards,
// loans and investment accounts, pre-filled from the actions and matched by
// name with the stored accounts of the same kind.
namespace account_discovery {

// Stored names (lower case) to ids, one lookup per kind, visible rows only;
// of two stored accounts with one name the later in the list wins.
struct StoredNames {
  QHash<QString, QString> banks;
  QHash<QString, QString> cards;
  QHash<QString, QString> loans;
  QHash<QString, QString> investments;

  // Throws on a database failure.
  static StoredNames load(AppDatabase& db);
};

// The accounts in the order their names are first met in the merged actions
// (checked or not), without institution links or a primary account. A name
// is discovered once across all four kinds.
std::vector<DiscoveredAccount> discoverAccounts(const BuilderSession& session, const StoredNames& stored);

// The whole run: the reads, discovery, institution links (looked up, never
// created) and the primary account. Throws on a database failure before
// anything is returned; the caller installs the result.
std::vector<DiscoveredAccount> runDiscovery(AppDatabase& db, const BuilderSession& session);

// Marks as primary the first bank account named by an income's account hint
// (equal, containing or contained), when no account is primary yet.
void inferPrimaryFromIncomeHints(std::vector<DiscoveredAccount>& accounts, const std::vector<ParsedActionPtr>& actions);

// Subscriptions without a card hint and without an account hint get the
// primary bank account's name as account hint.
void propagatePrimaryToSubscriptions(BuilderSession& session);

// "savings", "money_market", "cd" or none, from the account's name.
std::optional<QString> _inferBankSubtype(const QString& name);
// "mortgage", "auto", "student" or none, from the loan's name (plain substrings).
std::optional<QString> _inferLoanType(const QString& name);
// The card colour of a network name ("visa", "mastercard", "amex", "discover").
std::optional<QString> cardColorForNetwork(const std::optional<QString>& network);
// The document the merged action at that position came from: the one whose
// reply holds that record, else by the running totals of the documents' own
// action lists, else the last; -1 without documents.
int _docIndexForAction(const BuilderSession& session, int actionIndex);

}  // namespace account_discovery

}  // namespace cw
