#include "accounts_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/bank_fees_logic.h"

namespace cw {
namespace {

using test::at;

BankAccountFee fee(const char* type, std::optional<qint64> day, std::optional<qint64> month = std::nullopt,
                   std::optional<double> waive = std::nullopt) {
  BankAccountFee f;
  f.id = "f";
  f.accountId = "a";
  f.feeType = QString::fromUtf8(type);
  f.amount = 12;
  f.billingDay = day;
  f.billingMonth = month;
  f.waiveMinBalance = waive;
  f.isActive = 1;
  return f;
}

TEST(BankFees, BillingDescriptionTable) {
  struct Case {
    BankAccountFee f;
    const char* text;
  } cases[] = {
      {fee("annual", 15, 3), "Billed annually on Mar 15"},
      {fee("annual", 15), "Billed annually"},
      {fee("annual", std::nullopt, 3), "Billed annually"},
      {fee("annual", 15, 13), "Billed annually"},  // a month past December counts as absent
      {fee("annual", 15, 0), "Billed annually"},
      {fee("monthly_maintenance", 5, 3), "Billed monthly on day 5"},
      {fee("paper_statement", std::nullopt), "Billed monthly"},
  };
  for (const Case& c : cases) EXPECT_EQ(billingDescription(c.f), QString::fromUtf8(c.text));
  EXPECT_EQ(bankFeeLabel("overdraft_protection"), "Overdraft Protection");
  EXPECT_EQ(bankFeeLabel("custom_fee"), "custom_fee");
}

TEST(BankFees, FormReading) {
  const FeeFormResult ok = readFeeForm({"annual", "1,250.5", " 15 ", "3", "2,000", "  waived  "});
  ASSERT_TRUE(ok.values);
  EXPECT_DOUBLE_EQ(ok.values->amount, 1250.5);
  EXPECT_EQ(ok.values->billingDay, 15);
  EXPECT_EQ(ok.values->billingMonth, 3);
  EXPECT_EQ(ok.values->waiveMinBalance, 2000.0);
  EXPECT_EQ(ok.values->notes, "waived");

  for (const char* amount : {"0", "", "abc", "-3"}) {
    const FeeFormResult r = readFeeForm({"monthly_maintenance", amount, "40", "", "", ""});
    EXPECT_FALSE(r.values) << amount;
    EXPECT_FALSE(r.dayError) << "a bad amount says nothing";
  }
  const FeeFormResult badDay = readFeeForm({"monthly_maintenance", "5", "32", "", "", ""});
  EXPECT_FALSE(badDay.values);
  EXPECT_EQ(badDay.dayError, "Enter a day from 1 to 31");
  EXPECT_TRUE(readFeeForm({"monthly_maintenance", "5", "0", "", "", ""}).dayError);
  const FeeFormResult badMonth = readFeeForm({"annual", "5", "1", "13", "", ""});
  EXPECT_EQ(badMonth.monthError, "Enter a month from 1 to 12");
  // The hidden month field of a monthly fee is read but not refused.
  const FeeFormResult hidden = readFeeForm({"monthly_maintenance", "5", "", "13", "", ""});
  ASSERT_TRUE(hidden.values);
  EXPECT_EQ(hidden.values->billingMonth, 13);
  EXPECT_FALSE(hidden.values->billingDay);
  EXPECT_FALSE(hidden.values->waiveMinBalance);
  EXPECT_FALSE(hidden.values->notes);
}

TEST(InterestMonitor, StatementDatesClampToTheMonthsEnd) {
  struct Case {
    int day;
    QDateTime now;
    QDate last;
    QDate next;
  } cases[] = {
      {31, at(2025, 2, 28, 9), QDate(2025, 2, 28), QDate(2025, 3, 31)},
      {31, at(2024, 2, 28, 9), QDate(2024, 1, 31), QDate(2024, 2, 29)},
      {31, at(2024, 2, 29, 9), QDate(2024, 2, 29), QDate(2024, 3, 31)},
      {31, at(2025, 4, 30, 9), QDate(2025, 4, 30), QDate(2025, 5, 31)},
      {15, at(2025, 1, 10, 9), QDate(2024, 12, 15), QDate(2025, 1, 15)},
      {15, at(2025, 12, 20, 9), QDate(2025, 12, 15), QDate(2026, 1, 15)},
  };
  for (const Case& c : cases) {
    const auto [last, next] = statementDates(c.day, c.now);
    EXPECT_EQ(last, QDateTime(c.last, QTime(0, 0))) << c.now.toString().toStdString();
    EXPECT_EQ(next, QDateTime(c.next, QTime(0, 0))) << c.now.toString().toStdString();
  }
}

TEST(InterestMonitor, LookupRunsZeroToTenDaysAfterTheStatement) {
  // Statement day 5: the lookup runs on the 5th and through the 15th, not the 16th.
  EXPECT_TRUE(interestLookupFor(4.0, 5, 12000, at(2025, 3, 5, 8)));
  EXPECT_TRUE(interestLookupFor(4.0, 5, 12000, at(2025, 3, 15, 23, 59)));
  // Whole 24-hour days: the spring-forward night (March 9th) makes 00:01 on
  // the 16th only ten days and 23 hours after the statement.
  EXPECT_TRUE(interestLookupFor(4.0, 5, 12000, at(2025, 3, 16, 0, 1)));
  EXPECT_FALSE(interestLookupFor(4.0, 5, 12000, at(2025, 3, 16, 1, 0)));
  EXPECT_FALSE(interestLookupFor(4.0, 5, 12000, at(2025, 6, 16, 0, 0)));
  EXPECT_FALSE(interestLookupFor(0.0, 5, 12000, at(2025, 3, 5, 8)));
  EXPECT_FALSE(interestLookupFor(4.0, std::nullopt, 12000, at(2025, 3, 5, 8)));
  const auto lookup = interestLookupFor(4.0, 5, 12000, at(2025, 3, 6, 8));
  ASSERT_TRUE(lookup);
  EXPECT_DOUBLE_EQ(lookup->expected, expectedMonthlyInterest(12000, 4.0));
  const qint64 statement = at(2025, 3, 5).toMSecsSinceEpoch();
  EXPECT_EQ(lookup->fromMs, statement - 72 * 3'600'000LL);
  EXPECT_EQ(lookup->toMs, statement + 120 * 3'600'000LL);
}

TEST(InterestMonitor, DeviationAndImpliedApy) {
  EXPECT_FALSE(interestDeviates(44.0, 40.0));   // exactly 10 % above
  EXPECT_FALSE(interestDeviates(36.0, 40.0));   // exactly 10 % below
  EXPECT_TRUE(interestDeviates(44.01, 40.0));
  EXPECT_FALSE(interestDeviates(5.0, 0.0));     // nothing expected: credited
  EXPECT_FALSE(interestDeviates(5.0, -3.0));
  EXPECT_DOUBLE_EQ(impliedApyPercent(10, 0), 0.0);
}

// An APY is what a year of monthly compounding earns: 10,000 at 5 % APY ends
// the year at 10,500, so a month earns the twelfth root of 1.05, less one,
// not 5 % / 12 (which would make the year 10,511.62).
TEST(InterestMonitor, AMonthOfAnApyIsATwelfthOfItsYearCompounded) {
  struct Case {
    double balance;
    double apy;
    double yearEnd;  // balance × (1 + APY), by hand
    const char* firstMonth;
  } cases[] = {
      {10000, 5.0, 10500, "$40.74"},  {12000, 4.0, 12480, "$39.28"},   {12050, 4.0, 12532, "$39.45"},
      {1000, 24.99, 1249.90, "$18.76"}, {5000, 0.5, 5025, "$2.08"},       {8000, 0.0, 8000, "$0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apy);
    // Twelve months, each earning the month's interest on the balance it starts with.
    double b = c.balance;
    for (int month = 0; month < 12; ++month) b += expectedMonthlyInterest(b, c.apy);
    EXPECT_NEAR(b, c.yearEnd, 1e-6);
    EXPECT_EQ(formatCurrency(expectedMonthlyInterest(c.balance, c.apy)), QString::fromLatin1(c.firstMonth));
    // The rate the monitor offers for a month's interest is the APY that earns it.
    EXPECT_DOUBLE_EQ(impliedApyPercent(expectedMonthlyInterest(c.balance, c.apy), c.balance), c.apy);
  }
  // A month's interest read back as an APY: (1 + received / balance)^12 − 1.
  struct Implied {
    double received;
    double balance;
    double apy;
  } implied[] = {
      {50.0, 12000, 5.12},     // 1.0041667^12 = 1.051162
      {41.2345, 12000, 4.20},  // 1.0034362^12 = 1.042023
      {0.5, 1200, 0.50},       // 1.0004167^12 = 1.005011
      {60.0, 12000, 6.17},     // 1.005^12 = 1.061678
  };
  for (const Implied& c : implied) EXPECT_DOUBLE_EQ(impliedApyPercent(c.received, c.balance), c.apy) << c.received;
}

TEST(InterestMonitor, FeeDueDatesRollOver) {
  const QDateTime now = at(2025, 3, 12, 10);
  EXPECT_EQ(*feeDueDate(fee("monthly_maintenance", 12), now), at(2025, 4, 12));  // today: next month
  EXPECT_EQ(*feeDueDate(fee("monthly_maintenance", 19), now), at(2025, 3, 19));
  EXPECT_EQ(*feeDueDate(fee("monthly_maintenance", 31), at(2025, 4, 5)), at(2025, 5, 1));  // April 31st rolls over
  EXPECT_EQ(*feeDueDate(fee("annual", 1), now), at(2026, 1, 1));  // no month: January
  EXPECT_EQ(*feeDueDate(fee("annual", 20, 3), now), at(2025, 3, 20));
  EXPECT_EQ(*feeDueDate(fee("annual", 5, 13), now), at(2026, 1, 5));  // month 13 rolls into January
  EXPECT_FALSE(feeDueDate(fee("annual", std::nullopt, 3), now));
  EXPECT_EQ(*feeDueDate(fee("monthly_maintenance", 5), at(2025, 12, 20)), at(2026, 1, 5));

  EXPECT_TRUE(feeDueSoon(at(2025, 3, 19), now));   // 6 days 14 hours: 6 whole days
  EXPECT_TRUE(feeDueSoon(at(2025, 3, 19), at(2025, 3, 12)));   // exactly 7 days
  EXPECT_FALSE(feeDueSoon(at(2025, 3, 20), at(2025, 3, 12)));  // 8 days
  EXPECT_TRUE(feeWaived(fee("monthly_maintenance", 5, std::nullopt, 1500.0), 1500.0));
  EXPECT_FALSE(feeWaived(fee("monthly_maintenance", 5, std::nullopt, 1500.0), 1499.99));
  EXPECT_FALSE(feeWaived(fee("monthly_maintenance", 5), 1e9));
}

TEST(InterestMonitor, NeedsASnapshotAndThreeEntries) {
  AccountSnapshotSummary s;
  s.snapshotBalance = 1000;
  s.snapshotDateMs = 5;
  s.incomeSinceSnapshot = 200;
  s.expensesSinceSnapshot = 50;
  s.pendingExpenses = 20;
  s.pendingCcPayments = 30;
  s.pendingIncome = 999;
  s.txCountSinceSnapshot = 2;
  EXPECT_FALSE(monitorHasEnoughActivity(s));
  s.txCountSinceSnapshot = 3;
  EXPECT_TRUE(monitorHasEnoughActivity(s));
  EXPECT_DOUBLE_EQ(monitorBalance(s), 1100.0);  // pending income left out
  s.snapshotDateMs = 0;
  EXPECT_FALSE(monitorHasEnoughActivity(s));
}

}  // namespace
}  // namespace cw
