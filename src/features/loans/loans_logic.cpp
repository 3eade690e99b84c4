/*
 * Derives figures from stored rows of loans owed, money lent and logged payments. The functions
 * keep no state between calls, and the current time comes in as an argument.
 */
#include "features/loans/loans_logic.h"

#include <algorithm>

#include "core/database/daos/loans_dao.h"

namespace cw {

double loanPaidFraction(const Loan& loan) {
  if (!(loan.principal > 0)) return 0;
  return std::clamp((loan.principal - loan.currentBalance) / loan.principal, 0.0, 1.0);
}

std::optional<QDateTime> nextLoanDueDate(std::optional<qint64> dueDay, const QDateTime& now) {
  if (!dueDay) return std::nullopt;
  const QDate today = now.date();
  const auto dueIn = [&](int year, int month) {
    const QDate first(year, month, 1);
    const int day = int(std::clamp<qint64>(*dueDay, 1, first.daysInMonth()));
    return QDate(year, month, day);
  };
  const QDate thisMonth = dueIn(today.year(), today.month());
  if (thisMonth >= today) return QDateTime(thisMonth, QTime(0, 0));
  // Counting from the 1st keeps the month step apart from the day. With due day 30 on 31 January
  // 2025, 30 January has passed, so February is taken and the day becomes 28.
  const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
  return QDateTime(dueIn(next.year(), next.month()), QTime(0, 0));
}

std::optional<int> monthsToPayoff(double balance, std::optional<double> apr, double payment) {
  const double rate = apr.value_or(0.0) / 12;
  // A payment that only equals the interest never lowers the balance: 12000 at an APR of 0.12
  // accrues 120 a month, so 120 gives none.
  if (!(payment > 0) || payment <= balance * rate) return std::nullopt;
  const PayoffRun run = runPayoff(balance, rate, payment);
  if (!run.paidOff) return std::nullopt;
  return run.months;
}

LoanGivenTotals LoanGivenTotals::of(const LoansGivenData& loanGiven) {
  LoanGivenTotals t;
  t.lent = loanGiven.principalLent;
  // The inner max keeps the upper bound at 0 or more, since std::clamp needs ordered bounds.
  t.outstanding = std::clamp(loanGiven.outstandingBalance, 0.0, std::max(0.0, t.lent));
  t.received = t.lent - t.outstanding;
  t.fraction = t.lent > 0 ? std::clamp((t.lent - t.outstanding) / t.lent, 0.0, 1.0) : 0.0;
  return t;
}

LoanPaymentSplit LoanPaymentSplit::of(const LoanPayment& payment) {
  LoanPaymentSplit s;
  s.principal = storedPrincipal(payment);
  if (payment.interestPortion) {
    s.interest = payment.interestPortion;
  } else if (s.principal) {
    s.interest = std::max(0.0, payment.amount - *s.principal);
  }
  s.balanceAfter = payment.newBalance;
  return s;
}

}  // namespace cw
