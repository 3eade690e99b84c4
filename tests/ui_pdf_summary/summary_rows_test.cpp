/*
 * Checks the pure step that turns summary figures into table cells and section lists, with no
 * database, window or PDF involved. Each table function gets small literal inputs, and its cells
 * are compared as formatted strings, so rounding, signs, clamping and row order are all fixed
 * here. Many tests run a list of named cases, and the name is printed when one fails. The section
 * tests then check which titles, captions and empty lines the monthly and annual documents use,
 * and in what order.
 */
#include <gtest/gtest.h>

#include "features/export/pdf_summary_rows.h"

namespace cw::pdf_summary {
namespace {

using Texts = std::vector<std::vector<QString>>;

// The received total is summed from the map, so the parts and the total cannot disagree in a test
// case.
IncomeAnalyticsSummary incomeOf(double net, std::map<QString, double> received = {}, double credits = 0) {
  IncomeAnalyticsSummary i;
  i.netTotal = net;
  i.bySourceType = std::move(received);
  for (const auto& [k, v] : i.bySourceType) i.moneyReceivedTotal += v;
  i.cardCreditsTotal = credits;
  return i;
}

TEST(PdfPercent, RoundsHalvesAwayFromZero) {
  // Halves move outwards in both directions: 2.5 gives 3% and -2.5 gives -3%. A value that rounds
  // to zero loses its minus sign, so -0.4 is "0%" as a whole number but "-0.4%" with one decimal.
  const struct {
    double value;
    QString whole, oneDecimal;
  } cases[] = {
      {45, "45%", "45.0%"},  {33.33, "33%", "33.3%"}, {0.5, "1%", "0.5%"},
      {2.5, "3%", "2.5%"},   {0.05, "0%", "0.1%"},    {0, "0%", "0.0%"},
      {-0.4, "0%", "-0.4%"}, {-2.5, "-3%", "-2.5%"},  {5000, "5000%", "5000.0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholePercent(c.value), c.whole) << c.value;
    EXPECT_EQ(oneDecimalPercent(c.value), c.oneDecimal) << c.value;
  }
}

TEST(PdfBudgetTable, BaseIsTheIncomeSummaryNotTheBudgetIncome) {
  // Totals are given as needs, savings, wants and budget income, while the rows read needs, wants,
  // savings. In the last case the base is 600 + 300 + 100 = 1000, so needs of 450 make 45%. With
  // income at or below zero the base becomes 1, which avoids dividing by zero and turns 50 into
  // 5000%. The 9999 of budget income must have no effect.
  const struct {
    const char* name;
    IncomeAnalyticsSummary income;
    BudgetGroupTotals totals;
    Texts rows;
  } cases[] = {
      {"no income: base 1",
       incomeOf(0),
       {50, 0, 0, 9999},
       {{"Needs (50%)", "$50.00", "5000%"}, {"Wants (30%)", "$0.00", "0%"}, {"Savings (20%)", "$0.00", "0%"}}},
      {"negative income: base 1",
       incomeOf(-100),
       {1, 0, 0, 0},
       {{"Needs (50%)", "$1.00", "100%"}, {"Wants (30%)", "$0.00", "0%"}, {"Savings (20%)", "$0.00", "0%"}}},
      {"net, received and credits make the base",
       incomeOf(600, {{"gift", 300}}, 100),
       {450, 100, 300, 1},
       {{"Needs (50%)", "$450.00", "45%"}, {"Wants (30%)", "$300.00", "30%"}, {"Savings (20%)", "$100.00", "10%"}}},
  };
  for (const auto& c : cases) {
    const PdfTable t = budgetTable(c.totals, c.income);
    EXPECT_EQ(t.columns, (std::vector<QString>{"Group", "Spent", "% of Income"})) << c.name;
    // Relative column widths, not figures from the budget.
    EXPECT_EQ(t.ratios, (std::vector<double>{3, 2, 1})) << c.name;
    EXPECT_EQ(tableTexts(t), c.rows) << c.name;
  }
}

TEST(PdfIncomeTable, ListsSourcesAndTotalsWithCardCredits) {
  // A received type "paycheck" is folded into the net pay row: 1800 + 4000 = 5800, and the total
  // is 5800 + 292.17 = 6092.17. Other types follow in the map's sorted order, so the empty name
  // comes first, and only the first letter is raised: "side_income" becomes "Side_income". The
  // card credit row is left out when the credits are zero.
  const struct {
    const char* name;
    IncomeAnalyticsSummary income;
    Texts rows;
  } cases[] = {
      {"empty map, card credits only",
       incomeOf(0, {}, 25),
       {{"Paycheck (net)", "$0.00"}, {"Card credits", "$25.00"}, {"Total Income", "$25.00"}}},
      {"nothing at all: no card credit row", incomeOf(0), {{"Paycheck (net)", "$0.00"}, {"Total Income", "$0.00"}}},
      {"card credits after the sources, so every total is its rows' sum",
       incomeOf(8225.84, {{"gift", 100}}, 310.45),
       {{"Paycheck (net)", "$8,225.84"}, {"Gift", "$100.00"}, {"Card credits", "$310.45"}, {"Total Income", "$8,636.29"}}},
      {"sources capitalised in map order",
       incomeOf(1000, {{"side_income", 200}, {"", 5}, {"gift", 50}}),
       {{"Paycheck (net)", "$1,000.00"},
        {"", "$5.00"},
        {"Gift", "$50.00"},
        {"Side_income", "$200.00"},
        {"Total Income", "$1,255.00"}}},
      {"pay that came in as money received is net pay, listed once",
       incomeOf(1800, {{"interest", 292.17}, {"paycheck", 4000}}),
       {{"Paycheck (net)", "$5,800.00"}, {"Interest", "$292.17"}, {"Total Income", "$6,092.17"}}},
  };
  for (const auto& c : cases) {
    const PdfTable t = incomeTable(c.income);
    EXPECT_EQ(tableTexts(t), c.rows) << c.name;
    // The total is the bold row and must stay last; the paycheck row above it is plain.
    EXPECT_TRUE(t.rows.back().bold) << c.name;
    EXPECT_FALSE(t.rows.front().bold) << c.name;
  }
}

TEST(PdfCategoryTable, SkipsNonPositiveTotalsAndIsAbsentWithoutCategories) {
  // No categories at all means no table, and the section shows its empty line instead. Categories
  // whose totals are zero or negative still give a table, with titles but no rows.
  EXPECT_FALSE(categoryTable({}).has_value());
  const auto zeros = categoryTable({{"Food", {}, 0, 40}, {"Rent", {}, -3, 0}});
  ASSERT_TRUE(zeros.has_value());
  EXPECT_EQ(zeros->columns, (std::vector<QString>{"Category", "Spent"}));
  EXPECT_TRUE(zeros->rows.empty());
  // Gifts is dropped for its zero total even though its last figure is 5; the others keep their
  // input order.
  const auto some = categoryTable({{"Rent", {}, 1200, 1100}, {"Gifts", {}, 0, 5}, {"Food", {}, 99.5, 0}});
  EXPECT_EQ(tableTexts(*some), (Texts{{"Rent", "$1,200.00"}, {"Food", "$99.50"}}));
}

TEST(PdfCardTable, CellsFollowTheOptionsAndUtilizationIsClamped) {
  // The figures are balance, limit and period charges, so utilization is 250 / 1000 = 25% and the
  // 80 goes under Charges.
  const CcCardSummary visa{"Visa", "1234", "First Bank", 250, 1000, 80};
  const CcCardSummary noFour{"Store", std::nullopt, std::nullopt, 50, 0, 0};
  // Here the optionals hold a value, but it is empty or blank; the cells must show "--" just as
  // they do for an absent one.
  const CcCardSummary emptyFour{"Blank", QString(), QString(" "), 10, 0, 0};
  // 1500 / 1000 would be 150% and is cut to 100%, while the balance cell still shows the full
  // amount.
  const CcCardSummary over{"Over", "9", std::nullopt, 1500, 1000, 0};
  // A credit balance keeps its minus sign in the Balance column, but its utilization stops at 0%.
  const CcCardSummary negative{"Credit", "7", std::nullopt, -40, 1000, 0};
  // A limit at or below zero counts as no limit, so the result is 0% and not a negative share.
  const CcCardSummary noLimit{"NoLimit", "5", std::nullopt, 300, -5, 0};
  const std::vector<CcCardSummary> cards{visa, noFour, emptyFour, over, negative, noLimit};
  // By default a card is known by its last digits alone, or "--" without them. With account names
  // on, the name leads and the digits follow if there are some, so the second card reads just
  // "Store".
  const struct {
    const char* name;
    PdfExportOptions options;
    std::vector<QString> columns;
    Texts rows;
  } cases[] = {
      {"default",
       {},
       {"Card", "Charges", "Balance", "Utilization"},
       {{"****1234", "$80.00", "$250.00", "25%"},
        {"--", "$0.00", "$50.00", "0%"},
        {"--", "$0.00", "$10.00", "0%"},
        {"****9", "$0.00", "$1,500.00", "100%"},
        {"****7", "$0.00", "-$40.00", "0%"},
        {"****5", "$0.00", "$300.00", "0%"}}},
      {"account and institution names",
       {false, true, true},
       {"Institution", "Card Name", "Charges", "Balance", "Utilization"},
       {{"First Bank", "Visa ****1234", "$80.00", "$250.00", "25%"},
        {"--", "Store", "$0.00", "$50.00", "0%"},
        {"--", "Blank", "$0.00", "$10.00", "0%"},
        {"--", "Over ****9", "$0.00", "$1,500.00", "100%"},
        {"--", "Credit ****7", "$0.00", "-$40.00", "0%"},
        {"--", "NoLimit ****5", "$0.00", "$300.00", "0%"}}},
  };
  for (const auto& c : cases) {
    const auto t = cardTable(cards, c.options);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->columns, c.columns) << c.name;
    EXPECT_TRUE(t->ratios.empty()) << c.name << ": sized by content";
    EXPECT_EQ(tableTexts(*t), c.rows) << c.name;
  }
  EXPECT_FALSE(cardTable({}, {}).has_value());
}

TEST(PdfCardTable, SummaryTakesChargesFromTheMapAndZeroWithoutLimit) {
  CreditCardWithStats card;
  card.id = "c1";
  card.name = "Visa";
  card.issuer = "First Bank";
  card.pendingBilledTotal = 120;
  // Charges come from the entry with the card's own id, so the 7 for c2 is ignored. The balance is
  // the pending billed total, and a missing limit becomes 0.
  EXPECT_EQ(cardSummaryOf(card, {{"c1", 42.5}, {"c2", 7}}),
            (CcCardSummary{"Visa", std::nullopt, QString("First Bank"), 120, 0, 42.5}));
  card.creditLimit = 500;
  // A card absent from the map had no charges in the period, which is not an error.
  EXPECT_EQ(cardSummaryOf(card, {}).periodCharges, 0);
  EXPECT_EQ(cardSummaryOf(card, {}).creditLimit, 500);
}

TEST(PdfLoanAndGoalTables, PercentagesAreGuardedAndClamped) {
  LoanAnalyticsSummary loans;
  // Each loan has a name, principal and remaining balance, and the share paid is (principal -
  // balance) / principal. "Third" gives 100 / 300 = 33.3%. "Above" owes more than it borrowed,
  // which would be -50%, and stops at 0.0%. A principal of zero also gives 0.0% instead of a
  // division by zero.
  loans.loans = {
      {"Car", 10000, 2500}, {"Above", 1000, 1500}, {"Done", 800, 0}, {"NoPrincipal", 0, 100}, {"Third", 300, 200}};
  EXPECT_EQ(tableTexts(*loanTable(loans)), (Texts{{"Car", "$2,500.00", "75.0%"},
                                                  {"Above", "$1,500.00", "0.0%"},
                                                  {"Done", "$0.00", "100.0%"},
                                                  {"NoPrincipal", "$100.00", "0.0%"},
                                                  {"Third", "$200.00", "33.3%"}}));
  EXPECT_FALSE(loanTable({}).has_value());

  // Saved over target: 500 / 2000 = 25%, and 300 / 200 is cut to 100%. A zero target or negative
  // savings give 0%, while the money cells keep the real amounts.
  const PdfTable goals = goalTable({{"Trip", 50, 0}, {"House", 500, 2000}, {"Over", 300, 200}, {"Debt", -5, 100}});
  EXPECT_EQ(goals.columns, (std::vector<QString>{"Goal", "Saved", "Target", "%"}));
  EXPECT_EQ(tableTexts(goals), (Texts{{"Trip", "$50.00", "$0.00", "0%"},
                                      {"House", "$500.00", "$2,000.00", "25%"},
                                      {"Over", "$300.00", "$200.00", "100%"},
                                      {"Debt", "-$5.00", "$100.00", "0%"}}));
}

TEST(PdfNetWorthAndInvestmentTables, RowsAndLiabilitySign) {
  const PdfTable zero = netWorthTable({});
  // The loan row carries its "- " prefix even at zero, because it marks a liability and is not the
  // number's sign.
  EXPECT_EQ(tableTexts(zero), (Texts{{"Cash & Checking", "$0.00"},
                                     {"Savings", "$0.00"},
                                     {"Investments", "$0.00"},
                                     {"Loans (Liability)", "- $0.00"},
                                     {"Net Worth", "$0.00"}}));
  EXPECT_TRUE(zero.rows.back().bold);
  EXPECT_EQ(tableTexts(netWorthTable({-500, 1000, 2000, 3000, 6500}))[3],
            (std::vector<QString>{"Loans (Liability)", "- $6,500.00"}));
  // 1000 + 2000 + 3000 - 6500 = -500. The sign touches the dollar here, unlike in the loan row
  // above it.
  EXPECT_EQ(tableTexts(netWorthTable({-500, 1000, 2000, 3000, 6500}))[4],
            (std::vector<QString>{"Net Worth", "-$500.00"}));

  // The input gives the value before the number of accounts, but the table lists the accounts
  // first.
  EXPECT_EQ(tableTexts(investmentTable({12345.6, 3, 250})),
            (Texts{{"Accounts", "3"}, {"Total Value", "$12,345.60"}, {"Contributions This Period", "$250.00"}}));
}

TEST(PdfMonthTable, TotalsEveryColumnAndIsAbsentWithoutMonths) {
  EXPECT_FALSE(monthTable({}).has_value());
  // A negative month lowers the total: the last column is 100 + 0 - 20 = 80. An empty list gives
  // no table, not a lone total row of zeros.
  const auto t = monthTable({{"Jan", 1000, 400.25, 100}, {"Feb", 0, 50, 0}, {"Mar", 2000.5, 0, -20}});
  EXPECT_EQ(tableTexts(*t), (Texts{{"Jan", "$1,000.00", "$400.25", "$100.00"},
                                   {"Feb", "$0.00", "$50.00", "$0.00"},
                                   {"Mar", "$2,000.50", "$0.00", "-$20.00"},
                                   {"Total", "$3,000.50", "$450.25", "$80.00"}}));
  EXPECT_TRUE(t->rows.back().bold);
  EXPECT_EQ(t->ratios, (std::vector<double>{2, 2, 2, 2}));
}

std::vector<QString> titlesOf(const std::vector<Section>& sections) {
  std::vector<QString> out;
  for (const Section& s : sections) out.push_back(s.title);
  return out;
}

TEST(PdfSections, OrderEmptyLinesAndOptionalSectionsPerDocument) {
  PdfSummaryInput in;
  // An optional that holds zeros counts as known, so the Net Worth section is listed; the reset
  // further down removes it.
  in.netWorth = NetWorthData{};
  EXPECT_EQ(titlesOf(monthlySections(in, {})),
            (std::vector<QString>{"50/30/20 Budget Overview", "Income", "Spending by Category", "Credit Cards", "Loans",
                                  "Investments", "Net Worth"}));
  EXPECT_EQ(titlesOf(annualSections(in, {})),
            (std::vector<QString>{"Annual Income Summary", "Month-by-Month Overview",
                                  "Spending by Category (Full Year)", "Credit Cards", "Net Worth"}));
  const std::vector<Section> empty = monthlySections(in, {});
  // These indexes follow the title order checked above, so a section inserted earlier in the list
  // would shift them.
  EXPECT_EQ(empty[2].emptyLine, "No category spending this period.");
  EXPECT_EQ(empty[3].emptyLine, "No credit cards on record.");
  EXPECT_EQ(empty[4].emptyLine, "No loans on record.");
  EXPECT_EQ(annualSections(in, {})[1].emptyLine, "No monthly data available.");
  // Budget and income share their caption, as do the month and category tables.
  EXPECT_EQ(empty[0].caption, empty[1].caption);
  EXPECT_EQ(annualSections(in, {})[1].caption, "Where your money went, grouped by category.");
  // Loans is a section without a caption, so the layout has to cope with an empty one.
  EXPECT_TRUE(empty[4].caption.isEmpty());

  in.goals = {{"Trip", 1, 2}};
  in.netWorth.reset();
  // Data alone does not bring the section in; without the option the list still ends with the
  // goals.
  in.transactions = {{"Grocer", 0, 12.5, "Food"}};
  const PdfExportOptions withTx{true, false, false};
  EXPECT_EQ(titlesOf(monthlySections(in, withTx)).back(), "Transactions");
  EXPECT_EQ(titlesOf(monthlySections(in, {})).back(), "Savings Goals");
  EXPECT_EQ(
      titlesOf(annualSections(in, withTx)),
      (std::vector<QString>{"Annual Income Summary", "Month-by-Month Overview", "Spending by Category (Full Year)",
                            "Credit Cards", "Savings Goals", "Transactions"}));
}

TEST(PdfTransactionTable, ColumnsAndEmptyState) {
  EXPECT_FALSE(transactionTable({}).has_value());
  // Noon local time keeps the printed day well away from midnight. With date 0 or a time near the
  // day's edge, the expected text could depend on the time zone.
  const auto t = transactionTable(
      {{"Grocer", QDateTime(QDate(2026, 3, 4), QTime(12, 0)).toMSecsSinceEpoch(), 12.5, "Uncategorized"}});
  EXPECT_EQ(t->columns, (std::vector<QString>{"Merchant", "Date", "Amount", "Category"}));
  EXPECT_EQ(tableTexts(*t), (Texts{{"Grocer", "Mar 4, 2026", "$12.50", "Uncategorized"}}));
}

TEST(PdfOptions, CopyWithChangesOnlyTheGivenValues) {
  const PdfExportOptions base{true, false, true};
  EXPECT_EQ(base.copyWith({}), base);
  EXPECT_EQ(base.copyWith({.includeAccountNames = true}), (PdfExportOptions{true, true, true}));
  // An explicit false must count as a change and differ from a value not given; account names are
  // not mentioned and keep the base's false.
  EXPECT_EQ(base.copyWith({.includeTransactionTable = false, .includeInstitutionNames = false}),
            (PdfExportOptions{false, false, false}));
}

}  // namespace
}  // namespace cw::pdf_summary
