#include <gtest/gtest.h>

#include "qt_print.h"

#include "shared/utils/withdrawal_tax.h"
#include "support/local_time.h"

using namespace cw;
using test::local;

namespace {

struct TaxCase {
  const char* name;
  std::optional<double> age;
  bool medical;
  TaxAccountKind kind;
  double amount;
  double ratePercent;
  double incomeTax;
  double penalty;
  double penaltyRate;
  const char* note;
};

constexpr auto kTraditional = TaxAccountKind::traditional;
constexpr auto kRoth = TaxAccountKind::roth;
constexpr auto kHsa = TaxAccountKind::hsa;

}  // namespace

TEST(WithdrawalTax, EstimatesByKindAgeAndUse) {
  const char* early =
      "Taken before age 59½: counted as income plus a 10% IRS additional tax, unless an exception applies.";
  const char* rothEarly =
      "Worst case before 59½. The money you put in comes out tax free; only earnings owe income tax plus 10%.";
  const char* hsaEarly = "Not for healthcare before age 65: counted as income plus a 20% IRS additional tax.";
  const TaxCase cases[] = {
      {"traditional at 59.4", 59.4, false, kTraditional, 1000, 22, 220, 100, 0.10, early},
      {"traditional at 59.5", 59.5, false, kTraditional, 1000, 22, 220, 0, 0,
       "Taken after 59½: counted as income, no penalty."},
      {"traditional without age", std::nullopt, false, kTraditional, 1000, 22, 220, 100, 0.10, early},
      {"roth after 59.5", 70, false, kRoth, 1000, 22, 0, 0, 0,
       "After 59½ (and 5 years from your first Roth deposit) withdrawals are tax and penalty free."},
      {"roth without age", std::nullopt, false, kRoth, 1000, 22, 220, 100, 0.10, rothEarly},
      {"hsa medical at 40", 40, true, kHsa, 1000, 22, 0, 0, 0,
       "Qualified medical expenses come out of an HSA tax free. Keep the receipt."},
      {"hsa medical without age", std::nullopt, true, kHsa, 500, 22, 0, 0, 0,
       "Qualified medical expenses come out of an HSA tax free. Keep the receipt."},
      {"hsa other at 64.9", 64.9, false, kHsa, 1000, 22, 220, 200, 0.20, hsaEarly},
      {"hsa other without age", std::nullopt, false, kHsa, 1000, 22, 220, 200, 0.20, hsaEarly},
      {"hsa other at 65", 65, false, kHsa, 1000, 22, 220, 0, 0,
       "Not for healthcare after 65: counted as income, no penalty."},
      {"zero amount", 30, false, kTraditional, 0, 22, 0, 0, 0, ""},
      {"negative amount", 30, false, kHsa, -50, 22, 0, 0, 0, ""},
      {"other rate", 30, false, kTraditional, 2000, 15, 300, 200, 0.10, early},
  };
  for (const auto& c : cases) {
    const WithdrawalTaxEstimate e = estimateWithdrawalTax(c.age, c.medical, c.kind, c.amount, c.ratePercent);
    EXPECT_DOUBLE_EQ(e.incomeTax, c.incomeTax) << c.name;
    EXPECT_DOUBLE_EQ(e.penalty, c.penalty) << c.name;
    EXPECT_DOUBLE_EQ(e.penaltyRate, c.penaltyRate) << c.name;
    EXPECT_EQ(e.note, QString::fromUtf8(c.note)) << c.name;
    EXPECT_EQ(e.owesSomething(), c.incomeTax + c.penalty > 0) << c.name;
  }
}

TEST(WithdrawalTax, OwesSomethingAboveHalfACent) {
  EXPECT_FALSE((WithdrawalTaxEstimate{0.004, 0, 0, {}}).owesSomething());
  EXPECT_FALSE((WithdrawalTaxEstimate{0.002, 0.003, 0, {}}).owesSomething());
  EXPECT_TRUE((WithdrawalTaxEstimate{0.006, 0, 0, {}}).owesSomething());
  EXPECT_TRUE((WithdrawalTaxEstimate{0, 0.006, 0, {}}).owesSomething());
  EXPECT_FALSE(WithdrawalTaxEstimate{}.owesSomething());
}

TEST(AgeOn, YearsWithTheFractionOfTheBirthdayYear) {
  EXPECT_FALSE(ageOn(std::nullopt, local(2025, 1, 1)));

  const QDateTime birth = local(1990, 6, 15);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 15)), 35.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 15, 18)), 35.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 14, 12)), 34.0 + 364.0 / 365.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2024, 6, 14)), 33.0 + 365.0 / 366.0);  // the year held 29 February
  // 15 June to 15 December is 183 whole days of 24 hours (the autumn change adds an hour).
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 12, 15)), 35.0 + 183.0 / 365.0);
  // Half past a spring change, 24-hour counting drops the short day.
  EXPECT_DOUBLE_EQ(*ageOn(local(1990, 1, 1), local(2025, 3, 10)), 35.0 + 67.0 / 365.0);
}

TEST(AgeOn, LeapDayBirthdaysFallOnTheFirstOfMarch) {
  const QDateTime birth = local(2000, 2, 29);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2024, 2, 29)), 24.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 3, 1)), 25.0);
  // 28 February 2025: still 24, last birthday 29 February 2024, next 1 March 2025.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 2, 28)), 24.0 + 365.0 / 366.0);
  // From 1 March 2025 the next birthday is 1 March 2026.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 9, 1, 12)), 25.0 + 184.0 / 365.0);
}
