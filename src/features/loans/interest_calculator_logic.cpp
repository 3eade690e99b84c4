/*
 * Works out the predicted interest period, the daily rate text and the payoff tips from values
 * passed in; it stores nothing and takes the current time from the caller. paydownTips() phrases
 * what paydownFigures() finds by running the payoff at the minimum payment and at 50 and 100 more.
 */
#include "features/loans/interest_calculator_logic.h"

#include <algorithm>

#include "features/loans/loans_logic.h"
#include "features/loans/log_loan_payment_logic.h"
#include "core/utils/currency_formatter.h"

namespace cw {

// The list must be newest first, since its front is the anchor. A payment on 31 January 2025 with
// day 31 gives an end on 28 February and 28 days.
InterestPeriod predictInterestPeriod(const std::vector<LoanPayment>& newestFirst, std::optional<qint64> dueDay,
                                     const QDateTime& now) {
  const QDateTime anchor =
      newestFirst.empty() ? now : QDateTime::fromMSecsSinceEpoch(newestFirst.front().paymentDate);
  std::optional<qint64> day = typicalPaymentDay(newestFirst);
  if (!day) day = dueDay;

  InterestPeriod p;
  p.start = QDateTime(anchor.date(), QTime(0, 0));
  if (!day) {
    p.end = p.start.addSecs(2'592'000);
  } else {
    const QDate a = anchor.date();
    // December is handled apart, as month 13 would make an invalid date.
    const QDate first = a.month() == 12 ? QDate(a.year() + 1, 1, 1) : QDate(a.year(), a.month() + 1, 1);
    const int clamped = int(std::clamp<qint64>(*day, 1, first.daysInMonth()));
    p.end = QDateTime(QDate(first.year(), first.month(), clamped), QTime(0, 0));
  }
  // Only the count is limited, not the end: from 1 March to 30 April are 60 days, and days becomes
  // 31.
  p.days = int(std::clamp<qint64>(p.start.msecsTo(p.end) / 86'400'000LL, 1, 31));
  return p;
}

// " 12 " gives 12; "0", "-3", "7.5" and an empty text keep the current days. There is no upper
// limit here, so 45 is taken.
int overriddenPeriodDays(const QString& text, int current) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok && v > 0 ? v : current;
}

QString dailyPeriodicRateText(std::optional<double> apr) {
  return QStringLiteral("DPR: ") + QString::number(apr.value_or(0) / 365 * 100, 'f', 6) + QStringLiteral("% per day");
}

PaydownFigures paydownFigures(const Loan& loan) {
  PaydownFigures f;
  const double m = loan.minPayment.value_or(0);
  // Written as a negation so that NaN is turned away along with zero and negative payments.
  if (!(m > 0)) return f;
  const double rate = loan.apr.value_or(0) / 12;
  // runPayoff gets the monthly rate, monthsToPayoff the yearly APR.
  const auto run = [&](double payment) { return runPayoff(loan.currentBalance, rate, payment); };
  const auto months = [&](double payment) { return monthsToPayoff(loan.currentBalance, loan.apr, payment).value_or(0); };
  f.m0 = months(m);
  f.m50 = months(m + 50);
  f.m100 = months(m + 100);
  // A count of 0 means no payoff, so both counts must be at least 1: 40 and 31 months give 9,
  // while 0 and 31 would give -31.
  f.s50 = f.m0 >= 1 && f.m50 >= 1 ? f.m0 - f.m50 : 0;
  f.s100 = f.m0 >= 1 && f.m100 >= 1 ? f.m0 - f.m100 : 0;
  if (f.s50 > 0) f.interestSaved50 = run(m).totalInterest - run(m + 50).totalInterest;
  return f;
}

QStringList paydownTips(const Loan& loan) {
  QStringList tips;
  if (loan.paymentDueDay && loan.minPayment)
    tips << QStringLiteral("Pay ") + formatCurrency(*loan.minPayment) + QStringLiteral(" by Day ") +
                QString::number(*loan.paymentDueDay) + QStringLiteral(" each month to stay current.");
  // A balance of 10,000 at an APR of 0.0365 costs 1.00 a day, so 30.00 here. A missing APR counts
  // as 0 and the tip still appears.
  const double cost30 = loan.currentBalance * loan.apr.value_or(0) / 365 * 30;
  tips << QStringLiteral("Interest costs you ") + formatCurrency(cost30) +
              QStringLiteral("/month -- every extra dollar paid reduces future interest.");
  const PaydownFigures f = paydownFigures(loan);
  // What the extra saves is interest; a loan without interest saves only payments.
  if (f.s50 > 0 && f.interestSaved50 >= 0.005)
    tips << QStringLiteral("Adding $50/month saves ~") + QString::number(f.s50) + QStringLiteral(" payments and ") +
                formatCurrency(f.interestSaved50) + QStringLiteral(" total.");
  else if (f.s50 > 0)
    tips << QStringLiteral("Adding $50/month saves ~") + QString::number(f.s50) + QStringLiteral(" payments.");
  if (f.s100 > 0) tips << QStringLiteral("Adding $100/month knocks off ~") + QString::number(f.s100) + QStringLiteral(" payments.");
  // m0 is above 0 only with a minimum payment above 0, so the fallback of 0 is not shown.
  if (f.m0 > 0)
    tips << QStringLiteral("At ") + formatCurrency(loan.minPayment.value_or(0)) + QStringLiteral("/month, payoff is in ~") +
                QString::number(f.m0) + QStringLiteral(" months.");
  return tips;
}

}  // namespace cw
