/*
 * Predicts when the next loan payment falls, estimates how its amount divides into interest and
 * principal, and picks the form's starting account. The predicted date can serve as the period's
 * end for the interest estimate, and that estimate in turn feeds the split to save. Payment lists
 * must come newest first, because the code reads their front as the latest payment and does no
 * sorting.
 */
#include "features/loans/log_loan_payment_logic.h"

#include <algorithm>

#include "shared/utils/amount_parser.h"
#include "core/utils/day_ms.h"

namespace cw {

std::optional<qint64> typicalPaymentDay(const std::vector<LoanPayment>& newestFirst) {
  if (newestFirst.size() < 2) return std::nullopt;
  const size_t n = std::min<size_t>(newestFirst.size(), 6);
  // The bounds start at opposite ends, so the first day read sets both.
  int lo = 31, hi = 1, sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const int d = QDateTime::fromMSecsSinceEpoch(newestFirst[i].paymentDate).date().day();
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    sum += d;
  }
  // Days are compared as plain numbers, so payments on the 30th and the 1st count as 29 apart and
  // give none. Days 14, 15 and 17 are 3 apart, and 46 / 3 gives 15.
  if (hi - lo > 5) return std::nullopt;
  return sum / qint64(n);
}

QDateTime predictNextPaymentDate(const std::vector<LoanPayment>& newestFirst, std::optional<qint64> dueDay,
                                 const QDateTime& now) {
  std::optional<qint64> day = typicalPaymentDay(newestFirst);
  if (!day) day = dueDay;
  const QDateTime base =
      newestFirst.empty() ? now : QDateTime::fromMSecsSinceEpoch(newestFirst.front().paymentDate);
  // This fallback keeps the base's time of day, while the result below is at midnight.
  if (!day) return base.addDays(30);
  // Starting from the 1st avoids a day the next month lacks: a newest payment on 31 January 2025
  // with day 31 gives 28 February.
  const QDate next = QDate(base.date().year(), base.date().month(), 1).addMonths(1);
  const int clamped = int(std::clamp<qint64>(*day, 1, next.daysInMonth()));
  return QDateTime(QDate(next.year(), next.month(), clamped), QTime(0, 0));
}

int loanPeriodDays(const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment) {
  if (!lastPayment) return 30;
  // Calendar days, so a daylight-saving change inside the period costs none.
  return int(std::clamp<qint64>(lastPayment->date().daysTo(nextPayment.date()), 1, 31));
}

LoanInterestEstimate estimateLoanInterest(double currentBalance, std::optional<double> apr,
                                          const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment,
                                          const QString& amountText) {
  LoanInterestEstimate e;
  // The APR is a fraction: 3650 at 0.10 grows by 1 a day, so 30 days cost 30 and a typed 100
  // leaves 70 for principal. Text that does not parse counts as 0.
  e.dailyRate = currentBalance * apr.value_or(0.0) / 365;
  e.periodDays = loanPeriodDays(lastPayment, nextPayment);
  e.interest = e.dailyRate * e.periodDays;
  const double rest = tryParseAmount(amountText).value_or(0.0) - e.interest;
  e.principal = rest > 0 ? rest : 0.0;
  return e;
}

std::optional<int> secondPaymentDays(const std::optional<QDateTime>& lastPayment, const QDateTime& paymentDate) {
  if (!lastPayment) return std::nullopt;
  const qint64 ms = paymentDate.toMSecsSinceEpoch() - lastPayment->toMSecsSinceEpoch();
  // This must be tested before the division, which rounds towards zero and would turn one hour
  // early into day 0.
  if (ms < 0) return std::nullopt;
  const qint64 days = ms / kDayMs;
  if (days > 9) return std::nullopt;
  return int(days);
}

std::optional<QString> initialLoanPaymentAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                                 const std::optional<QString>& preferred) {
  if (preferred)
    for (const BankAccountWithSnapshot& a : accounts)
      if (a.id == *preferred) return a.id;
  for (const BankAccountWithSnapshot& a : accounts)
    if (a.accountTier == QStringLiteral("primary")) return a.id;
  if (!accounts.empty()) return accounts.front().id;
  return std::nullopt;
}

std::optional<QString> preferredLoanPaymentAccount(const std::optional<QString>& editedAccount,
                                                   const std::optional<QString>& loanAccount,
                                                   const std::vector<LoanPayment>& newestFirst) {
  if (editedAccount) return editedAccount;
  if (loanAccount) return loanAccount;
  if (!newestFirst.empty()) return newestFirst.front().bankAccountId;
  return std::nullopt;
}

LoanPaymentSplitValues loanPaymentSplitToSave(bool hasApr, bool showBreakdown, const QString& interestText,
                                              const QString& principalText, const QString& newBalanceText,
                                              const LoanInterestEstimate& estimate) {
  LoanPaymentSplitValues v;
  // A shown field that does not parse stays empty; the estimate does not fill it in. With the
  // breakdown off and no APR, all three values stay empty.
  if (showBreakdown) {
    v.interest = tryParseAmount(interestText);
    v.principal = tryParseAmount(principalText);
    v.newBalance = tryParseAmount(newBalanceText);
  } else if (hasApr) {
    v.interest = estimate.interest;
    v.principal = estimate.principal;
  }
  return v;
}

}  // namespace cw
