#pragma once

#include <QDateTime>
#include <optional>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_given_table.h"
#include "core/database/tables/loans_table.h"
#include "shared/finance/payoff_math.h"

namespace cw {

// A loan owed whose balance is at or below this counts as paid off.
inline constexpr double kLoanPaidOffBalance = kPaidOffBalance;

// The share of the principal paid off, in [0, 1]; 0 for a principal that is
// not above 0 (or not a number).
double loanPaidFraction(const Loan& loan);

// The next due date (local midnight) for a day of the month: this month's
// when it is today or later, else next month's, the day clamped to each
// month's length (a day of 0 or less acts as 1). None without a day.
std::optional<QDateTime> nextLoanDueDate(std::optional<qint64> dueDay, const QDateTime& now);

// Months of paying `payment` until the balance is gone; none when the
// payment is not above 0, does not exceed the first month's interest (apr
// missing counts as 0) or has not paid the loan off within the payoff limit.
std::optional<int> monthsToPayoff(double balance, std::optional<double> apr, double payment);

// Money lent: the outstanding balance clamped to [0, lent].
struct LoanGivenTotals {
  double lent = 0;
  double outstanding = 0;
  double received = 0;
  double fraction = 0;

  static LoanGivenTotals of(const LoansGivenData& loanGiven);
  bool operator==(const LoanGivenTotals&) const = default;
};

// What a logged payment paid towards principal and interest, and the
// balance it left; each unknown when the row does not say.
struct LoanPaymentSplit {
  std::optional<double> principal;
  std::optional<double> interest;
  std::optional<double> balanceAfter;

  static LoanPaymentSplit of(const LoanPayment& payment);
  bool operator==(const LoanPaymentSplit&) const = default;
};

}  // namespace cw
