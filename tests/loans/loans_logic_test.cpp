/*
 * Checks the loan calculations apart from any screen: repaid fraction, due dates, months to
 * payoff, payment splits, the stored payment plan and the defaults of the payment form. Most tests
 * walk a table of cases through one function, with the current time passed in as an argument so
 * that results do not depend on the day of the run. The plan is tested first as JSON text and then
 * through the app_config table, which is the one part that needs a database. Dates are local
 * wall-clock times, so month ends and the change to summer time are part of what is checked.
 */
#include <cmath>
#include <limits>

#include "../daos_accounts/dao_fixture.h"
#include "features/loans/loan_payment_plan.h"
#include "features/loans/loans_logic.h"
#include "features/loans/log_loan_payment_logic.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// Leaves rate and minimum unset, as the paid fraction is worked out from principal and balance
// alone.
Loan figuresLoan(double principal, double balance) {
  Loan l;
  l.id = "L";
  l.name = "Car";
  l.principal = principal;
  l.currentBalance = balance;
  return l;
}

// The id is the ISO text of the date, so payments on different times get different ids. The amount
// of 100 is a filler that the split test overwrites.
LoanPayment paymentOn(const QDateTime& when, std::optional<QString> account = {}) {
  LoanPayment p;
  p.id = when.toString(Qt::ISODate);
  p.loanId = "L";
  p.amount = 100;
  p.paymentDate = when.toMSecsSinceEpoch();
  p.bankAccountId = std::move(account);
  return p;
}

// The fraction stays within 0 to 1 for odd input: a zero, negative or NaN principal gives 0, a
// balance above the principal gives 0 and a negative balance gives 1. In between, 250 left of
// 1,000 is 0.75.
TEST(LoanFigures, PaidFraction) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double principal, balance, expected;
  } cases[] = {
      {0, 0, 0},          {-5, -10, 0},       {nan, 10, 0},       {1000, 1500, 0},
      {1000, 0, 1},       {1000, -20, 1},     {1000, 250, 0.75},  {1000, 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(loanPaidFraction(figuresLoan(c.principal, c.balance)), c.expected)
        << c.principal << " / " << c.balance;
}

// The day is clamped to the month it lands in, and again after moving on a month. Day 30 on 31
// January 2025 has passed, so the answer moves to February and becomes the 28th.
TEST(LoanFigures, NextDueDateClampsTheDayInBothMonths) {
  struct Case {
    std::optional<qint64> day;
    QDateTime now;
    std::optional<QDate> expected;
  } cases[] = {
      {std::nullopt, local(2025, 2, 15, 9), std::nullopt},
      {31, local(2025, 2, 15, 9), QDate(2025, 2, 28)},  // common year
      {31, local(2024, 2, 15, 9), QDate(2024, 2, 29)},  // leap year
      {30, local(2025, 4, 29, 9), QDate(2025, 4, 30)},
      {30, local(2025, 1, 31, 9), QDate(2025, 2, 28)},  // passed: next month, clamped
      {30, local(2024, 1, 31, 9), QDate(2024, 2, 29)},
      {15, local(2025, 6, 15, 23, 59), QDate(2025, 6, 15)},  // due today counts
      {10, local(2025, 12, 20, 9), QDate(2026, 1, 10)},      // December rolls into January
      {0, local(2025, 6, 1, 9), QDate(2025, 6, 1)},          // 0 acts as 1
      {-4, local(2025, 6, 2, 9), QDate(2025, 7, 1)},
  };
  for (const Case& c : cases) {
    const std::optional<QDateTime> due = nextLoanDueDate(c.day, c.now);
    // Stops the test on a mismatch, because the lines below read both values. When both are empty
    // there is nothing more to compare.
    ASSERT_EQ(due.has_value(), c.expected.has_value()) << c.now.toString(Qt::ISODate).toStdString();
    if (!due) continue;
    EXPECT_EQ(due->date(), *c.expected) << c.now.toString(Qt::ISODate).toStdString();
    // The due date is the start of its day, yet 23:59 on that day still counts as due today, so
    // dates are compared and not times.
    EXPECT_EQ(due->time(), QTime(0, 0));
  }
}

TEST(LoanFigures, MonthsToPayoffStopsAtTheLimit) {
  // 18 % APR on 1,000 is 15 a month of interest.
  EXPECT_EQ(monthsToPayoff(1000, 0.18, 15), std::nullopt);
  // One unit above the interest is enough to pay off: ln(16) / ln(1.015) is about 186.2, so the
  // 187th payment clears the loan. At exactly 15 the balance never falls and there is no count.
  EXPECT_EQ(monthsToPayoff(1000, 0.18, 16), 187);
  EXPECT_EQ(monthsToPayoff(1000, 0.18, 100), 11);
  // Past 600 months the count goes on; paid off only after the limit (1,707
  // months at 6 % paying 50.01 on 10,000) there is no count, as for a payment
  // that never pays the loan off.
  EXPECT_EQ(monthsToPayoff(1000, 0.18, 15.001), 646);
  EXPECT_EQ(monthsToPayoff(10000, 0.06, 50.01), std::nullopt);
  // A missing rate acts as 0 %, so 1,000 / 100 is 10. A payment of 0 gives no count, while a
  // balance under half a cent is already paid off and gives 0, which is not the same as none.
  EXPECT_EQ(monthsToPayoff(1000, std::nullopt, 100), 10);
  EXPECT_EQ(monthsToPayoff(1000, std::nullopt, 0), std::nullopt);
  EXPECT_EQ(monthsToPayoff(0.004, 0.1, 50), 0);
}

TEST(LoanFigures, GivenTotalsClampTheOutstandingBalance) {
  const auto totals = [](double lent, double outstanding) {
    LoansGivenData g;
    g.principalLent = lent;
    g.outstandingBalance = outstanding;
    return LoanGivenTotals::of(g);
  };
  // The fields are lent, outstanding, repaid and fraction. An outstanding 800 on 500 lent is cut
  // to 500, and -30 is raised to 0, so outstanding and repaid still add up to the amount lent.
  EXPECT_EQ(totals(500, 800), (LoanGivenTotals{500, 500, 0, 0}));
  EXPECT_EQ(totals(500, -30), (LoanGivenTotals{500, 0, 500, 1}));
  EXPECT_EQ(totals(500, 125), (LoanGivenTotals{500, 125, 375, 0.75}));
  // Nothing lent must give 0, where a plain division of 0 by 0 would give NaN.
  EXPECT_EQ(totals(0, 0).fraction, 0);
}

TEST(LoanFigures, PaymentSplitFillsWhatTheRowLeavesOut) {
  struct Case {
    std::optional<double> principal, interest, before, after;
    LoanPaymentSplit expected;
  } cases[] = {
      {400, std::nullopt, std::nullopt, std::nullopt, {400, 100, std::nullopt}},
      {std::nullopt, std::nullopt, 1000, 600, {400, 100, 600}},
      {std::nullopt, std::nullopt, std::nullopt, 600, {std::nullopt, std::nullopt, 600}},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
      {600, std::nullopt, std::nullopt, std::nullopt, {600, 0, std::nullopt}},  // never below 0
      {420, 75, 1000, 580, {420, 75, 580}},                                     // stored values win
  };
  // The amount is 500 throughout. A stored principal of 400 leaves 100 of interest; without one,
  // the principal comes from the balances, 1000 - 600 = 400. A new balance alone is not enough to
  // derive either part. Stored parts are kept even when they do not add up, as 420 + 75 = 495
  // shows.
  for (const Case& c : cases) {
    LoanPayment p = paymentOn(local(2025, 1, 1));
    p.amount = 500;
    p.principalPortion = c.principal;
    p.interestPortion = c.interest;
    p.balanceBefore = c.before;
    p.newBalance = c.after;
    EXPECT_EQ(LoanPaymentSplit::of(p), c.expected);
  }
}

TEST(LoanFigures, PlanIsWrittenInItsOwnOrderWithFractionParts) {
  const LoanPaymentPlan plan{QDateTime::fromMSecsSinceEpoch(1735689600000), 12000.0, 412.5};
  // The text is compared character by character, so the member order and the ".0" on whole amounts
  // are part of the stored format. The date is written as a plain integer.
  EXPECT_EQ(plan.toJson(), R"({"plannedDateMs":1735689600000,"targetBalance":12000.0,"estimatedAmount":412.5})");
  EXPECT_EQ(LoanPaymentPlan::fromJson(plan.toJson()), plan);
  // 0.1 + 0.2 is not exactly 0.3 in binary, so the text needs all 17 digits to read back as the
  // same double.
  const LoanPaymentPlan tiny{QDateTime::fromMSecsSinceEpoch(0), 0.1 + 0.2, 0};
  EXPECT_EQ(tiny.toJson(), R"({"plannedDateMs":0,"targetBalance":0.30000000000000004,"estimatedAmount":0.0})");
}

// A plan needs all three members. The date must be written as an integer: an exponent, a fraction
// part or quotes make the plan unreadable, even where the value is whole. 8640000000000001 fits a
// 64-bit integer but is still refused as a date, and the longer number does not fit at all.
TEST(LoanFigures, UnreadablePlansCountAsNone) {
  const char* unreadable[] = {
      "null",
      "not json",
      "[1,2]",
      R"({"targetBalance":1.0,"estimatedAmount":2.0})",
      R"({"plannedDateMs":1.7e12,"targetBalance":1.0,"estimatedAmount":2.0})",
      R"({"plannedDateMs":1700000000000.0,"targetBalance":1.0,"estimatedAmount":2.0})",
      R"({"plannedDateMs":"1700000000000","targetBalance":1.0,"estimatedAmount":2.0})",
      R"({"plannedDateMs":1700000000000,"targetBalance":"1","estimatedAmount":2.0})",
      R"({"plannedDateMs":1700000000000,"targetBalance":1.0})",
      R"({"plannedDateMs":8640000000000001,"targetBalance":1.0,"estimatedAmount":2.0})",
      R"({"plannedDateMs":99999999999999999999,"targetBalance":1.0,"estimatedAmount":2.0})",
  };
  for (const char* text : unreadable) EXPECT_EQ(LoanPaymentPlan::fromJson(QString::fromLatin1(text)), std::nullopt) << text;

  // Any number reads for the amounts; members may come in any order and nest.
  const auto plan = LoanPaymentPlan::fromJson(
      R"( { "note" : {"plannedDateMs": 1.5}, "estimatedAmount" : 3e2, "targetBalance":12000, "plannedDateMs" : -86400000 } )");
  // The plannedDateMs inside "note" must not be taken for the plan's own, so 1.5 is ignored. A
  // negative date is valid: -86400000 is one day before the epoch.
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->plannedDate.toMSecsSinceEpoch(), -86400000);
  EXPECT_EQ(plan->targetBalance, 12000);
  EXPECT_EQ(plan->estimatedAmount, 300);
}

// Adds nothing to DaoTest; it gives these tests their own suite name on the same database set-up.
class LoanPlanStoreTest : public DaoTest {};

TEST_F(LoanPlanStoreTest, SaveLoadAndDeleteKeepTheRow) {
  EXPECT_EQ(loadLoanPaymentPlan(db, "L"), std::nullopt);
  const LoanPaymentPlan plan{QDateTime::fromMSecsSinceEpoch(localMs(2024, 7, 1)), 9000.0, 500.0};
  saveLoanPaymentPlan(db, "L", plan);
  // The key is "loan_plan_" followed by the loan id, so each loan has one plan. Reading the raw
  // value checks the stored text apart from the loader.
  EXPECT_EQ(appConfigDao(db).getValue("loan_plan_L"),
            QString(R"({"plannedDateMs":%1,"targetBalance":9000.0,"estimatedAmount":500.0})").arg(localMs(2024, 7, 1)));
  EXPECT_EQ(loadLoanPaymentPlan(db, "L"), plan);

  deleteLoanPaymentPlan(db, "L");
  EXPECT_EQ(loadLoanPaymentPlan(db, "L"), std::nullopt);
  // Deleting sets the value to NULL and keeps the row visible, so a count of 1 is expected here
  // and not 0.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM app_config WHERE key = 'loan_plan_L' AND value IS NULL AND is_hidden = 0"), 1);

  // The four letters "null" stored as text also read as no plan, apart from a real NULL in the
  // column.
  appConfigDao(db).setValue("loan_plan_L", QStringLiteral("null"));
  EXPECT_EQ(loadLoanPaymentPlan(db, "L"), std::nullopt);
}

// With two or more payments close together in the month, their mean day is used in the month after
// the newest one: 14, 15 and 16 give the 15th, ahead of a due day of 20. The mean is cut, not
// rounded, so 29.67 becomes 29. When the days are too far apart or there are too few payments, the
// due day takes over, and without one the date is 30 days on from the newest payment, or from now
// if there is none.
TEST(LoanPaymentForm, PredictsTheNextPaymentFromTheTypicalDay) {
  const QDateTime now = local(2025, 5, 20, 9);
  struct Case {
    std::vector<QDateTime> payments;  // newest first
    std::optional<qint64> dueDay;
    QDateTime expected;
  } cases[] = {
      {{local(2025, 3, 14, 10), local(2025, 2, 15, 10), local(2025, 1, 16, 10)}, 20, local(2025, 4, 15)},
      {{local(2025, 3, 2), local(2025, 2, 28)}, 20, local(2025, 4, 20)},  // spread 26: the due day
      {{local(2025, 3, 2), local(2025, 2, 28)}, std::nullopt, local(2025, 3, 2).addDays(30)},
      {{local(2025, 3, 31), local(2025, 2, 28), local(2025, 1, 30)}, std::nullopt, local(2025, 4, 29)},  // mean 29.67
      {{local(2025, 3, 31), local(2025, 1, 31)}, std::nullopt, local(2025, 4, 30)},                      // 31 in April
      {{local(2024, 1, 31), local(2023, 12, 31)}, std::nullopt, local(2024, 2, 29)},  // leap February
      {{local(2025, 1, 31), local(2024, 12, 31)}, std::nullopt, local(2025, 2, 28)},
      {{local(2025, 12, 10), local(2025, 11, 10)}, std::nullopt, local(2026, 1, 10)},  // into the next year
      {{local(2025, 4, 2)}, 31, local(2025, 5, 31)},                                   // one payment: the due day
      {{}, 31, local(2025, 6, 30)},                                                    // none: from now
      {{}, std::nullopt, now.addDays(30)},
      // Only the newest six count: the old 1st would widen the spread.
      {{local(2025, 7, 12), local(2025, 6, 11), local(2025, 5, 10), local(2025, 4, 12), local(2025, 3, 11),
        local(2025, 2, 10), local(2025, 1, 1)},
       std::nullopt,
       local(2025, 8, 11)},
  };
  for (const Case& c : cases) {
    std::vector<LoanPayment> payments;
    for (const QDateTime& d : c.payments) payments.push_back(paymentOn(d));
    EXPECT_EQ(predictNextPaymentDate(payments, c.dueDay, now), c.expected)
        << (c.payments.empty() ? QString("none") : c.payments.front().toString(Qt::ISODate)).toStdString();
  }
}

// Dates are subtracted without their times, and the result is held between 1 and 31. So 23:30 to
// the next midnight is one day, a date before the last payment gives 1, and the 59 days from 1
// January to 1 March give 31. No last payment gives 30.
TEST(LoanPaymentForm, PeriodCountsCalendarDaysClamped) {
  EXPECT_EQ(loanPeriodDays(std::nullopt, local(2025, 5, 1)), 30);
  EXPECT_EQ(loanPeriodDays(local(2025, 3, 1, 23, 30), local(2025, 3, 2)), 1);
  EXPECT_EQ(loanPeriodDays(local(2025, 3, 1), local(2025, 3, 1)), 1);
  EXPECT_EQ(loanPeriodDays(local(2025, 3, 1), local(2025, 2, 1)), 1);
  EXPECT_EQ(loanPeriodDays(local(2025, 1, 1), local(2025, 3, 1)), 31);
  // 9 March 2025 moves the clocks forward: still 30 days.
  EXPECT_EQ(loanPeriodDays(local(2025, 2, 20, 8), local(2025, 3, 22)), 30);
}

TEST(LoanPaymentForm, EstimateSplitsTheTypedAmount) {
  const LoanInterestEstimate e = estimateLoanInterest(12000, 0.06, std::nullopt, local(2025, 6, 1), "500.00");
  // The daily rate is 12,000 × 0.06 / 365. Without an earlier payment the period is 30 days, which
  // makes 59.18 of interest and leaves 440.82 of the 500 as principal.
  EXPECT_NEAR(e.dailyRate, 1.9726027, 1e-7);
  EXPECT_EQ(e.periodDays, 30);
  EXPECT_NEAR(e.interest, 59.178082, 1e-6);
  EXPECT_NEAR(e.principal, 440.821918, 1e-6);
  // 40 does not cover the interest of 59.18, and the principal stops at 0 instead of going
  // negative.
  EXPECT_EQ(estimateLoanInterest(12000, 0.06, std::nullopt, local(2025, 6, 1), "40").principal, 0);
  EXPECT_EQ(estimateLoanInterest(12000, 0.06, std::nullopt, local(2025, 6, 1), "abc").principal, 0);
  // The typed text may hold a thousands separator. With no rate there is no interest, so the whole
  // amount is principal.
  EXPECT_EQ(estimateLoanInterest(12000, std::nullopt, std::nullopt, local(2025, 6, 1), "1,000").principal, 1000);
}

TEST(LoanPaymentForm, SecondPaymentNoteCountsWholeDaysWithTimes) {
  const QDateTime last = local(2025, 4, 1, 18);
  EXPECT_EQ(secondPaymentDays(std::nullopt, local(2025, 4, 2)), std::nullopt);
  EXPECT_EQ(secondPaymentDays(last, local(2025, 4, 10, 18)), 9);
  // Elapsed time counts here, unlike in the period above: one minute short of ten days is still 9,
  // and exactly ten days ends the note.
  EXPECT_EQ(secondPaymentDays(last, local(2025, 4, 11, 17, 59)), 9);
  EXPECT_EQ(secondPaymentDays(last, local(2025, 4, 11, 18)), std::nullopt);
  EXPECT_EQ(secondPaymentDays(last, local(2025, 4, 1, 19)), 0);
  EXPECT_EQ(secondPaymentDays(last, local(2025, 3, 30)), std::nullopt);  // before the last one
}

TEST(LoanPaymentForm, AccountChoice) {
  const auto account = [](const char* id, std::optional<QString> tier = {}) {
    BankAccountWithSnapshot a;
    a.id = id;
    a.name = id;
    a.accountTier = std::move(tier);
    return a;
  };
  // The first account has no tier, so that a result of B shows the primary tier winning over list
  // order.
  const std::vector<BankAccountWithSnapshot> accounts{account("A"), account("B", "primary"), account("C", "primary")};
  const std::vector<LoanPayment> payments{paymentOn(local(2025, 3, 1), "C"), paymentOn(local(2025, 2, 1), "A")};
  struct Case {
    std::optional<QString> edited, loan;
    std::vector<LoanPayment> payments;
    std::vector<BankAccountWithSnapshot> accounts;
    std::optional<QString> expected;
  } cases[] = {
      {"A", "C", payments, accounts, "A"},                      // the edited payment's
      {std::nullopt, "C", payments, accounts, "C"},             // the loan's
      {std::nullopt, std::nullopt, payments, accounts, "C"},    // the newest payment's
      {std::nullopt, "gone", payments, accounts, "B"},          // unknown: the first primary
      {std::nullopt, std::nullopt, {}, accounts, "B"},
      {std::nullopt, std::nullopt, {}, {account("A"), account("D")}, "A"},
      {std::nullopt, "A", {}, {}, std::nullopt},
  };
  // The preferred id comes from the edited payment, then the loan, then the newest payment, and is
  // looked up only afterwards. An unknown "gone" on the loan therefore falls to the first primary
  // account B, not back to the newest payment's C. Without a primary the first account is taken,
  // and an empty list gives none.
  for (const Case& c : cases)
    EXPECT_EQ(initialLoanPaymentAccount(c.accounts, preferredLoanPaymentAccount(c.edited, c.loan, c.payments)),
              c.expected);
}

TEST(LoanPaymentForm, SplitFieldsCountOnlyWhileShown) {
  LoanInterestEstimate e;
  e.interest = 59.5;
  e.principal = 440.5;
  struct Case {
    bool hasApr, breakdown;
    LoanPaymentSplitValues expected;
  } cases[] = {
      {true, true, {300, 20, 900}},
      {false, true, {300, 20, 900}},
      {true, false, {440.5, 59.5, std::nullopt}},
      {false, false, {}},
  };
  // The typed texts go in as interest, principal, balance, but the result lists principal first.
  // Hidden fields still hold text, so with the breakdown closed the estimate is saved if there is
  // a rate, and nothing if there is none.
  for (const Case& c : cases)
    EXPECT_EQ(loanPaymentSplitToSave(c.hasApr, c.breakdown, "20", "300", "900.00", e), c.expected)
        << c.hasApr << c.breakdown;
  // Blank or unreadable text is saved as no value, not as 0.
  EXPECT_EQ(loanPaymentSplitToSave(false, true, "", "x", "", e), LoanPaymentSplitValues{});
}

}  // namespace
