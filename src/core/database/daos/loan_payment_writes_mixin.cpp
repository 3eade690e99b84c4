// The payment writes of LoansDao: a payment and its mirrored expense move
// together, and the loan's current balance follows the principal.
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/system_categories.h"

namespace cw {

// When nothing is stored as the principal part, a payment that took 1000 down to 940 yields 60.
// The result can be negative if the stored balance rose. Callers treat an empty result
// differently: updatePayment and syncPaymentFromExpense count it as 0, while hideLoanSide leaves
// the loan's balance alone.
std::optional<double> storedPrincipal(const LoanPayment& p) {
  if (p.principalPortion) return p.principalPortion;
  if (p.balanceBefore && p.newBalance) return *p.balanceBefore - *p.newBalance;
  return std::nullopt;
}

// Hidden payments don't match, so once its payment is hidden an expense counts as unlinked and can
// be attached to a loan again.
std::optional<LoanPayment> LoansDao::paymentForExpense(const QString& expenseId) {
  return dao::selectSingle<LoanPayment>(db_, "WHERE expense_id = ? AND is_hidden = 0", {expenseId});
}

// Opens no transaction itself: both callers wrap it in theirs, so the payment row and the loan's
// new balance are stored together or not at all. The loan passed in must be freshly read, because
// its currentBalance is the starting point for every figure here.
QString LoansDao::insertLoanSide(const Loan& loan, const std::optional<QString>& bankAccountId,
                                 const QString& currency, const QString& expenseId,
                                 std::optional<double> explicitNewBalance, double amount,
                                 std::optional<double> interestPortion, qint64 paymentDate,
                                 std::optional<double> principalPortion, qint64 now) {
  const double balance = loan.currentBalance;
  const double apr = loan.apr.value_or(0.0);
  double newBalance;
  if (explicitNewBalance) {
    newBalance = *explicitNewBalance;
  } else {
    // Without a given principal, one month's interest on the balance is taken off the amount: apr
    // 0.06, balance 12000 and amount 500 give 60 interest, 440 principal and a new balance of
    // 11560. The clamp makes a payment smaller than the interest count as 0 principal, so it never
    // raises the balance.
    const double principal = principalPortion ? *principalPortion : dao::clampTo(amount - apr / 12 * balance, 0, amount);
    newBalance = balance - principal;
  }
  const double clamped = dao::atLeastZero(newBalance);
  // Based on the balance before this payment, so it must not use newBalance.
  const double daily = apr / 365 * balance;

  const QString id = dao::newId();
  auto p = LoanPaymentsCompanion::insert(id, loan.id, amount, paymentDate, now);
  // Stored as passed, so a principal worked out above is not written here. storedPrincipal
  // recovers it later from balanceBefore and newBalance, 12000 - 11560 = 440 in the example, which
  // is why both balances are saved.
  p.principalPortion = principalPortion;
  p.interestPortion = interestPortion;
  p.newBalance = std::optional<double>(explicitNewBalance ? *explicitNewBalance : clamped);
  p.balanceBefore = std::optional<double>(balance);
  // A loan without an APR or with nothing owed gets null here, not 0.
  p.dailyInterest = daily > 0 ? std::optional<double>(daily) : std::nullopt;
  p.bankAccountId = bankAccountId;
  p.expenseId = std::optional<QString>(expenseId);
  p.currency = currency;
  p.createdTs = std::optional<qint64>(now);
  db_.insert(p);

  LoansCompanion l;
  l.currentBalance = clamped;
  l.lastModified = now;
  db_.update(l, "id = ?", {loan.id});
  return id;
}

// The loan is looked up by id alone, so an archived one still accepts a payment. A missing loan
// throws before anything is written.
QString LoansDao::logPayment(const QString& loanId, const LoanPaymentInput& in) {
  const auto loan = db_.selectOne<Loan>("WHERE id = ?", {loanId});
  if (!loan) throw StateError(QStringLiteral("Loan %1 not found").arg(loanId));
  const QString expenseId = in.expenseId ? *in.expenseId : dao::newId();
  const qint64 now = nowMs();
  return db_.transaction([&] {
    // The expense goes in first, so the id that the payment row will point to already exists. Both
    // rows share the same amount, date, account, currency and timestamp.
    auto e = ExpensesCompanion::insert(expenseId, loan->name, in.amount, in.paymentDate, now);
    e.categoryId = std::optional<QString>(QString::fromLatin1(category_id::kLoanPayments));
    e.notes = dao::trimmedText(in.notes);
    e.bankAccountId = in.bankAccountId;
    e.bankStatus = in.pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    e.currency = in.currency;
    e.createdTs = std::optional<qint64>(now);
    db_.insert(e);
    return insertLoanSide(*loan, in.bankAccountId, in.currency, expenseId, in.explicitNewBalance, in.amount,
                          in.interestPortion, in.paymentDate, in.principalPortion, now);
  });
}

// Turns an existing expense into a loan payment, taking amount, date, account and currency from
// the expense row. Unlike logPayment, it returns silently when the loan or the expense is missing.
void LoansDao::attachExpenseToLoan(const QString& expenseId, const QString& loanId,
                                   std::optional<double> explicitNewBalance, std::optional<double> interestPortion,
                                   std::optional<double> principalPortion) {
  // Without this guard a repeated call would add a second payment and take the principal off the
  // loan twice.
  if (paymentForExpense(expenseId)) return;
  const auto expense = db_.selectOne<Expense>("WHERE id = ?", {expenseId});
  const auto loan = db_.selectOne<Loan>("WHERE id = ?", {loanId});
  if (!expense || !loan) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    insertLoanSide(*loan, expense->bankAccountId, expense->currency, expenseId, explicitNewBalance, expense->amount,
                   interestPortion, expense->date, principalPortion, now);
    // Now a loan's payment, one of no account moves no bank figure: the
    // balances read the expense again.
    ExpensesCompanion e;
    e.lastModified = now;
    db_.update(e, "id = ?", {expenseId});
  });
}

void LoansDao::updatePayment(const QString& paymentId, const LoanPaymentUpdate& in) {
  const auto payment = db_.selectOne<LoanPayment>("WHERE id = ?", {paymentId});
  if (!payment) return;
  const auto loan = db_.selectOne<Loan>("WHERE id = ?", {payment->loanId});
  if (!loan) return;
  double newBalance;
  if (in.explicitNewBalance) {
    newBalance = *in.explicitNewBalance;
  } else {
    // The old principal is put back before the new one comes off: a balance of 900 with principal
    // changed from 100 to 150 becomes 900 + 100 - 150 = 850. Starting from the loan's current
    // balance keeps the effect of other payments. An unknown old principal puts nothing back.
    const double oldPrincipal = storedPrincipal(*payment).value_or(0.0);
    // The fallback uses the interest given in the input, with none counted as 0: 500 with interest
    // 60 gives 440, and 500 alone counts wholly as principal.
    const double newPrincipal = in.principalPortion
                                    ? *in.principalPortion
                                    : dao::clampTo(in.amount - in.interestPortion.value_or(0.0), 0, in.amount);
    newBalance = loan->currentBalance + oldPrincipal - newPrincipal;
  }
  const double clamped = dao::atLeastZero(newBalance);
  const qint64 now = nowMs();
  db_.transaction([&] {
    LoanPaymentsCompanion p;
    p.amount = in.amount;
    p.paymentDate = in.paymentDate;
    p.principalPortion = in.principalPortion;
    p.interestPortion = in.interestPortion;
    p.newBalance = std::optional<double>(clamped);
    p.bankAccountId = in.bankAccountId;
    p.lastModified = now;
    db_.update(p, "id = ?", {paymentId});

    // Notes and the pending state are written only to the expense, so for a payment without one
    // those two inputs are dropped.
    if (payment->expenseId) {
      ExpensesCompanion e;
      e.amount = in.amount;
      e.date = in.paymentDate;
      e.notes = dao::trimmedText(in.notes);
      e.bankAccountId = in.bankAccountId;
      e.bankStatus = in.pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
      e.lastModified = now;
      db_.update(e, "id = ?", {*payment->expenseId});
    }

    LoansCompanion l;
    l.currentBalance = clamped;
    l.lastModified = now;
    db_.update(l, "id = ?", {loan->id});
  });
}

// Carries an edit of the expense over to its payment, the opposite direction to updatePayment.
// Call it after the expense row has been saved: it reads that row and compares it with the amount
// still held by the payment, which is the only record of the old value.
void LoansDao::syncPaymentFromExpense(const QString& expenseId) {
  const auto payment = paymentForExpense(expenseId);
  if (!payment) return;
  const auto expense = db_.selectOne<Expense>("WHERE id = ?", {expenseId});
  if (!expense) return;
  const qint64 now = nowMs();

  const std::optional<double> oldPrincipal = storedPrincipal(*payment);
  // Interest is held fixed while the principal absorbs the change. If it isn't stored, it is the
  // amount less the known principal, and with neither known it is 0.
  const double interest = payment->interestPortion
                              ? *payment->interestPortion
                              : (oldPrincipal ? dao::clampTo(payment->amount - *oldPrincipal, 0, payment->amount) : 0.0);
  std::optional<double> newPrincipal;
  double delta = 0;
  // With interest 60, an expense raised from 500 to 600 moves the principal from 440 to 540, a
  // delta of 100. When the amounts match, newPrincipal stays empty and delta 0, so a change of
  // date or account alone leaves the split and both balances untouched.
  if (dao::amountsDiffer(expense->amount, payment->amount)) {
    newPrincipal = dao::clampTo(expense->amount - interest, 0, expense->amount);
    delta = *newPrincipal - oldPrincipal.value_or(0.0);
  }

  db_.transaction([&] {
    LoanPaymentsCompanion p;
    p.amount = expense->amount;
    p.paymentDate = expense->date;
    p.bankAccountId = expense->bankAccountId;
    p.lastModified = now;
    if (newPrincipal) {
      p.principalPortion = newPrincipal;
      p.interestPortion = std::optional<double>(interest);
      if (payment->newBalance) p.newBalance = std::optional<double>(dao::atLeastZero(*payment->newBalance - delta));
    }
    db_.update(p, "id = ?", {payment->id});

    // The loan is shifted by the difference, not set to the payment's new balance, so other
    // payments stay counted. A lowered expense gives a negative delta and raises the balance.
    if (delta != 0) {
      if (const auto loan = db_.selectOne<Loan>("WHERE id = ?", {payment->loanId})) {
        LoansCompanion l;
        l.currentBalance = dao::atLeastZero(loan->currentBalance - delta);
        l.lastModified = now;
        db_.update(l, "id = ?", {loan->id});
      }
    }
  });
}

// Must run inside the caller's transaction and only for a payment that is still visible. A second
// run would add the same principal back again, which is why both callers look the payment up with
// is_hidden = 0.
void LoansDao::hideLoanSide(const LoanPayment& payment, qint64 now) {
  dao::hideRows(db_, "loan_payments", now, "id = ?", {payment.id});
  const std::optional<double> principal = storedPrincipal(payment);
  // With the principal unknown the payment is still hidden, but there is no figure to give back to
  // the loan.
  if (!principal) return;
  if (const auto loan = db_.selectOne<Loan>("WHERE id = ?", {payment.loanId})) {
    // What was paid off is owed again, without a limit.
    LoansCompanion l;
    l.currentBalance = loan->currentBalance + *principal;
    l.lastModified = now;
    db_.update(l, "id = ?", {loan->id});
  }
}

// Starts from the payment and hides its mirrored expense too. A second call finds no visible
// payment and does nothing.
void LoansDao::hidePayment(const QString& paymentId) {
  const auto payment = db_.selectOne<LoanPayment>("WHERE id = ? AND is_hidden = 0", {paymentId});
  if (!payment) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    hideLoanSide(*payment, now);
    if (payment->expenseId) dao::hideRows(db_, "expenses", now, "id = ?", {*payment->expenseId});
  });
}

// Starts from the expense and undoes only the loan side. The expense row itself is left as it is,
// so hiding it is up to the caller.
void LoansDao::hidePaymentForExpense(const QString& expenseId) {
  const auto payment = paymentForExpense(expenseId);
  if (!payment) return;
  const qint64 now = nowMs();
  db_.transaction([&] { hideLoanSide(*payment, now); });
}

}  // namespace cw
