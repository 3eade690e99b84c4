#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/investments_dao.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/financial_institutions_table.h"
#include "core/database/tables/money_received_table.h"
#include "shared/utils/withdrawal_tax.h"

// The rules and writes of the four investment entry forms, apart from their
// widgets. Each write that spans rows runs in one transaction, so a failed
// save leaves nothing behind and a retry cannot write a row twice.
namespace cw {

class AppDatabase;

// The brokerage picker's value for a brokerage typed by name.
inline const QString kOtherBrokerage = QStringLiteral("__other__");

// ---- Account form ---------------------------------------------------------

// The preset brokers shown as chips, in their fixed order, each only when listed.
std::vector<FinancialInstitution> featuredBrokers(const std::vector<FinancialInstitution>& brokers);

struct BrokerageValue {
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  bool operator==(const BrokerageValue&) const = default;
};
// The chosen broker's id and name; "__other__" gives no id and the typed name.
BrokerageValue resolveBrokerage(const std::optional<QString>& chosen, const QString& otherText,
                                const std::vector<FinancialInstitution>& brokers);

struct StoredBrokerage {
  std::optional<QString> chosen;  // a broker id, "__other__" or none
  QString otherText;
  bool operator==(const StoredBrokerage&) const = default;
};
// The picker's value for an account's stored brokerage name: the first broker
// of that name, else "__other__" with the name as typed text.
StoredBrokerage brokerageForInstitution(const std::optional<QString>& institution,
                                        const std::vector<FinancialInstitution>& brokers);

[[nodiscard]] std::optional<QString> investmentAccountNameError(const QString& text);
[[nodiscard]] std::optional<QString> brokerageNameError(const QString& text);
// The add mode's required current value: 0 and more.
[[nodiscard]] std::optional<QString> currentValueError(const QString& text);
// A stored total of 0 (or less) shows as an empty field.
QString totalInvestedText(double total);

// Inserts the account and, for a value above 0, its first check-in dated
// `now`; both or neither. Returns the account id.
QString addInvestmentAccount(AppDatabase& db, const InvestmentAccountInput& account,
                             std::optional<double> currentValue, qint64 now);

// ---- Check-in form --------------------------------------------------------

[[nodiscard]] std::optional<QString> checkinBalanceError(const QString& text);
// Local midnight of the 1st of the date's month and of the next month.
std::pair<qint64, qint64> statementMonth(const QDateTime& date);
// The reading shown as "Last check-in": in add mode the newest; when editing,
// the newest one dated strictly before the edited one. Rows newest first.
std::optional<InvestmentSnapshot> previousCheckin(const std::vector<InvestmentSnapshot>& newestFirst,
                                                  const std::optional<InvestmentSnapshot>& edited);
bool is401kMode(const std::optional<InvestmentAccount>& account);
QString checkinTitle(bool editing, const QString& accountName);

struct CheckinSave {
  QString accountId;
  std::optional<QString> existingId;
  double balance = 0;
  qint64 date = 0;
  std::optional<QString> notes;
  bool is401k = false;
  double employee = 0;
  double employer = 0;
};
// Writes the check-in (insert or update) and, in 401(k) mode with an amount
// above 0, a new contribution row for the statement's month. Returns the
// check-in's id.
QString saveCheckin(AppDatabase& db, const CheckinSave& save);

// ---- Contribution and withdrawal forms ------------------------------------

// "Amount is required", "Enter a valid amount" and, above an available
// amount, "Exceeds available balance ($x)".
[[nodiscard]] std::optional<QString> investmentAmountError(const QString& text,
                                                           std::optional<double> available = std::nullopt);

struct ContributionSave {
  QString accountId;
  QString accountName;
  std::optional<Expense> existing;
  double amount = 0;
  qint64 date = 0;
  std::optional<QString> bankAccountId;
  bool pending = false;
  std::optional<QString> notes;
  std::optional<QString> goalId;
};
// Inserts or updates the expense row and sets its earmark; a payroll part
// keeps no bank account, no status and its own notes. Returns the row id.
QString saveContribution(AppDatabase& db, const ContributionSave& save);
QString payrollPartNote(const QString& merchant);

struct WithdrawalReminder {
  QString title;
  QString body;
};
// Only when the estimate owes something.
std::optional<WithdrawalReminder> withdrawalTaxReminder(const std::optional<WithdrawalTaxEstimate>& estimate,
                                                        double amount, const QString& accountName);

struct WithdrawalSave {
  QString accountId;
  QString accountName;
  std::optional<MoneyReceivedData> existing;
  double amount = 0;
  qint64 date = 0;
  std::optional<QString> bankAccountId;
  bool pending = false;
  std::optional<QString> notes;
  std::optional<QString> goalId;
  std::optional<WithdrawalTaxEstimate> estimate;
};
inline const QString kWithdrawalTaxType = QStringLiteral("withdrawal_tax");
// Inserts or updates the money-received row, sets its earmark and, for a new
// withdrawal whose estimate owes something, leaves the set-aside reminder.
// Returns the row id.
QString saveWithdrawal(AppDatabase& db, const WithdrawalSave& save);

// ---- Withdrawal tax card --------------------------------------------------

// "401k" and "traditional_ira" are traditional, "roth_ira" roth, "hsa" hsa;
// anything else has no estimate.
std::optional<TaxAccountKind> taxAccountKindFor(const std::optional<QString>& accountType);
// 22 gives "22", 22.5 "22.5".
QString formatTaxPct(double rate);
// A rate the card stores: a number from 0 to 70; anything else is ignored.
std::optional<double> acceptedTaxRate(const QString& text);
// The rate assumed while none is stored.
inline constexpr double kDefaultTaxRatePct = 22;

}  // namespace cw
