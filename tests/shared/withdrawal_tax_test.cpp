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

// Ages by the calendar: whole months since birth, the month under way in its
// days, over 12.
TEST(AgeOn, WholeMonthsAndThePartOfTheMonthUnderWay) {
  EXPECT_FALSE(ageOn(std::nullopt, local(2025, 1, 1)));

  const QDateTime birth = local(1990, 6, 15);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 15)), 35.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 15, 18)), 35.0);
  // 419 months to 15 May, then 30 of the 31 days to 15 June.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 6, 14, 12)), (419 + 30.0 / 31) / 12);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2024, 6, 14)), (407 + 30.0 / 31) / 12);
  // Six calendar months after the birthday is half a year, whatever the days.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 12, 15)), 35.5);
  // 1 January 1990 to 10 March 2025: 422 months to 1 March, then 9 of 31
  // days; the spring change on the 9th is no shorter a day.
  EXPECT_DOUBLE_EQ(*ageOn(local(1990, 1, 1), local(2025, 3, 10)), (422 + 9.0 / 31) / 12);
}

TEST(AgeOn, LeapDayBirthdaysFallOnTheFirstOfMarch) {
  const QDateTime birth = local(2000, 2, 29);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2024, 2, 29)), 24.0);
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 3, 1)), 25.0);
  // 28 February 2025: 299 months to 29 January, then 30 of the 31 days to 1 March.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 2, 28)), (299 + 30.0 / 31) / 12);
  // 1 September 2025: 306 months to 29 August, then 3 of 31 days.
  EXPECT_DOUBLE_EQ(*ageOn(birth, local(2025, 9, 1, 12)), (306 + 3.0 / 31) / 12);
}

// The additional tax stops on the day six calendar months after the 59th
// birthday, and the HSA's on the 65th birthday, at any time of that day.
TEST(WithdrawalTax, FiftyNineAndAHalfAndSixtyFiveByTheCalendar) {
  struct Case {
    const char* name;
    QDateTime birth;
    QDateTime on;
    TaxAccountKind kind;
    double penalty;
  } cases[] = {
      // Born 1 January 1966: 59 on 1 January 2025, 59½ on 1 July 2025.
      {"the day before 59½", local(1966, 1, 1), local(2025, 6, 30, 23, 59), kTraditional, 1000},
      {"the day of 59½", local(1966, 1, 1), local(2025, 7, 1, 0, 5), kTraditional, 0},
      {"the day of 59½, a Roth", local(1966, 1, 1), local(2025, 7, 1), kRoth, 0},
      {"the day before, a Roth", local(1966, 1, 1), local(2025, 6, 30), kRoth, 1000},
      // Born 31 August 1965: 714 months on is February 2025, which ends on the 28th.
      {"born on the 31st, 27 February", local(1965, 8, 31), local(2025, 2, 27, 23), kTraditional, 1000},
      {"born on the 31st, 28 February", local(1965, 8, 31), local(2025, 2, 28), kTraditional, 0},
      {"born on the 31st, 2 March", local(1965, 8, 31), local(2025, 3, 2), kTraditional, 0},
      // Born 31 December 1965: June 2025 ends on the 30th.
      {"born 31 December, 29 June", local(1965, 12, 31), local(2025, 6, 29), kTraditional, 1000},
      {"born 31 December, 30 June", local(1965, 12, 31), local(2025, 6, 30), kTraditional, 0},
      // Born 30 August 1965, a Roth: 59½ on 28 February 2025.
      {"born on the 30th, a Roth, 28 February", local(1965, 8, 30), local(2025, 2, 28), kRoth, 0},
      {"born on the 30th, a Roth, 27 February", local(1965, 8, 30), local(2025, 2, 27), kRoth, 1000},
      // Born 29 February 1960: 65 on 1 March 2025, 2025 having no 29 February.
      {"born on a leap day, 28 February at 65", local(1960, 2, 29), local(2025, 2, 28, 12), kHsa, 2000},
      {"born on a leap day, 1 March at 65", local(1960, 2, 29), local(2025, 3, 1), kHsa, 0},
      // Born 29 February 1964: 59½ on 29 August 2023.
      {"born on a leap day, 28 August", local(1964, 2, 29), local(2023, 8, 28), kTraditional, 1000},
      {"born on a leap day, 29 August", local(1964, 2, 29), local(2023, 8, 29), kTraditional, 0},
      // HSA money not for healthcare: 20 % before 65.
      {"the day before 65", local(1960, 3, 15), local(2025, 3, 14, 12), kHsa, 2000},
      {"the 65th birthday", local(1960, 3, 15), local(2025, 3, 15, 0, 1), kHsa, 0},
  };
  for (const Case& c : cases) {
    const WithdrawalTaxEstimate e = estimateWithdrawalTax(ageOn(c.birth, c.on), false, c.kind, 10000, 22);
    EXPECT_DOUBLE_EQ(e.penalty, c.penalty) << c.name;
  }
}
