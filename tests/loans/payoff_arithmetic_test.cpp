// The payoff schedule, the chart's projection, the months count and the tips
// against closed forms, over the cases every payoff figure must get right.
#include <gtest/gtest.h>

#include "core/utils/currency_formatter.h"
#include "features/loans/interest_calculator_logic.h"
#include "features/loans/loan_payoff_logic.h"
#include "features/loans/loans_logic.h"
#include "owed_loan.h"
#include "payoff_oracle.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// Takes plain doubles, so each loan in these tests has a rate and a minimum, even if the rate is
// 0.
Loan loanOf(double balance, double apr, double minPayment) { return owedLoan(balance, apr, minPayment); }

// The last field defaults to paysOff, so rows of the table name a kind only when the loan is never
// paid off. neverCovered means the payment does not exceed the first month's interest; pastLimit
// means it does, but the count runs over kPayoffMonthLimit.
struct PayoffCase {
  const char* name;
  double balance;
  double apr;
  double payment;
  enum { paysOff, neverCovered, pastLimit } kind = paysOff;
};

// 300,000 at 7 % is 1,750 a month of interest; 5,000 at 24.99 % is 104.125.
const std::vector<PayoffCase>& payoffCases() {
  // Built once and handed out by reference, so both tests walk the same cases. 1,000.008 at 250
  // leaves 0.008 after four payments, which is over half a cent and takes a fifth. The level
  // payments are rounded up to the cent; rounded down, they would leave a remainder for one
  // payment more than the term.
  static const std::vector<PayoffCase> cases = {
      {"ordinary", 10000, 0.06, 200},
      {"0 %", 1000, 0.0, 300},
      {"a last payment under a cent", 1000.008, 0.0, 250},
      {"one payment left", 150, 0.12, 200},
      {"payment equal to the interest", 12000, 0.10, 100, PayoffCase::neverCovered},
      {"payment below the interest", 12000, 0.10, 80, PayoffCase::neverCovered},
      {"30-year term", 300000, 0.07, levelPayment(300000, 0.07, 360)},
      {"50-year term", 300000, 0.07, levelPayment(300000, 0.07, 600)},
      {"617 months", 300000, 0.07, 1800},
      {"24.99 %", 5000, 0.2499, 200},
      {"24.99 % below the interest", 5000, 0.2499, 100, PayoffCase::neverCovered},
      {"covers the interest, paid off after the limit", 300000, 0.07, 1750.50, PayoffCase::pastLimit},
  };
  return cases;
}

}  // namespace

TEST(PayoffArithmetic, ScheduleProjectionAndCountAgreeWithTheClosedForm) {
  const QDateTime now(QDate(2025, 1, 31), QTime(9, 0));
  for (const PayoffCase& c : payoffCases()) {
    SCOPED_TRACE(c.name);
    const Loan loan = loanOf(c.balance, c.apr, c.payment);
    const std::optional<PayoffOracle> o = payoffOracle(c.balance, c.apr, c.payment);
    const PayoffSchedule schedule = payoffSchedule(loan, 0);
    const PayoffProjection projection = buildPayoffProjection(loan, {}, now.toMSecsSinceEpoch());
    const std::optional<int> months = monthsToPayoff(c.balance, c.apr, c.payment);
    if (c.kind != PayoffCase::paysOff) {
      // Never paid off: no row, no count, no projected month, no interest total.
      EXPECT_EQ(c.kind == PayoffCase::neverCovered, !o.has_value());
      // The closed form knows no limit, so it still gives a count for such a loan. 1,750.50 is
      // only 0.50 above the first month's interest and takes about 1,400 payments.
      if (o) EXPECT_GT(o->payments, kPayoffMonthLimit);
      EXPECT_TRUE(schedule.rows.empty());
      EXPECT_EQ(schedule.totalInterest, 0);
      EXPECT_EQ(schedule.pastLimit, c.kind == PayoffCase::pastLimit);
      // The schedule and the tab tell the two reasons apart, while the projection below reports
      // both as neverPaysOff.
      EXPECT_EQ(payoffTabFigures(loan, 0).interestNotCovered, c.kind == PayoffCase::neverCovered);
      EXPECT_EQ(months, std::nullopt);
      EXPECT_TRUE(projection.points.empty());
      EXPECT_TRUE(projection.neverPaysOff);
      continue;
    }
    ASSERT_TRUE(o);
    // Guards the table itself: if the exact count lay almost on a whole number, rounding could put
    // the app and the closed form one payment apart. At 0 % no logarithm is involved and the check
    // is skipped.
    if (c.apr > 0) EXPECT_GT(payoffCountMargin(c.balance, c.apr, c.payment), 1e-6);
    EXPECT_LE(o->payments, kPayoffMonthLimit);
    // Must stop the test on a mismatch, since back() on an empty list below would be undefined.
    ASSERT_EQ(int(schedule.rows.size()), o->payments);
    EXPECT_FALSE(schedule.pastLimit);
    EXPECT_NEAR(schedule.totalInterest, o->interest, 1e-4);
    EXPECT_NEAR(schedule.rows.back().payment, o->lastPayment, 1e-4);
    // Compared exactly: the last row must be set to 0, with no rounding remainder left.
    EXPECT_EQ(schedule.rows.back().balance, 0);
    EXPECT_EQ(months, o->payments);
    // The chart projects the same months at the minimum, a calendar month
    // apart, ending on the tab's debt-free day.
    ASSERT_EQ(int(projection.points.size()), o->payments);
    EXPECT_FALSE(projection.neverPaysOff);
    EXPECT_NEAR(payoffInterestSums(projection.points).remaining, o->interest, 1e-4);
    // Counted from the start date in one step, so a short month does not shift later ones: from 31
    // January come 28 February and then 31 March. For 10,000 at 200, 58 months on is 30 November
    // 2029.
    const QDate last = calendarMonthsAfter(now.date(), o->payments);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(projection.points.back().date), QDateTime(last, QTime(9, 0)));
    EXPECT_EQ(debtFreeDate(int(schedule.rows.size()), now), QDateTime(last, QTime(9, 0)));
    // Point 0 is the first payment, one month after now, hence the i + 1.
    for (size_t i = 0; i < projection.points.size(); ++i)
      ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(projection.points[i].date).date(),
                calendarMonthsAfter(now.date(), int(i) + 1));
  }
}

// What is left below half a cent is paid off, for the tab, the chart and the
// debt-free day alike: 1,000.004 at 250 a month is four payments.
TEST(PayoffArithmetic, LessThanHalfACentLeftIsPaidOffEverywhere) {
  // The closed form is not used here. It has no half-cent rule and would count a fifth payment for
  // the 0.004 left after four.
  const QDateTime now(QDate(2025, 1, 31), QTime(9, 0));
  const Loan loan = loanOf(1000.004, 0.0, 250);
  const PayoffSchedule schedule = payoffSchedule(loan, 0);
  const PayoffProjection projection = buildPayoffProjection(loan, {}, now.toMSecsSinceEpoch());
  EXPECT_EQ(schedule.rows.size(), 4u);
  EXPECT_EQ(projection.points.size(), 4u);
  EXPECT_EQ(monthsToPayoff(1000.004, 0.0, 250), 4);
  EXPECT_EQ(schedule.rows.back().balance, 0);
  EXPECT_EQ(projection.points.back().balance, 0);
  EXPECT_EQ(debtFreeDate(int(schedule.rows.size()), now), QDateTime(QDate(2025, 5, 31), QTime(9, 0)));
}

TEST(PayoffArithmetic, TheIssuesFiguresForThreeHundredThousandAtSevenPercent) {
  // 617 payments and $808,994.10 of interest, also by the closed form.
  const std::optional<PayoffOracle> o = payoffOracle(300000, 0.07, 1800);
  // Stops before the value is read. The figures fit together: 616 payments of 1,800 and a last one
  // of 194.10 make 1,108,994.10, which is the 300,000 borrowed plus the interest.
  ASSERT_TRUE(o);
  EXPECT_EQ(o->payments, 617);
  EXPECT_NEAR(o->interest, 808994.10, 0.005);
  const PayoffSchedule s = payoffSchedule(loanOf(300000, 0.07, 1800), 0);
  EXPECT_EQ(s.rows.size(), 617u);
  EXPECT_NEAR(s.totalInterest, 808994.10, 0.005);
}

// Compares the loan at its own payment with the same loan at 50 more. m0 and m50 are the two
// payment counts, s50 is their difference and interestSaved50 the difference in interest.
TEST(PayoffArithmetic, AddingFiftySavesTheInterestItSaves) {
  for (const PayoffCase& c : payoffCases()) {
    SCOPED_TRACE(c.name);
    const Loan loan = loanOf(c.balance, c.apr, c.payment);
    const PaydownFigures f = paydownFigures(loan);
    const QStringList tips = paydownTips(loan);
    const std::optional<PayoffOracle> at = payoffOracle(c.balance, c.apr, c.payment);
    const std::optional<PayoffOracle> more = payoffOracle(c.balance, c.apr, c.payment + 50);
    const bool paysOff = at && at->payments <= kPayoffMonthLimit;
    // A loan that is never paid off has a count of 0 here, where monthsToPayoff gives none.
    EXPECT_EQ(f.m0, paysOff ? at->payments : 0);
    ASSERT_TRUE(more);
    // In each case of the table 50 more is enough to pay off within the limit, so m50 is checked
    // even where m0 is 0. A new case has to keep to this.
    ASSERT_LE(more->payments, kPayoffMonthLimit);
    EXPECT_EQ(f.m50, more->payments);
    if (!paysOff) {
      // Nothing to save against a payment that never pays the loan off.
      EXPECT_EQ(f.s50, 0);
      // Joined into one text so that a part of any tip is found; contains() on the list itself
      // matches whole tips only.
      EXPECT_FALSE(tips.join(u'\n').contains("Adding $50/month"));
      EXPECT_FALSE(tips.join(u'\n').contains("payoff is in"));
      continue;
    }
    EXPECT_EQ(f.s50, at->payments - more->payments);
    const double saved = at->interest - more->interest;
    EXPECT_NEAR(f.interestSaved50, saved, 1e-4);
    // Three outcomes: no payment saved means no tip is looked for, as with 150 left at 200 a
    // month, which is one payment either way. A saving that rounds to at least a cent is named,
    // and a smaller one, as at 0 %, leaves the money out.
    const QString expected =
        f.s50 == 0 ? QString()
        : saved >= 0.005
            ? QString("Adding $50/month saves ~%1 payments and %2 total.").arg(f.s50).arg(formatCurrency(saved))
            : QString("Adding $50/month saves ~%1 payments.").arg(f.s50);
    if (!expected.isEmpty()) EXPECT_TRUE(tips.contains(expected)) << tips.join(u'\n').toStdString();
    EXPECT_TRUE(tips.contains(QString("At %1/month, payoff is in ~%2 months.")
                                  .arg(formatCurrency(c.payment))
                                  .arg(at->payments)));
  }
  // 10,000 at 6 %: 58 payments of 200 or 45 of 250. The saving is the
  // interest, about 351, where 13 payments times 50 made 650.
  const PaydownFigures ordinary = paydownFigures(loanOf(10000, 0.06, 200));
  const std::optional<PayoffOracle> at = payoffOracle(10000, 0.06, 200);
  const std::optional<PayoffOracle> more = payoffOracle(10000, 0.06, 250);
  EXPECT_EQ(ordinary.s50, 13);
  EXPECT_NEAR(ordinary.interestSaved50, at->interest - more->interest, 1e-6);
  EXPECT_LT(ordinary.interestSaved50, 13 * 50);
  // A 0 % loan saves payments, not money.
  const QStringList zero = paydownTips(loanOf(1000, 0.0, 300));
  // 1,000 takes four payments of 300 or three of 350.
  EXPECT_TRUE(zero.contains("Adding $50/month saves ~1 payments.")) << zero.join(u'\n').toStdString();
}
