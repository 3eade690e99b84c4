/*
 * Builds whole summary PDFs through the asynchronous builders and checks the text and page size
 * that come out. Most tests start from one sample input, wait for the future, load the bytes into
 * the reader and look for phrases in reading order. They cover which sections the monthly and
 * annual documents contain, what stands in for empty data, how a long table runs over a page
 * break, and the date label taken from the clock.
 */
#include <QFuture>

#include "features/export/ui/pdf_summary_builder.h"
#include "pdf_fixture.h"

namespace cw::test {
namespace {

// Small figures that give easily checked results: the loan is (10000 - 2500) / 10000 = 75.0% paid
// off, and net worth is 4000 + 3000 + 5000 = 12000. The transaction is present although the option
// to print it is off by default.
PdfSummaryInput sampleInput() {
  PdfSummaryInput in;
  in.periodLabel = "Mar 2026";
  in.generatedLabel = "Mar 5, 2026";
  in.income.netTotal = 3000;
  in.income.bySourceType = {{"gift", 100}};
  in.income.moneyReceivedTotal = 100;
  in.budgetTotals = {900, 300, 600, 0};
  in.categories = {{"Rent", {}, 1200, 1100}, {"Food", {}, 300, 250}};
  in.cards = {{"Visa", "1234", "First Bank", 250, 1000, 80}};
  in.loans.loans = {{"Car", 10000, 2500}};
  in.investments = {5000, 2, 100};
  in.netWorth = NetWorthData{12000, 4000, 3000, 5000, 0};
  in.goals = {{"Trip", 500, 2000}};
  in.monthRows = {{"Jan", 3000, 1200, 100}, {"Feb", 3100, 1300, 50}};
  in.transactions = {{"Corner Grocer", localMs(2026, 3, 4, 12), 42.5, "Food"}};
  return in;
}

QByteArray waitBytes(QFuture<QByteArray> f) {
  // The wait is bounded and records a failure when it runs out, but result() still blocks until
  // the future finishes.
  EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
  return f.result();
}

// The texts appear in this order (each searched after the one before).
void expectOrder(const QString& text, const QStringList& parts) {
  qsizetype from = 0;
  for (const QString& part : parts) {
    const qsizetype at = text.indexOf(part, from);
    EXPECT_GE(at, 0) << part.toStdString() << " missing or out of order in: " << text.toStdString();
    // Stops at the first gap, since later searches would have no valid starting point and would
    // only add misleading failures.
    if (at < 0) return;
    // Moving past the match means that a phrase listed twice must also appear twice.
    from = at + part.size();
  }
}

TEST(PdfSummaryDocuments, LetterPagesWithHeaderAndSectionsInOrder) {
  PdfReadBack monthly(waitBytes(buildMonthlySummaryPdfFromInput(sampleInput(), {})));
  ASSERT_TRUE(monthly.ok());
  // US Letter in points: 8.5 x 11 inches at 72 points per inch.
  EXPECT_EQ(monthly.pageSize(0), QSizeF(612, 792));
  const QString m = monthly.allText();
  expectOrder(
      m, {"Coinwren Financial Summary", "Mar 2026", "Generated Mar 5, 2026", "50/30/20 Budget Overview", "Needs (50%)",
          "Income", "Paycheck (net)", "Spending by Category", "Credit Cards", "****1234", "Loans", "75.0%",
          "Investments", "Contributions This Period", "Net Worth", "Cash & Checking", "Savings Goals", "Trip"});
  EXPECT_FALSE(m.contains("Month-by-Month")) << "the monthly document has no month table";
  EXPECT_FALSE(m.contains("Corner Grocer")) << "no transaction table without the option";

  PdfReadBack annual(waitBytes(buildAnnualSummaryPdf(sampleInput(), {})));
  ASSERT_TRUE(annual.ok());
  EXPECT_EQ(annual.pageSize(0), QSizeF(612, 792));
  const QString a = annual.allText();
  expectOrder(a, {"Coinwren Financial Summary", "Annual Income Summary", "Month-by-Month Overview", "Jan", "Total",
                  "Spending by Category (Full Year)", "Credit Cards", "Net Worth", "Savings Goals"});
  // The budget, loan and investment sections belong to the monthly document, so neither their
  // headings nor their empty lines may turn up here.
  for (const char* absent : {"50/30/20", "Needs (50%)", "No loans", "% Paid Off", "Contributions This Period"})
    EXPECT_FALSE(a.contains(QString::fromLatin1(absent))) << absent;
}

TEST(PdfSummaryDocuments, TransactionTableOnlyWithItsOption) {
  const PdfExportOptions withTx{true, false, false};
  for (bool annualDoc : {false, true}) {
    const PdfSummaryInput in = sampleInput();
    PdfReadBack on(
        waitBytes(annualDoc ? buildAnnualSummaryPdf(in, withTx) : buildMonthlySummaryPdfFromInput(in, withTx)));
    ASSERT_TRUE(on.ok());
    const QString text = on.allText();
    // The table comes after the savings goals in both documents, and 42.5 is printed with two
    // decimals.
    expectOrder(text, {"Savings Goals", "Transactions", "Merchant", "Category", "Corner Grocer", "Mar 4, 2026",
                       "$42.50", "Food"});
  }
}

TEST(PdfSummaryDocuments, EmptyStatesAndNoGoalsSection) {
  PdfSummaryInput in;
  in.periodLabel = "Jan 2026";
  in.generatedLabel = "Mar 5, 2026";
  // Net worth is optional; a present but all-zero value still counts as data, while goals are left
  // empty to drop their section.
  in.netWorth = NetWorthData{};
  PdfReadBack monthly(waitBytes(buildMonthlySummaryPdfFromInput(in, {})));
  const QString m = monthly.allText();
  for (const char* line : {"No category spending this period.", "No credit cards on record.", "No loans on record."})
    EXPECT_TRUE(m.contains(QString::fromLatin1(line))) << line;
  EXPECT_FALSE(m.contains("Savings Goals"));
  // The goals caption has to vanish together with its title.
  EXPECT_FALSE(m.contains("How close you are"));
  PdfReadBack annual(waitBytes(buildAnnualSummaryPdf(in, {})));
  EXPECT_TRUE(annual.allText().contains("No monthly data available."));
}

TEST(PdfSummaryDocuments, LongCardListContinuesWithHeaderButWithoutColumnTitles) {
  PdfSummaryInput in = sampleInput();
  in.cards.clear();
  // Enough rows to overflow the first page. Card i gets the digits 1000 + i, so a row such as
  // "Card 40 ****1040" shows that name and number stayed together.
  for (int i = 0; i < 70; ++i)
    in.cards.push_back({QString("Card %1").arg(i), QString("%1").arg(1000 + i), std::nullopt, 10.0 * i, 1000, 0});
  // Account names are switched on, which adds the "Card Name" column and puts the name before the
  // digits.
  PdfReadBack doc(waitBytes(buildMonthlySummaryPdfFromInput(in, {false, true, false})));
  ASSERT_TRUE(doc.ok());
  ASSERT_GE(doc.pages(), 2);
  const QString first = doc.pageText(0);
  EXPECT_TRUE(first.contains("Card Name"));
  EXPECT_TRUE(first.contains("Utilization"));
  const QString second = doc.pageText(1);
  EXPECT_TRUE(second.contains("Coinwren Financial Summary")) << "the header on every page";
  EXPECT_TRUE(second.contains("Generated Mar 5, 2026"));
  EXPECT_TRUE(second.contains("Card 40 ****1040")) << second.toStdString();
  EXPECT_FALSE(second.contains("Utilization")) << "column titles are not repeated";
  EXPECT_FALSE(second.contains("Card Name"));
  EXPECT_TRUE(doc.allText().contains("Card 69 ****1069"));
}

TEST(PdfSummaryDocuments, FriendSummaryHasNoInventedNetWorthAndNoGoals) {
  ScopedClockOverride clock(localMs(2026, 3, 5, 10));
  CreditCardWithStats card;
  card.id = "c1";
  card.name = "Visa";
  card.lastFour = "4321";
  card.creditLimit = 2000;
  card.pendingBilledTotal = 500;
  IncomeAnalyticsSummary income;
  income.netTotal = 2000;
  LoanAnalyticsSummary loans;
  InvestmentAnalyticsSummary investments;
  // This builder takes separate figures and no net worth or goals, so those sections must be
  // missing and not filled with zeros. Utilization is 500 / 2000 = 25%, and the $77.00 of charges
  // is looked up by the card's id.
  PdfReadBack doc(waitBytes(buildMonthlySummaryPdf({100, 50, 25, 0}, {{"c1", 77}}, {card}, {{"Rent", {}, 900, 0}},
                                                   income, investments, loans, "Feb 2026")));
  ASSERT_TRUE(doc.ok());
  const QString text = doc.allText();
  expectOrder(text, {"Feb 2026", "Generated Mar 5, 2026", "50/30/20 Budget Overview", "Income", "Rent", "****4321",
                     "$77.00", "25%", "Loans", "Investments"});
  EXPECT_FALSE(text.contains("Net Worth"));
  EXPECT_FALSE(text.contains("Savings Goals"));
}

TEST(PdfSummaryDocuments, TodayLabelReadsTheClock) {
  // One minute before midnight and, below, one minute after it: a label built from another time
  // zone's day could show the neighbouring date.
  ScopedClockOverride clock(localMs(2026, 3, 5, 23, 59));
  EXPECT_EQ(todayLabel(), "Mar 5, 2026");
  clock.set(localMs(2025, 12, 31, 0, 1));
  EXPECT_EQ(todayLabel(), "Dec 31, 2025");
}

}  // namespace
}  // namespace cw::test
