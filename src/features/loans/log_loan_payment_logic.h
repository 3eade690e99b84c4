#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/loan_payments_table.h"

namespace cw {

// When the next payment falls: with two or more payments whose days of the
// month (of the newest six) lie within 5 of each other, on the whole part
// of their mean day; else on the due day; in the month after the newest
// payment (or now), the day clamped to that month. Without any day: the
// newest payment (or now) + 30 days.
// The floor of the mean day of the month of the newest six payments, when
// there are two or more and their days lie within 5 of each other.
std::optional<qint64> typicalPaymentDay(const std::vector<LoanPayment>& newestFirst);

QDateTime predictNextPaymentDate(const std::vector<LoanPayment>& newestFirst, std::optional<qint64> dueDay,
                                 const QDateTime& now);

// Calendar days from the last payment's day to the next payment's, 1..31;
// 30 without a last payment.
int loanPeriodDays(const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment);

// The interest a payment covers: the balance's daily interest over the
// period, the rest of the typed amount going to principal (never below 0).
struct LoanInterestEstimate {
  double dailyRate = 0;  // dollars per day
  int periodDays = 30;
  double interest = 0;
  double principal = 0;
};
LoanInterestEstimate estimateLoanInterest(double currentBalance, std::optional<double> apr,
                                          const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment,
                                          const QString& amountText);

// Whole 24-hour days from the last payment to this one when they are at most
// 9 (a second payment in one month is likely); none otherwise, also for a
// payment dated before the last one.
std::optional<int> secondPaymentDays(const std::optional<QDateTime>& lastPayment, const QDateTime& paymentDate);

// The account a payment form starts with: the preferred one when listed,
// else the first "primary" account, else the first, else none.
std::optional<QString> initialLoanPaymentAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                                 const std::optional<QString>& preferred);

// The edited payment's account, else the loan's linked one, else the newest
// payment's.
std::optional<QString> preferredLoanPaymentAccount(const std::optional<QString>& editedAccount,
                                                   const std::optional<QString>& loanAccount,
                                                   const std::vector<LoanPayment>& newestFirst);

// What a save passes on for the split. The typed fields count only while
// they are shown (the breakdown switch on); with an APR and the switch off
// the estimate's figures are used and no new balance is given.
struct LoanPaymentSplitValues {
  std::optional<double> principal;
  std::optional<double> interest;
  std::optional<double> newBalance;
  bool operator==(const LoanPaymentSplitValues&) const = default;
};
LoanPaymentSplitValues loanPaymentSplitToSave(bool hasApr, bool showBreakdown, const QString& interestText,
                                              const QString& principalText, const QString& newBalanceText,
                                              const LoanInterestEstimate& estimate);

}  // namespace cw
