#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/financial_institutions_table.h"

namespace cw {

class AppDatabase;
class InstitutionsDao;

// The picker's "Other" choice (never stored) and the preset local bank; both
// take a typed institution name.
inline constexpr char kOtherInstitutionChoice[] = "__other__";
inline constexpr char kLocalBankInstitutionId[] = "inst-local-bank";
inline constexpr char kTypedInstitutionColor[] = "#607D8B";

bool isStandardAccountType(const QString& type);
bool needsTypedInstitutionName(const std::optional<QString>& selection);

// A stored type none of the four standard ones opens as "other" with the
// text in the custom type field.
struct OpenedAccountType {
  QString type;
  QString customText;
};
OpenedAccountType openedAccountType(const std::optional<QString>& stored);
// "other" with a non-blank custom text stores that text.
QString resolveAccountType(const QString& selected, const QString& customText);

std::optional<QString> validateLastFour(const QString& text);
// Kept only when exactly four characters.
std::optional<QString> keptLastFour(const QString& text);

// The savings-for-goals switch needs another active account and a type that
// can hold savings.
bool showGoalAccountSwitch(const QString& type, int activeAccountCount, bool editing);

// The first institution whose lower-cased name equals the name, contains it
// or is contained in it.
std::optional<QString> matchInstitutionByName(const std::vector<FinancialInstitution>& all, const QString& name);

// The institution a save links: the selected one, or for the two typed-name
// choices the typed institution (found or created); a blank name keeps the
// local bank. `created` is set when a typed name was resolved.
std::optional<QString> resolveInstitutionForSave(InstitutionsDao& dao, const std::optional<QString>& selection,
                                                 const QString& customName, bool* resolvedTyped = nullptr);

// Everything the configure mode hands back.
struct BankAccountFormValues {
  QString name;
  QString accountType;
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  std::optional<double> apy;
  std::optional<double> balance;
  std::optional<QString> lastFour;
  QString accountTier;
  std::optional<int> statementDay;
  std::optional<QString> notes;
  bool includeInTab = true;
  bool isGoalAccount = false;
  bool operator==(const BankAccountFormValues&) const = default;
};

// A new account's starting balance is its balance at the start of the day
// it is added (local midnight), as onboarding stamps it: entries dated that
// day (dates are whole days) count after it, on its page and in the TAB alike.
qint64 startingSnapshotTime(qint64 nowMs);

// Inserts the account and its starting balance as the first snapshot in
// one transaction, so a failure leaves neither. Returns the new id.
QString addBankAccountWithSnapshot(AppDatabase& db, const NewBankAccount& account, double startingBalance,
                                   qint64 snapshotMs);

}  // namespace cw
