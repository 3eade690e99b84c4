#include <gtest/gtest.h>

#include "features/loans/loan_payoff_logic.h"
#include "owed_loan.h"
#include "support/new_york_time.h"

using namespace cw;

namespace {

constexpr qint64 kNow = 1'750'000'000'000LL;

Loan payoffLoan(double balance, std::optional<double> apr, std::optional<double> minPayment) {
  return test::owedLoan(balance, apr, minPayment);
}

TEST(LoanPayoffLogic, RecordedPaymentsBecomeActualPointsOldestFirst) {
  LoanPayment older;
  older.amount = 120;
  older.paymentDate = 1000;
  older.balanceBefore = 1000.0;
  older.newBalance = 900.0;
  LoanPayment newer;
  newer.amount = 50;
  newer.paymentDate = 2000;
  const std::vector<AmortPoint> points =
      buildPayoffProjection(payoffLoan(850, std::nullopt, 50), {newer, older}, kNow).points;
  ASSERT_EQ(points.size(), 2u);  // no APR: no projection
  // Without portions the split comes from the balances: 100 principal, 20 interest.
  EXPECT_EQ(points[0], (AmortPoint{1000, 900, 100, 20, 120, false}));
  // Nothing known: the loan's balance and no split.
  EXPECT_EQ(points[1], (AmortPoint{2000, 850, 0, 0, 50, false}));
}

TEST(LoanPayoffLogic, TheProjectionNeedsAnAprAMinimumAndABalance) {
  for (const Loan& l : {payoffLoan(1000, 0.1, std::nullopt), payoffLoan(1000, 0.1, 0), payoffLoan(0, 0.1, 50),
                        payoffLoan(-5, 0.1, 50)}) {
    const PayoffProjection none = buildPayoffProjection(l, {}, kNow);
    EXPECT_TRUE(none.points.empty());
    EXPECT_FALSE(none.neverPaysOff);
  }

  // An APR of 0 still projects; the exact last step ends at 0. Points are a
  // calendar month apart.
  const std::vector<AmortPoint> exact = buildPayoffProjection(payoffLoan(1000, 0.0, 500), {}, kNow).points;
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0].date, QDateTime::fromMSecsSinceEpoch(kNow).addMonths(1).toMSecsSinceEpoch());
  EXPECT_EQ(exact[1].balance, 0);
  EXPECT_EQ(exact[1].payment, 500);
  EXPECT_TRUE(exact[1].projected);

  // The last payment is only what is left.
  const std::vector<AmortPoint> tail = buildPayoffProjection(payoffLoan(1200, 0.12, 500), {}, kNow).points;
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_NEAR(tail[2].payment, tail[1].balance * 1.01, 1e-9);
}

TEST(LoanPayoffLogic, AMinimumAtOrBelowTheInterestNeverPaysOff) {
  // 12,000 at 10 %: 100 a month is exactly the interest. No month is
  // projected, and the recorded payments stay.
  LoanPayment recorded;
  recorded.amount = 100;
  recorded.paymentDate = 1000;
  for (double minimum : {100.0, 80.0}) {
    const PayoffProjection p = buildPayoffProjection(payoffLoan(12000, 0.1, minimum), {recorded}, kNow);
    EXPECT_TRUE(p.neverPaysOff) << minimum;
    ASSERT_EQ(p.points.size(), 1u) << minimum;
    EXPECT_FALSE(p.points[0].projected);
    const PayoffSchedule s = payoffSchedule(payoffLoan(12000, 0.1, minimum), 0);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_FALSE(s.pastLimit);  // the interest notice says why
  }
  // An extra payment that covers the interest gives a schedule.
  EXPECT_FALSE(payoffSchedule(payoffLoan(12000, 0.1, 80), 50).rows.empty());
}

TEST(LoanPayoffLogic, TheSchedule) {
  EXPECT_TRUE(payoffSchedule(payoffLoan(1000, 0.1, std::nullopt), 0).rows.empty());
  EXPECT_TRUE(payoffSchedule(payoffLoan(0, 0.1, 100), 0).rows.empty());

  const PayoffSchedule plain = payoffSchedule(payoffLoan(1000, std::nullopt, 300), 0);
  ASSERT_EQ(plain.rows.size(), 4u);
  EXPECT_EQ(plain.rows.back(), (AmortRow{4, 100, 0, 100, 0}));
  EXPECT_EQ(plain.totalInterest, 0);

  const PayoffSchedule withExtra = payoffSchedule(payoffLoan(1000, 0.12, 300), 200);
  ASSERT_EQ(withExtra.rows.size(), 3u);
  EXPECT_EQ(withExtra.rows[0], (AmortRow{1, 500, 10, 490, 510}));
  EXPECT_DOUBLE_EQ(withExtra.rows.back().balance, 0);
  double interest = 0;
  for (const AmortRow& r : withExtra.rows) interest += r.interest;
  EXPECT_DOUBLE_EQ(withExtra.totalInterest, interest);

  // A negative extra that would leave nothing falls back to the minimum.
  EXPECT_EQ(payoffSchedule(payoffLoan(1000, std::nullopt, 300), -400).rows.size(), 4u);
  // Past 360 rows the schedule runs on until the loan is paid.
  const PayoffSchedule longOne = payoffSchedule(payoffLoan(100000, 0.06, 520), 0);
  ASSERT_GT(longOne.rows.size(), 360u);
  EXPECT_EQ(longOne.rows.back().balance, 0);
  EXPECT_FALSE(longOne.pastLimit);
}

TEST(LoanPayoffLogic, TabFigures) {
  EXPECT_EQ(payoffSliderMax(200.0), 1000);
  EXPECT_EQ(payoffSliderMax(500.0), 1500);
  EXPECT_EQ(payoffSliderMax(std::nullopt), 1000);
  EXPECT_EQ(roundedExtra(347), 350);
  EXPECT_EQ(roundedExtra(344), 340);
  // Calendar months, a day the month lacks becoming its last day.
  const QDateTime now(QDate(2025, 1, 1), QTime(9, 0));
  EXPECT_EQ(debtFreeDate(12, now), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
  EXPECT_EQ(debtFreeDate(0, now), std::nullopt);
  EXPECT_EQ(debtFreeDate(1, QDateTime(QDate(2025, 1, 31), QTime(9, 0))), QDateTime(QDate(2025, 2, 28), QTime(9, 0)));
  EXPECT_EQ(debtFreeDate(13, QDateTime(QDate(2023, 1, 29), QTime(9, 0))), QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
}

TEST(LoanPayoffLogic, ChartLabelsAndSums) {
  for (const auto& [value, label] : std::vector<std::pair<double, QString>>{
           {0, "$0"}, {950, "$950"}, {999.4, "$999"}, {1000, "$1k"}, {12400, "$12k"}, {12600, "$13k"}})
    EXPECT_EQ(compactAxisCurrency(value), label) << value;
  for (const auto& [points, every] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {4, 1}, {5, 2}, {361, 91}})
    EXPECT_EQ(payoffDateLabelEvery(points), every) << points;

  const std::vector<AmortPoint> points = {{1, 900, 100, 20, 120, false},
                                          {2, 800, 95, 25, 120, false},
                                          {3, 700, 90, 30, 120, true}};
  const PayoffInterestSums sums = payoffInterestSums(points);
  EXPECT_EQ(sums.paid, 45);
  EXPECT_EQ(sums.remaining, 30);
  EXPECT_EQ(sums.total(), 75);

  // The chart shows with an APR, or without one when a payment has a split.
  LoanPayment plain;
  LoanPayment split;
  split.interestPortion = 4.0;
  EXPECT_TRUE(payoffChartApplies(payoffLoan(1000, 0.05, 50), {}));
  EXPECT_FALSE(payoffChartApplies(payoffLoan(1000, std::nullopt, 50), {plain}));
  EXPECT_TRUE(payoffChartApplies(payoffLoan(1000, std::nullopt, 50), {plain, split}));
}

TEST(LoanPayoffLogic, TouchedPointCard) {
  const Loan loan = payoffLoan(900, 0.0365, 120);
  const TouchedPointFigures f = touchedPointFigures({1, 900, 100, 20, 120, false}, loan);
  EXPECT_EQ(f.balanceBefore, 1000);
  EXPECT_NEAR(f.dailyInterest, 0.1, 1e-12);
  EXPECT_NEAR(f.principalPercent, 83.333, 1e-3);
  // Without a payment the share is 0; without an APR so is the daily cost.
  EXPECT_EQ(touchedPointFigures({1, 900, 0, 0, 0, false}, loan).principalPercent, 0);
  EXPECT_EQ(touchedPointFigures({1, 900, 100, 20, 120, false}, payoffLoan(900, std::nullopt, 120)).dailyInterest, 0);
}

TEST(LoanPayoffLogic, TabFiguresAtAnExtraAmount) {
  // 12,000 at 10 %: the month's interest is 100.
  struct Case {
    std::optional<double> minPayment;
    double extra;
    double nextPrincipal;
    double totalMonthly;
    bool notCovered;
  } cases[] = {
      {100, 0, 0, 100, true},            // payment equal to the interest
      {80, 0, 0, 80, true},              // below it
      {80, 50, 30, 130, false},          // the extra covers it
      {std::nullopt, 0, 0, 0, false},    // no minimum: nothing to cover
      {300, -400, 0, 300, false},        // a sum at or below 0 falls back to the minimum
  };
  for (const Case& c : cases) {
    const PayoffTabFigures f = payoffTabFigures(payoffLoan(12000, 0.1, c.minPayment), c.extra);
    EXPECT_NEAR(f.nextInterest, 100, 1e-9);
    EXPECT_NEAR(f.nextPrincipal, c.nextPrincipal, 1e-9) << c.extra;
    EXPECT_NEAR(f.balanceAfter, 12000 - c.nextPrincipal, 1e-9);
    EXPECT_EQ(f.totalMonthly, c.totalMonthly);
    EXPECT_EQ(f.interestNotCovered, c.notCovered) << c.minPayment.value_or(-1) << " " << c.extra;
  }
  // No APR: never uncovered; the principal is at most the balance.
  const PayoffTabFigures noApr = payoffTabFigures(payoffLoan(50, std::nullopt, 100), 0);
  EXPECT_FALSE(noApr.interestNotCovered);
  EXPECT_EQ(noApr.nextPrincipal, 50);
  EXPECT_EQ(noApr.balanceAfter, 0);
}

}  // namespace
