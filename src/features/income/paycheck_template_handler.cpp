/*
 * Converts between the paycheck form and reusable templates. Building a template parses the form's
 * texts into numbers and keeps only complete rows of the chosen sections; applying one formats the
 * numbers back into texts and replaces the form's rows. Accounts are checked against the form's
 * loaded account lists in both directions, so those lists must be filled first. The name of the
 * applied template lives in PaycheckTemplateState, which applying sets and clearing resets.
 */
#include "features/income/paycheck_template_handler.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

double readOrZero(const QString& text) { return tryParseAmount(text).value_or(0); }

// No id counts as not listed, so callers may pass an empty optional and dereference the id after a
// true result.
bool listsBank(const PaycheckFormState& form, const std::optional<QString>& id) {
  return id && std::any_of(form.bankAccounts.begin(), form.bankAccounts.end(),
                           [&](const BankAccountWithSnapshot& a) { return a.id == *id; });
}

bool listsInvestment(const PaycheckFormState& form, const std::optional<QString>& id) {
  return id && std::any_of(form.investmentAccounts.begin(), form.investmentAccounts.end(),
                           [&](const InvestmentAccountWithSnapshot& a) { return a.account.id == *id; });
}

std::optional<QString> listedBank(const PaycheckFormState& form, const std::optional<QString>& id) {
  return listsBank(form, id) ? id : std::nullopt;
}

std::optional<QString> listedInvestment(const PaycheckFormState& form, const std::optional<QString>& id) {
  return listsInvestment(form, id) ? id : std::nullopt;
}

QString formatted(double value) { return ThousandsInputFormatter::format(value); }

}  // namespace

// The three values are matched by position, so they must follow the member order of
// TemplateSections. Contributions are offered only while investment logging is on, even if rows
// are still held.
TemplateSections offeredTemplateSections(const PaycheckFormState& form) {
  return {!form.splits.empty(), form.logInvestment && !form.invContribs.empty(), !form.deductions.empty()};
}

std::optional<double> templateNetAmount(const PaycheckFormState& form) {
  const std::optional<double> net = tryParseAmount(form.amountText);
  if (!net || *net <= 0) return std::nullopt;
  return net;
}

// The net comes from the caller, normally via templateNetAmount, and is not checked again here.
PaycheckTemplate buildPaycheckTemplate(const PaycheckFormState& form, double net, const QString& name,
                                       const TemplateSections& chosen) {
  PaycheckTemplate t;
  t.name = name;
  t.net = net;
  // A blank or unreadable gross is stored as the net; applyPaycheckTemplate turns that equality
  // back into an empty field.
  t.gross = tryParseAmount(form.grossText).value_or(net);
  t.incomeType = form.incomeType;
  const QString source = form.sourceText.trimmed();
  if (!source.isEmpty()) t.source = source;
  t.bankAccountId = listedBank(form, form.bankAccountId);
  if (chosen.splits)
    for (const IncomeSplit& s : form.splits) {
      const double amount = readOrZero(s.amount);
      // A split needs a listed account and an amount above 0, otherwise it is left out of the
      // template.
      if (listsBank(form, s.accountId) && amount > 0) t.splits.push_back({s.accountId, amount});
    }
  if (chosen.invContribs)
    for (const InvContribEntry& c : form.invContribs) {
      const double employee = readOrZero(c.employeeContrib);
      if (listsInvestment(form, c.accountId) && employee > 0)
        t.invContribs.push_back({c.accountId, employee, readOrZero(c.employerMatch)});
    }
  if (chosen.deductions)
    for (const PayrollDeduction& d : form.deductions) {
      const double amount = readOrZero(d.amount);
      // Deductions need only an amount; a missing label gets the default name.
      if (amount <= 0) continue;
      const QString label = d.label.trimmed();
      t.deductions.push_back({label.isEmpty() ? QStringLiteral("Payroll Deduction") : label, d.categoryId, amount});
    }
  return t;
}

QString templateNameFor(const PaycheckFormState& form) {
  const QString source = form.sourceText.trimmed();
  return source.isEmpty() ? paycheckIncomeTypeLabel(form.incomeType) : source;
}

// Compares gross, net, income type, source and deposit account, but not the name or the split,
// contribution and deduction rows. Amounts less than a cent apart count as equal, and a missing
// source or account equals an empty one.
bool isDuplicateTemplate(const std::vector<PaycheckTemplate>& templates, const PaycheckTemplate& candidate) {
  return std::any_of(templates.begin(), templates.end(), [&](const PaycheckTemplate& t) {
    return std::abs(t.gross - candidate.gross) < 0.01 && std::abs(t.net - candidate.net) < 0.01 &&
           t.incomeType == candidate.incomeType && t.source.value_or(QString()) == candidate.source.value_or(QString()) &&
           t.bankAccountId.value_or(QString()) == candidate.bankAccountId.value_or(QString());
  });
}

void applyPaycheckTemplate(PaycheckFormState& form, PaycheckTemplateState& templates, const PaycheckTemplate& t) {
  form.amountText = formatted(t.net);
  // Gross is shown only when it differs from the net by more than a cent: 2,400 against 1,800
  // fills the field, 1,800 against 1,800 leaves it blank.
  form.grossText = std::abs(t.gross - t.net) > 0.01 ? formatted(t.gross) : QString();
  form.sourceText = t.source.value_or(QString());
  std::vector<IncomeSplit> splits;
  // A split whose account is no longer listed keeps its row and amount but loses the account, so
  // one has to be picked again.
  for (const TemplatedSplit& s : t.splits) splits.push_back({listedBank(form, s.accountId), formatted(s.amount)});
  std::vector<InvContribEntry> contribs;
  for (const TemplatedInvContrib& c : t.invContribs)
    contribs.push_back({listedInvestment(form, c.accountId), formatted(c.employeeContrib),
                        c.employerMatch > 0 ? formatted(c.employerMatch) : QString()});
  std::vector<PayrollDeduction> deductions;
  for (const TemplatedDeduction& d : t.deductions) deductions.push_back({d.label, d.categoryId, formatted(d.amount)});

  templates.activeName = t.name;
  // The stored type is passed through sanitizeIncomeType before the form takes it.
  form.incomeType = sanitizeIncomeType(t.incomeType);
  // If the template's account is missing or unlisted, the form keeps the deposit account it
  // already has.
  if (listsBank(form, t.bankAccountId)) form.bankAccountId = t.bankAccountId;
  form.showTypePrompt = false;
  form.splits = std::move(splits);
  form.invContribs = std::move(contribs);
  form.deductions = std::move(deductions);
  // Follows the template alone, so a template without contributions switches logging off.
  form.logInvestment = !t.invContribs.empty();
}

// Income type, deposit account and the loaded lists are left as they are; only texts, date, rows
// and the investment switch are reset.
void clearPaycheckTemplate(PaycheckFormState& form, PaycheckTemplateState& templates) {
  templates.activeName.reset();
  form.amountText.clear();
  form.grossText.clear();
  form.sourceText.clear();
  form.notesText.clear();
  form.payDate = QDateTime::fromMSecsSinceEpoch(nowMs());
  // Has to come after the new pay date is set, because the pending flag is worked out from it.
  form.followPayDate();
  form.logInvestment = false;
  form.splits.clear();
  form.invContribs.clear();
  form.deductions.clear();
}

}  // namespace cw
