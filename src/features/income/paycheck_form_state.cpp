/*
 * Keeps the rules of the paycheck form: how it starts, how one field affects another and which
 * input is refused. A state begins with forNew or forEdit; bank accounts and expense categories
 * arrive later through their setters, and linked fields stay in step when changes go through the
 * methods. Amounts are held as typed text and parsed again for each check. validate gives the
 * messages per field, while splitTotalError separately compares the splits with the income.
 */
#include "features/income/paycheck_form_state.h"

#include "features/income/default_deposit_account.h"

#include <algorithm>

#include "core/clock.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

QDateTime nowLocal() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

bool paycheckTextBlank(const QString& text) { return text.trimmed().isEmpty(); }

// "Enter amount"-style rules: required, then a positive number.
QString positiveAmountError(const QString& text, const QString& requiredMessage) {
  // An empty result means the text is valid. Blank text gets the caller's message; unreadable
  // text, zero and negative numbers share the other one.
  if (paycheckTextBlank(text)) return requiredMessage;
  const auto v = tryParseAmount(text);
  if (!v || *v <= 0) return QStringLiteral("Enter a valid amount");
  return {};
}

// `Erase` is the list type. An index outside the list is ignored, so the remove methods can pass
// theirs on unchecked.
template <class Erase>
void eraseAt(Erase& list, int index) {
  if (index < 0 || index >= int(list.size())) return;
  list.erase(list.begin() + index);
}

}  // namespace

// Meant for sums: it cannot tell blank or unreadable text from a typed 0, which validate does.
double amountOrZero(const QString& text) { return tryParseAmount(text).value_or(0); }

// validate adds an entry for each checked row, even a correct one, so the lists have to be
// searched for messages; a non-empty list alone is no error.
bool PaycheckFormErrors::any() const {
  if (!amount.isEmpty() || !gross.isEmpty() || !depositAccount.isEmpty() || !notes.isEmpty()) return true;
  for (const auto& s : splits)
    if (!s.account.isEmpty() || !s.amount.isEmpty()) return true;
  for (const auto& d : deductions)
    if (!d.isEmpty()) return true;
  for (const auto& c : contribs)
    if (!c.account.isEmpty() || !c.contribution.isEmpty() || !c.match.isEmpty()) return true;
  return false;
}

PaycheckFormState PaycheckFormState::forNew(const std::optional<QString>& accountId) {
  PaycheckFormState s;
  s.payDate = nowLocal();
  // A paycheck is posted unless the user says it is still pending.
  s.pendingRule = PendingDateRule(false);
  s.bankAccountId = accountId;
  return s;
}

// Splits, deductions and contributions are not loaded from the paycheck, and the checks pass over
// them while editing.
PaycheckFormState PaycheckFormState::forEdit(const IncomePeriod& paycheck) {
  PaycheckFormState s;
  s.editingId = paycheck.id;
  s.grossText = ThousandsInputFormatter::format(paycheck.gross);
  s.amountText = ThousandsInputFormatter::format(paycheck.net);
  s.sourceText = paycheck.incomeSource.value_or(QString());
  s.notesText = paycheck.notes.value_or(QString());
  s.payDate = QDateTime::fromMSecsSinceEpoch(paycheck.payDate);
  // A stored type outside the menu is mapped to one in it, so the form has a valid choice to show.
  s.incomeType = sanitizeIncomeType(paycheck.incomeType);
  s.bankAccountId = paycheck.bankAccountId;
  s.pendingRule = PendingDateRule(paycheck.status == QLatin1String("pending"));
  return s;
}

void PaycheckFormState::setPayDay(const QDateTime& day) {
  payDate = dateWithDefaultTime(day, payDate);
  // Must follow the assignment, because it reads the new payDate.
  followPayDate();
}

void PaycheckFormState::followPayDate() {
  // The date never makes a paycheck pending; a pending one dated far enough
  // back has cleared.
  if (pendingRule.pending()) pendingRule.onDateChanged(payDate);
}

void PaycheckFormState::setBankAccounts(std::vector<BankAccountWithSnapshot> accounts) {
  bankAccounts = std::move(accounts);
  // The default is for new paychecks only: an edited one without an account keeps none. A choice
  // already made survives a refreshed list, and an empty list leaves the field open for a later
  // call.
  if (isEditing() || bankAccountId || bankAccounts.empty()) return;
  bankAccountId = defaultDepositAccount(bankAccounts);
}

void PaycheckFormState::setExpenseCategories(const std::vector<Category>& categories) {
  // Clearing first lets a repeated call replace the list instead of adding to it.
  expenseCategories.clear();
  for (const Category& c : categories)
    if (!c.userHidden) expenseCategories.push_back(c);
}

void PaycheckFormState::applySourcePrefill(const IncomePrefill& prefill) {
  amountText = ThousandsInputFormatter::format(prefill.net);
  // Gross is filled in only if it differs from net by more than a cent: 2500 against 2000 is
  // shown, 2000 against 2000 leaves it blank, which validate accepts. The margin absorbs rounding
  // in the doubles.
  grossText = std::abs(prefill.gross - prefill.net) > 0.01 ? ThousandsInputFormatter::format(prefill.gross) : QString();
  sourceText = prefill.incomeSource;
  incomeType = sanitizeIncomeType(prefill.incomeType);
  // A prefill without an account leaves the current choice alone.
  if (prefill.bankAccountId) bankAccountId = prefill.bankAccountId;
  showTypePrompt = false;
}

void PaycheckFormState::chooseIncomeType(const QString& type) {
  incomeType = type;
  showTypePrompt = false;
}

void PaycheckFormState::removeSplit(int index) { eraseAt(splits, index); }
void PaycheckFormState::removeDeduction(int index) { eraseAt(deductions, index); }

// Keeps the switch and the rows in step: turning it on ensures at least one row, turning it off
// discards what was typed. Turning it on again adds no further row.
void PaycheckFormState::setLogInvestment(bool on) {
  logInvestment = on;
  if (!on) {
    invContribs.clear();
    return;
  }
  if (invContribs.empty()) {
    InvContribEntry entry;
    // A single account is preselected; with none or several the row stays open, and validate asks
    // for a choice.
    if (investmentAccounts.size() == 1) entry.accountId = investmentAccounts.front().account.id;
    invContribs.push_back(entry);
  }
}

void PaycheckFormState::removeInvContrib(int index) {
  eraseAt(invContribs, index);
  // Removing the last row also turns logging off, so the switch is never left on without rows.
  if (invContribs.empty()) logInvestment = false;
}

// Leaves out the deposit account and those used by other splits, but keeps the row's own. With
// accounts A to D, deposit A and splits B and C, row 0 is offered B and D.
std::vector<BankAccountWithSnapshot> PaycheckFormState::splitAccountChoices(int index) const {
  std::vector<BankAccountWithSnapshot> out;
  for (const auto& a : bankAccounts) {
    if (bankAccountId && a.id == *bankAccountId) continue;
    bool takenElsewhere = false;
    // A row without an account equals no id, so it blocks nothing.
    for (int i = 0; i < int(splits.size()); ++i)
      if (i != index && splits[i].accountId == a.id) takenElsewhere = true;
    if (!takenElsewhere) out.push_back(a);
  }
  return out;
}

// The same rule as for splits, except that there is no deposit account to leave out.
std::vector<InvestmentAccountWithSnapshot> PaycheckFormState::invAccountChoices(int index) const {
  std::vector<InvestmentAccountWithSnapshot> out;
  for (const auto& a : investmentAccounts) {
    bool takenElsewhere = false;
    for (int i = 0; i < int(invContribs.size()); ++i)
      if (i != index && invContribs[i].accountId == a.account.id) takenElsewhere = true;
    if (!takenElsewhere) out.push_back(a);
  }
  return out;
}

std::optional<QString> PaycheckFormState::bankAccountName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const auto& a : bankAccounts)
    if (a.id == *id) return a.name;
  return std::nullopt;
}

std::optional<QString> PaycheckFormState::investmentAccountName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const auto& a : investmentAccounts)
    if (a.account.id == *id) return a.account.name;
  return std::nullopt;
}

PaycheckFormErrors PaycheckFormState::validate() const {
  PaycheckFormErrors e;
  e.amount = positiveAmountError(amountText, QStringLiteral("Income amount is required"));
  // Gross is optional. It is compared with net only when net itself is a positive number, so a bad
  // net is reported once, at its own field. Gross equal to net passes.
  if (!paycheckTextBlank(grossText)) {
    const auto gross = tryParseAmount(grossText);
    const auto net = tryParseAmount(amountText);
    if (!gross || *gross <= 0)
      e.gross = QStringLiteral("Enter a valid amount");
    else if (net && *net > 0 && *gross < *net)
      e.gross = QStringLiteral("Gross cannot be less than take-home");
  }
  // Without any accounts there is nothing to select, so the field is not required.
  if (!bankAccounts.empty() && !bankAccountId) e.depositAccount = QStringLiteral("Select the account this was deposited to");
  // One entry is added per row in row order, so the message at index i belongs to row i.
  if (!isEditing()) {
    for (const auto& s : splits)
      e.splits.push_back({s.accountId ? QString() : QStringLiteral("Select an account"),
                          positiveAmountError(s.amount, QStringLiteral("Enter amount"))});
    for (const auto& d : deductions) e.deductions.push_back(positiveAmountError(d.amount, QStringLiteral("Enter amount")));
    if (logInvestment)
      for (const auto& c : invContribs) {
        PaycheckFormErrors::Contrib ce;
        if (!c.accountId) ce.account = QStringLiteral("Select the investment account");
        ce.contribution = positiveAmountError(c.employeeContrib, QStringLiteral("Enter your contribution amount"));
        if (!paycheckTextBlank(c.employerMatch)) {
          const auto m = tryParseAmount(c.employerMatch);
          // Unlike the contribution, the match may be blank or zero.
          if (!m || *m < 0) ce.match = QStringLiteral("Enter a valid amount");
        }
        e.contribs.push_back(ce);
      }
  }
  // QString counts UTF-16 units, so many emoji use up two of the 500.
  if (notesText.size() > 500) e.notes = QStringLiteral("Too long (max 500 characters)");
  return e;
}

std::optional<QString> PaycheckFormState::splitTotalError() const {
  if (isEditing() || splits.empty()) return std::nullopt;
  double total = 0;
  for (const auto& s : splits) total += amountOrZero(s.amount);
  // Equality is refused too, so part of the income must stay in the deposit account: of 2000,
  // splits of 1500 and 500 fail, 1500 and 499 pass. A blank income counts as 0 and fails as well.
  if (total >= amountOrZero(amountText)) return QStringLiteral("Split total cannot equal or exceed the income amount");
  return std::nullopt;
}

}  // namespace cw
