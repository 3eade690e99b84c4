/*
 * Checks the loan list's figures: the summary over several loans, and the rows built for one loan
 * owed or one loan given. The tests fill plain structs in memory and pass them to
 * LoansSummary::of, oweLoanItem and givenLoanItem, so no database takes part. The date is passed
 * in, which keeps the debt-free day fixed whenever the tests run. Display texts are compared in
 * full, so a change of wording or number format fails here.
 */
#include <gtest/gtest.h>

#include "features/loans/loans_list_provider.h"
#include "support/new_york_time.h"

using namespace cw;

namespace {

// The default principal of 10,000 matters only to the repaid fraction; the summary cases are
// worked out from balance, rate and minimum.
Loan owed(double balance, std::optional<double> apr, std::optional<double> minPayment, double principal = 10000) {
  Loan l;
  l.id = "L";
  l.name = "Car";
  l.principal = principal;
  l.currentBalance = balance;
  l.apr = apr;
  l.minPayment = minPayment;
  return l;
}

}  // namespace

// One open loan that never pays off, or has no minimum, leaves the whole summary without a date.
// Otherwise the slowest loan decides: 1,000 at 100 a month takes ten payments, so 10 March 2025
// gives 10 January 2026.
TEST(LoansSummary, DebtFreeNeedsEveryOpenLoanToPayOff) {
  const QDate today(2025, 3, 10);
  struct Case {
    const char* what;
    std::vector<Loan> loans;
    std::optional<QDate> debtFree;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"minimum equal to the interest", {owed(10000, 0.06, 50)}, std::nullopt},
      {"one without a minimum", {owed(1000, 0.0, 100), owed(500, 0.05, std::nullopt)}, std::nullopt},
      {"ten months", {owed(1000, 0.0, 100)}, QDate(2026, 1, 10)},
      {"the longest wins", {owed(1000, 0.0, 100), owed(300, 0.0, 100)}, QDate(2026, 1, 10)},
      // Paid off only after 1,707 months: past the limit, so never.
      {"past the payoff limit", {owed(10000, 0.06, 50.01)}, std::nullopt},
      // 617 months at 7 % paying 1,800 on 300,000.
      {"past 600 months", {owed(300000, 0.07, 1800, 300000)}, QDate(2076, 8, 10)},
      {"paid off loans do not count", {owed(0.004, 0.06, std::nullopt), owed(300, 0.0, 100)}, QDate(2025, 6, 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(LoansSummary::of(c.loans, today).debtFreeDate, c.debtFree) << c.what;
  // The payoff tab's calendar-month rule: 31 May plus one month is 30 June.
  EXPECT_EQ(LoansSummary::of({owed(100, 0.0, 100)}, QDate(2025, 5, 31)).debtFreeDate, QDate(2025, 6, 30));
}

TEST(LoansSummary, TotalsOverOpenLoansOnly) {
  const LoansSummary s =
      LoansSummary::of({owed(12000, 0.1, 300), owed(0.005, 0.2, 40), owed(600, std::nullopt, std::nullopt)},
                       QDate(2025, 1, 1));
  // The 0.005 balance counts as paid off, so its minimum of 40 stays out. The 600 loan still adds
  // to the total owed but has no rate or minimum to add. Interest is 12,000 × 0.1 / 12 = 100.
  EXPECT_DOUBLE_EQ(s.totalOwed, 12600);
  EXPECT_DOUBLE_EQ(s.monthlyMinimums, 300);
  EXPECT_DOUBLE_EQ(s.monthlyInterest, 100);
}

TEST(LoansListItems, OweAndGivenRows) {
  LoanWithPayments entry{owed(6500, 0.065, 210.5), 1};
  entry.loan.loanType = QString("auto");
  entry.loan.institution = QString("First Bank");
  LoanListItem item = oweLoanItem(entry);
  EXPECT_EQ(item.subtitle, "First Bank · 1 payment");
  EXPECT_EQ(item.cols, (QStringList{item.group, "6.50%", "$210.50"}));
  EXPECT_FALSE(item.done);
  // 3,500 of the 10,000 principal is repaid.
  EXPECT_DOUBLE_EQ(item.fraction, 0.35);

  LoanWithPayments bare{owed(0.005, std::nullopt, std::nullopt), 0};
  item = oweLoanItem(bare);
  EXPECT_EQ(item.subtitle, "0 payments");
  EXPECT_EQ(item.cols, (QStringList{"Other", "--", "--"}));
  EXPECT_EQ(item.group, "Other");
  EXPECT_TRUE(item.done);

  // A balance stored above the principal shows the principal, 0 % repaid.
  LoansGivenData given;
  given.id = "G";
  given.borrowerName = "Sam";
  given.principalLent = 500;
  given.outstandingBalance = 650;
  given.lentDate = QDateTime(QDate(2025, 2, 3), QTime(12, 0)).toMSecsSinceEpoch();
  given.isActive = 1;
  item = givenLoanItem(given);
  EXPECT_EQ(item.kind, LoanPageKind::given);
  EXPECT_EQ(item.subtitle, "Lent Feb 3, 2025");
  EXPECT_EQ(item.amount, 500);
  EXPECT_EQ(item.fraction, 0);
  EXPECT_EQ(item.group, "Open");
  EXPECT_FALSE(item.done);
  // Repaid in full but not settled: still open.
  given.outstandingBalance = 0;
  // Only isActive settles a loan given; a zero balance does not.
  EXPECT_FALSE(givenLoanItem(given).done);
  given.isActive = 0;
  item = givenLoanItem(given);
  EXPECT_TRUE(item.done);
  EXPECT_EQ(item.subtitle, "Settled");
  EXPECT_EQ(item.group, "Settled");
}
