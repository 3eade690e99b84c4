/*
 * Works out which rows a paycheck form leads to, then writes them. planPaycheckSave reads the form
 * without touching the database and returns a plan with the paycheck's own row plus its transfers,
 * deductions and contributions. A new paycheck's plan goes whole to saveNew, while an edit's plan
 * carries only the period, which is what saveEdit takes. All rows of one plan share the period's
 * pay date.
 */
#include "features/income/paycheck_save_service.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/text_values.h"

namespace cw {

// With a net of 2,000 and splits of 1,200 and 300, the deposit account keeps 500, so the first
// split's account is returned. With splits of 600 and 300 the deposit keeps 1,100 and stays the
// choice.
std::optional<QString> deductionAccountFor(const PaycheckFormState& form) {
  if (form.splits.empty() || !form.bankAccountId) return form.bankAccountId;
  double splitTotal = 0;
  for (const auto& s : form.splits) splitTotal += amountOrZero(s.amount);
  std::optional<QString> best = form.bankAccountId;
  double bestAmount = amountOrZero(form.amountText) - splitTotal;
  for (const auto& s : form.splits) {
    const double amount = amountOrZero(s.amount);
    // A split without an account still lowers what the deposit keeps, but cannot be chosen itself.
    if (s.accountId && amount > bestAmount) {
      best = s.accountId;
      bestAmount = amount;
    }
  }
  return best;
}

PaycheckSavePlan planPaycheckSave(const PaycheckFormState& form) {
  PaycheckSavePlan plan;
  IncomePeriodInput& p = plan.period;
  p.net = parseAmount(form.amountText);
  // A blank gross means the pay had nothing taken off, so it is stored equal to the net.
  p.gross = form.grossText.trimmed().isEmpty() ? p.net : parseAmount(form.grossText);
  p.incomeSource = trimmedOrNone(form.sourceText);
  p.notes = trimmedOrNone(form.notesText);
  p.incomeType = form.incomeType;
  p.payDate = form.payDate.toMSecsSinceEpoch();
  p.status = form.status();
  p.bankAccountId = form.bankAccountId;
  // An edit stops here with the three lists empty, so correcting a paycheck does not write its
  // transfers, deductions or contributions a second time.
  if (form.isEditing()) return plan;

  const bool pending = form.pendingRule.pending();
  if (!form.splits.empty() && form.bankAccountId) {
    const QString deposit = *form.bankAccountId;
    for (const auto& s : form.splits) {
      const double amount = amountOrZero(s.amount);
      // Incomplete rows are skipped without stopping the rest.
      if (!s.accountId || amount <= 0) continue;
      PaycheckTransferPlan t;
      t.amount = amount;
      t.fromAccountId = deposit;
      t.toAccountId = *s.accountId;
      // The transfers carry the paycheck's own pending state, so both post or wait alike.
      t.options.isPending = pending;
      // Without a source the transfer keeps its own wording.
      if (p.incomeSource) {
        const QString tail = QStringLiteral(" - Split from ") + *p.incomeSource + QStringLiteral(" paycheck");
        t.options.notes = QStringLiteral("Split from ") + *p.incomeSource + QStringLiteral(" paycheck");
        t.options.expenseMerchant =
            QStringLiteral("Transfer to ") + form.bankAccountName(s.accountId).value_or(QStringLiteral("Account")) + tail;
        t.options.moneyReceivedSource =
            QStringLiteral("Transfer from ") + form.bankAccountName(deposit).value_or(QStringLiteral("Account")) + tail;
      }
      plan.transfers.push_back(std::move(t));
    }
  }

  // Chosen once from the whole form, so all deductions are charged to the same account; it can be
  // none when the form has no deposit account.
  const std::optional<QString> deductionAccount = deductionAccountFor(form);
  for (const auto& d : form.deductions) {
    const double amount = amountOrZero(d.amount);
    if (amount <= 0) continue;
    PaycheckExpensePlan e;
    e.amount = amount;
    e.bankAccountId = deductionAccount;
    e.categoryId = d.categoryId;
    e.merchant = d.label.trimmed().isEmpty() ? QStringLiteral("Payroll Deduction") : d.label.trimmed();
    e.options.notes = QStringLiteral("Auto-deducted from paycheck");
    plan.deductions.push_back(std::move(e));
  }

  if (form.logInvestment) {
    for (const auto& c : form.invContribs) {
      const double mine = amountOrZero(c.employeeContrib);
      // The employee's part decides: a row with only an employer match writes nothing.
      if (!c.accountId || mine <= 0) continue;
      const double match = amountOrZero(c.employerMatch);
      PaycheckContributionPlan cp;
      cp.contribution.accountId = *c.accountId;
      // The period is a single moment, with the pay date as both start and end.
      cp.contribution.periodStart = p.payDate;
      cp.contribution.periodEnd = p.payDate;
      cp.contribution.employeeContribution = mine;
      cp.contribution.employerMatch = match;
      cp.merchant = form.investmentAccountName(c.accountId).value_or(QStringLiteral("Investment Contribution"));
      plan.contributions.push_back(std::move(cp));
    }
  }
  return plan;
}

QString PaycheckSaveService::saveNew(const PaycheckSavePlan& plan) {
  return db_.transaction([&] {
    // The paycheck row goes first and supplies the id that is returned; an exception in a later
    // write leaves through the transaction.
    const QString id = incomeDao(db_).insertIncomePeriod(plan.period);
    // Each transfer's own transaction nests as a savepoint.
    for (const auto& t : plan.transfers)
      transfersDao(db_).logTransfer(t.amount, t.fromAccountId, t.toAccountId, plan.period.payDate, t.options);
    auto writeExpense = [&](const PaycheckExpensePlan& e) {
      expensesDao(db_).insertExpense(e.amount, e.bankAccountId, e.categoryId, plan.period.payDate, e.merchant, e.options);
    };
    for (const auto& e : plan.deductions) writeExpense(e);
    for (const auto& c : plan.contributions) investmentsDao(db_).insertPayrollContribution(c.contribution, c.merchant);
    return id;
  });
}

PaySpan PaycheckSaveService::spanOfSaved(const QString& id, qint64 payDate) {
  // Read back from the database because the next expected date is not part of what the caller
  // passes in.
  if (const std::optional<IncomePeriod> saved = incomeDao(db_).getIncomePeriodById(id))
    return paySpanOf(saved->payDate, saved->nextExpectedDate);
  return paySpanOf(payDate, std::nullopt);
}

void PaycheckSaveService::saveEdit(const QString& id, const IncomePeriodInput& period) {
  incomeDao(db_).updateIncomePeriod(id, period);
}

void PaycheckSaveService::saveDefaultIncomeType(const QString& type) {
  appConfigDao(db_).setValue(QString::fromLatin1(kDefaultIncomeTypeKey), type);
}

}  // namespace cw
