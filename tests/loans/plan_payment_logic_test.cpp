/*
 * Checks the loan planner's arithmetic and wording, then the budget stored for a loan. A balance
 * is grown by daily interest to the planned date, and the projected figure yields payments that
 * each bring it down to a round number. The tests after that cover the starting date, day
 * counting, custom amounts and the split into interest and principal, all on plain values. Only
 * the budget test touches a database.
 */
#include <cmath>

#include "../daos_accounts/dao_fixture.h"
#include "features/loans/plan_payment_logic.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// Rounding to whole cents lets the tests compare whole vectors with ==, since the projected
// balance carries fractions of a cent from the interest.
std::vector<double> paymentsOf(const std::vector<PlanOption>& options) {
  std::vector<double> out;
  for (const PlanOption& o : options) out.push_back(std::round(o.payment * 100) / 100);
  return out;
}

TEST(PlanPaymentLogic, TheWorkedExample) {
  // One day's interest is 10000 * 0.0699 / 365 = 1.915, and 30 such days add 57.45 without
  // compounding.
  const PlanProjection p = projectLoanBalance(10000, 0.0699, 30);
  EXPECT_NEAR(p.dailyGrowth, 1.915, 0.0001);
  EXPECT_NEAR(p.projected, 10057.45, 0.005);
  EXPECT_NEAR(p.interest, 57.45, 0.005);

  // Each payment is the projected balance less a round target. With a minimum of 200 the target
  // must stay below 9857.45, so rounding down to multiples of 50, 100, 500 and 1000 gives 9850,
  // 9800, 9500 and 9000.
  const std::vector<PlanOption> options = planPaymentOptions(p.projected, 200, std::nullopt);
  EXPECT_EQ(paymentsOf(options), (std::vector<double>{207.45, 257.45, 557.45, 1057.45}));
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].balance, 9850);
  EXPECT_EQ(options[0].label, "$50 target");
  EXPECT_EQ(options[1].label, "$100 target");
  EXPECT_EQ(options[2].label, "$500 target");
  EXPECT_EQ(options[3].balance, 9000);
  EXPECT_EQ(options[3].label, "$1k target");

  EXPECT_EQ(paymentsOf(planPaymentOptions(p.projected, 200, 300.0)), (std::vector<double>{207.45, 257.45}));
  EXPECT_TRUE(planPaymentOptions(p.projected, 200, 200.0).empty());
  EXPECT_EQ(noOptionsHint(200, 200.0),
            "Budget ($200.00) must be above the minimum payment ($200.00). Raise your budget to see options.");
  EXPECT_EQ(noOptionsHint(200, 250.0),
            "No round payment options in your budget range for this date. Enter a custom amount below.");

  // With no minimum, 10057.45 rounds down to 10050 for 50 and to 10000 for the other three units;
  // the repeated target is offered once, under its largest unit.
  const std::vector<PlanOption> free = planPaymentOptions(p.projected, 0, std::nullopt);
  EXPECT_EQ(paymentsOf(free), (std::vector<double>{7.45, 57.45}));
  EXPECT_EQ(free[0].label, "$50 target");
  EXPECT_EQ(free[1].label, "$1k target");
}

TEST(PlanPaymentLogic, ASmallBalanceCanBePaidOff) {
  // 980 less the minimum of 50 is 930: multiples of 50 and 100 both give 900, 500 gives 500 and
  // 1000 gives 0, hence three payments.
  const std::vector<PlanOption> options = planPaymentOptions(980, 50, std::nullopt);
  EXPECT_EQ(paymentsOf(options), (std::vector<double>{80, 480, 980}));
  EXPECT_EQ(options[0].label, "$100 target");
  EXPECT_EQ(options[1].label, "$500 target");
  EXPECT_EQ(options[2].label, "$1k target");  // a balance of 0
  // A payment of exactly the minimum is never offered.
  for (const PlanOption& o : planPaymentOptions(1000, 50, std::nullopt)) EXPECT_GT(o.payment, 50);
}

TEST(PlanPaymentLogic, LabelsNameTheRoundestUnit) {
  const std::pair<double, const char*> cases[] = {
      {0, "$1k target"},       {9000, "$1k target"},   {9500, "$500 target"}, {9800, "$100 target"},
      {9850, "$50 target"},    {9860, "$10 target"},   {9999.5, "$1k target"}, {10049.6, "$50 target"}};
  // The target is labelled as a whole dollar amount, so 9999.5 counts as 10000 and 10049.6 as
  // 10050.
  for (const auto& [target, label] : cases) EXPECT_EQ(roundTargetLabel(target), label) << target;
}

TEST(PlanPaymentLogic, TheFirstDate) {
  // No due day: 30 days on, the time kept.
  EXPECT_EQ(initialPlanDate(std::nullopt, local(2025, 3, 10, 14, 30)), local(2025, 4, 9, 14, 30));
  // Due 15 on the 10th: this month's is within 10 days.
  EXPECT_EQ(initialPlanDate(15, local(2025, 3, 10, 9)), local(2025, 4, 15));
  EXPECT_EQ(initialPlanDate(25, local(2025, 3, 10, 9)), local(2025, 3, 25));
  // Day 31 in a 30-day month rolls over to the 1st, and counting goes on from there.
  EXPECT_EQ(initialPlanDate(31, local(2025, 4, 5, 9)), local(2025, 5, 1));
  // From May 1 (April 31) the next candidate is June 31, that is July 1.
  EXPECT_EQ(initialPlanDate(31, local(2025, 4, 25, 9)), local(2025, 7, 1));
  EXPECT_EQ(initialPlanDate(10, local(2025, 12, 20, 9)), local(2026, 1, 10));
}

TEST(PlanPaymentLogic, DaysCountCalendarDaysAcrossAClockChange) {
  // 2025-03-09 is the spring change in New York.
  EXPECT_EQ(planDaysFromNow(local(2025, 4, 7), local(2025, 3, 8, 23, 30)), 30);
  // A past date counts as 0 days, and a far one is capped at 3650.
  EXPECT_EQ(planDaysFromNow(local(2025, 3, 1), local(2025, 3, 8)), 0);
  EXPECT_EQ(planDaysFromNow(local(2040, 1, 1), local(2025, 3, 8)), 3650);
  const PlanProjection none = projectLoanBalance(5000, std::nullopt, 30);
  EXPECT_EQ(none.projected, 5000);
  EXPECT_EQ(none.interest, 0);
  EXPECT_EQ(none.dailyGrowth, 0);
}

TEST(PlanPaymentLogic, CustomAmountsAndParts) {
  // The minimum itself is excluded while the budget itself is allowed, so 200 fails here and 300
  // passes below.
  EXPECT_FALSE(customAmountInRange(200, 200, std::nullopt));
  EXPECT_TRUE(customAmountInRange(200.01, 200, std::nullopt));
  EXPECT_FALSE(customAmountInRange(301, 200, 300.0));
  EXPECT_TRUE(customAmountInRange(300, 200, 300.0));
  EXPECT_FALSE(customAmountInRange(std::nullopt, 0, std::nullopt));
  EXPECT_FALSE(customAmountInRange(0, 0, std::nullopt));
  EXPECT_EQ(customRangeHint(200, 300.0), "$200.00 -- $300.00");
  EXPECT_EQ(customRangeHint(200, std::nullopt), "Above $200.00");
  EXPECT_EQ(customRangeHint(0, 300.0), "Up to $300.00");
  EXPECT_EQ(customRangeHint(0, std::nullopt), "Enter any amount");
  // Interest is covered first and the rest is principal: 207.45 - 57.45 = 150. A payment of 40 is
  // all interest, and negative interest counts as 0.
  EXPECT_EQ(planPaymentParts(207.45, 57.45), (PlanPaymentParts{57.45, 150.0}));
  EXPECT_EQ(planPaymentParts(40, 57.45), (PlanPaymentParts{40, 0}));
  EXPECT_EQ(planPaymentParts(100, -3), (PlanPaymentParts{0, 100}));
}

class LoanBudgetStoreTest : public DaoTest {};

TEST_F(LoanBudgetStoreTest, OnlyAPositiveBudgetIsStoredAsItsShortestText) {
  EXPECT_EQ(readLoanBudget(db, "L"), std::nullopt);
  writeLoanBudget(db, "L", 500);
  EXPECT_EQ(appConfigDao(db).getValue("loan_budget_L"), QString("500.0"));
  EXPECT_EQ(readLoanBudget(db, "L"), 500.0);
  // Neither 0 nor -5 clears or replaces the 500 already stored.
  writeLoanBudget(db, "L", 0);
  writeLoanBudget(db, "L", -5);
  EXPECT_EQ(readLoanBudget(db, "L"), 500.0);
  writeLoanBudget(db, "L", 1250.75);
  EXPECT_EQ(appConfigDao(db).getValue("loan_budget_L"), QString("1250.75"));
  appConfigDao(db).setValue("loan_budget_L", QString("lots"));
  EXPECT_EQ(readLoanBudget(db, "L"), std::nullopt);
}

}  // namespace
