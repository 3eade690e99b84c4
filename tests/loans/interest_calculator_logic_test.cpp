#include <gtest/gtest.h>

#include "core/utils/currency_formatter.h"
#include "features/loans/interest_calculator_logic.h"
#include "payoff_oracle.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

using namespace cw;

namespace {

using test::local;

std::vector<LoanPayment> paymentsOn(const std::vector<QDateTime>& newestFirst) {
  std::vector<LoanPayment> out;
  for (const QDateTime& d : newestFirst) {
    LoanPayment p;
    p.amount = 100;
    p.paymentDate = d.toMSecsSinceEpoch();
    out.push_back(p);
  }
  return out;
}

Loan interestLoan(double balance, double apr, std::optional<double> minPayment, std::optional<qint64> dueDay = {}) {
  Loan l;
  l.currentBalance = balance;
  l.apr = apr;
  l.minPayment = minPayment;
  l.paymentDueDay = dueDay;
  return l;
}

TEST(InterestCalculatorLogic, ThePeriodPrediction) {
  const QDateTime now = local(2025, 3, 10, 9);
  // No payments: from today, to the due day next month or 30 days on.
  EXPECT_EQ(predictInterestPeriod({}, 15, now), (InterestPeriod{local(2025, 3, 10), local(2025, 4, 15), 31}));
  EXPECT_EQ(predictInterestPeriod({}, std::nullopt, now).days, 30);
  // One payment anchors, but predicts no day.
  const InterestPeriod one = predictInterestPeriod(paymentsOn({local(2025, 3, 2, 12)}), std::nullopt, now);
  EXPECT_EQ(one.start, local(2025, 3, 2));
  EXPECT_EQ(one.days, 30);
  // Days 14, 15, 15, 16, 14, 15 -> 14 (89 / 6 rounded down).
  const InterestPeriod typical =
      predictInterestPeriod(paymentsOn({local(2025, 3, 14, 8), local(2025, 2, 15, 8), local(2025, 1, 15, 8),
                                        local(2024, 12, 16, 8), local(2024, 11, 14, 8), local(2024, 10, 15, 8)}),
                            28, now);
  EXPECT_EQ(typical.end, local(2025, 4, 14));
  // Days 1 and 28 are too far apart: the due day is used.
  EXPECT_EQ(predictInterestPeriod(paymentsOn({local(2025, 3, 1, 8), local(2025, 1, 28, 8)}), 20, now).end,
            local(2025, 4, 20));
  // 1 January with due day 31: 28 February, and 58 days clamped to 31.
  const InterestPeriod jan = predictInterestPeriod(paymentsOn({local(2025, 1, 1, 8)}), 31, now);
  EXPECT_EQ(jan.end, local(2025, 2, 28));
  EXPECT_EQ(jan.days, 31);
  EXPECT_EQ(predictInterestPeriod(paymentsOn({local(2024, 1, 1, 8)}), 31, now).end, local(2024, 2, 29));
  // December rolls into January; day 31 in a 30-day month is the 30th.
  EXPECT_EQ(predictInterestPeriod(paymentsOn({local(2024, 12, 5, 8)}), 10, now).end, local(2025, 1, 10));
  EXPECT_EQ(predictInterestPeriod(paymentsOn({local(2025, 3, 31, 8)}), 31, now).end, local(2025, 4, 30));
}

TEST(InterestCalculatorLogic, OverridesAndTheRate) {
  EXPECT_EQ(overriddenPeriodDays("45", 30), 45);
  EXPECT_EQ(overriddenPeriodDays("0", 30), 30);
  EXPECT_EQ(overriddenPeriodDays("", 30), 30);
  EXPECT_EQ(dailyPeriodicRateText(0.065), "DPR: 0.017808% per day");
}

TEST(InterestCalculatorLogic, PaydownFiguresAndTips) {
  EXPECT_EQ(paydownFigures(interestLoan(1000, 0.18, 15)).m0, 0);
  EXPECT_EQ(paydownFigures(interestLoan(1000, 0.18, 16)).m0, 187);
  EXPECT_EQ(paydownFigures(interestLoan(1000, 0.18, 100)).m0, 11);
  // 1,246 months at the minimum is past the limit: no count and nothing saved
  // against it, though 50 more pays off in 478.
  const PaydownFigures slow = paydownFigures(interestLoan(100000, 0.06, 501));
  EXPECT_EQ(slow.m0, 0);
  EXPECT_EQ(slow.m50, 478);
  EXPECT_EQ(slow.s50, 0);

  // At or below the interest only the interest tip (and the due-day one) show.
  const QStringList low = paydownTips(interestLoan(1000, 0.18, 15, 12));
  ASSERT_EQ(low.size(), 2);
  EXPECT_EQ(low[0], "Pay $15.00 by Day 12 each month to stay current.");
  EXPECT_EQ(low[1], "Interest costs you $14.79/month -- every extra dollar paid reduces future interest.");
  EXPECT_EQ(paydownTips(interestLoan(1000, 0.18, std::nullopt)).size(), 1);

  const PaydownFigures f = paydownFigures(interestLoan(1000, 0.18, 16));
  const QStringList all = paydownTips(interestLoan(1000, 0.18, 16));
  ASSERT_EQ(all.size(), 4);
  EXPECT_EQ(f.s50, 169);
  // The interest at 16 a month less the interest at 66, not 169 × 50.
  EXPECT_EQ(all[1], QString("Adding $50/month saves ~169 payments and %1 total.").arg(formatCurrency(f.interestSaved50)));
  EXPECT_NEAR(f.interestSaved50,
              test::payoffOracle(1000, 0.18, 16)->interest - test::payoffOracle(1000, 0.18, 66)->interest, 1e-4);
  EXPECT_EQ(all[2], QString("Adding $100/month knocks off ~%1 payments.").arg(f.s100));
  EXPECT_EQ(all[3], "At $16.00/month, payoff is in ~187 months.");
}

}  // namespace
