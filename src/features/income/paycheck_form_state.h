#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/income/income_form_models.h"
#include "shared/utils/pending_date_rule.h"

namespace cw {

// Field messages of a paycheck that may not be saved yet; empty texts pass.
struct PaycheckFormErrors {
  struct Split {
    QString account, amount;
  };
  struct Contrib {
    QString account, contribution, match;
  };
  QString amount, gross, depositAccount, notes;
  std::vector<Split> splits;
  std::vector<QString> deductions;
  std::vector<Contrib> contribs;

  bool any() const;
};

// Everything the add/edit paycheck form holds, without any widget: the
// screen binds its fields to it, templates and presets fill it, and the save
// service reads it.
struct PaycheckFormState {
  QString amountText;  // take-home (net)
  QString grossText;
  QString sourceText;
  QString notesText;
  QDateTime payDate;
  QString incomeType = QStringLiteral("salary");
  std::vector<BankAccountWithSnapshot> bankAccounts;
  std::optional<QString> bankAccountId;
  PendingDateRule pendingRule{false};
  std::vector<InvestmentAccountWithSnapshot> investmentAccounts;
  bool logInvestment = false;
  std::vector<InvContribEntry> invContribs;
  std::vector<IncomeSplit> splits;
  std::vector<PayrollDeduction> deductions;
  std::vector<Category> expenseCategories;
  std::vector<IncomePrefill> sourceSuggestions;
  bool showTypePrompt = false;
  std::optional<QString> editingId;  // set while correcting a stored paycheck

  // A new paycheck dated now; the deposit account given by the caller, if any.
  static PaycheckFormState forNew(const std::optional<QString>& accountId = std::nullopt);
  static PaycheckFormState forEdit(const IncomePeriod& paycheck);

  bool isEditing() const { return editingId.has_value(); }
  // "pending" or "posted".
  QString status() const { return pendingRule.pending() ? QStringLiteral("pending") : QStringLiteral("posted"); }

  // A day other than today gets 12:00; today keeps the current time. A
  // pending flag not set by hand clears once the date is three days back.
  void setPayDay(const QDateTime& day);
  // The pending flag after the pay date moved, as above.
  void followPayDate();
  void setStatus(const QString& status) { pendingRule.setManually(status == QLatin1String("pending")); }
  // Stores the list; a new paycheck without a deposit account gets the first
  // primary account counted in the balance, else the first counted one.
  void setBankAccounts(std::vector<BankAccountWithSnapshot> accounts);
  void setExpenseCategories(const std::vector<Category>& categories);  // drops user-hidden ones
  void applySourcePrefill(const IncomePrefill& prefill);
  void chooseIncomeType(const QString& type);

  // Each split needs an account other than the deposit account and the others.
  bool canAddSplit() const { return bankAccounts.size() > splits.size() + 1; }
  void addSplit() { splits.emplace_back(); }
  void removeSplit(int index);
  void addDeduction() { deductions.emplace_back(); }
  void removeDeduction(int index);
  void setLogInvestment(bool on);
  bool canAddInvContrib() const { return invContribs.size() < investmentAccounts.size(); }
  void addInvContrib() { invContribs.emplace_back(); }
  void removeInvContrib(int index);

  // Accounts a split's menu offers: not the deposit account, not another
  // split's account (its own stays).
  std::vector<BankAccountWithSnapshot> splitAccountChoices(int index) const;
  std::vector<InvestmentAccountWithSnapshot> invAccountChoices(int index) const;
  std::optional<QString> bankAccountName(const std::optional<QString>& id) const;
  std::optional<QString> investmentAccountName(const std::optional<QString>& id) const;

  // The per-field rules, all at once.
  PaycheckFormErrors validate() const;
  // Checked after the field rules: the splits must leave part of the pay.
  std::optional<QString> splitTotalError() const;
};

// Amount as the save reads it: commas dropped, trimmed; unreadable as 0.
double amountOrZero(const QString& text);

}  // namespace cw
