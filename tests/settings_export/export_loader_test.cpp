/*
 * Checks what loadExportData returns for a set of selected modules and an optional date range: the
 * records with their column values, and the summary totals. Each test inserts a few rows through
 * the fixture, loads once or once per case, and compares cells by column name. Hidden rows, ids
 * that match nothing and missing values are mixed in, because the fallbacks are where the result
 * is least obvious.
 */
#include "export_fixture.h"

namespace cw::test {
namespace {

using Loader = ExportTest;

TEST_F(Loader, ReadsVisibleRowsAndNamesTheirIds) {
  const QString food = named("categories", "Food");
  // A hidden category still has a name in its table; the expense that uses it must nevertheless be
  // exported as if it had none.
  const QString gone = named("categories", "Old", true);
  const QString checking = named("bank_accounts", "Checking");
  const QString closed = named("bank_accounts", "Closed", true);
  expense("Grocer", 40.5, at(2026, 3, 2), food, checking, QStringLiteral("weekly"));
  expense("Cafe", 4.0, at(2026, 3, 3), gone, closed);
  // An id that matches no category leads to the same label as a hidden one.
  expense("Mystery", 1.0, at(2026, 3, 4), QStringLiteral("no-such-id"));
  expense("Secret", 99.0, at(2026, 3, 5), food, checking, {}, true);

  const ExportLoadResult r = loadExportData(*db, {"Expenses"}, std::nullopt, std::nullopt);
  ASSERT_EQ(r.data.size(), 1u);
  const auto& rows = r.data[0].records;
  ASSERT_EQ(rows.size(), 3u);
  QStringList keys;
  for (const auto& [k, v] : rows[0]) keys.append(k);
  // Compares names and order, so the columns of a record must follow exportColumns exactly.
  EXPECT_EQ(keys, exportColumns("Expenses"));
  EXPECT_EQ(cell(rows[0], "date"), ExportValue(QStringLiteral("2026-03-02")));
  EXPECT_EQ(cell(rows[0], "category"), ExportValue(QStringLiteral("Food")));
  EXPECT_EQ(cell(rows[0], "bank_account"), ExportValue(QStringLiteral("Checking")));
  EXPECT_EQ(cell(rows[0], "amount"), ExportValue(40.5));
  EXPECT_EQ(cell(rows[0], "currency"), ExportValue(QStringLiteral("USD")));
  // A hidden category or account counts as none.
  EXPECT_EQ(cell(rows[1], "category"), ExportValue(QStringLiteral("Uncategorized")));
  EXPECT_EQ(cell(rows[1], "bank_account"), ExportValue(QString()));
  EXPECT_EQ(cell(rows[1], "notes"), ExportValue(QString()));
  EXPECT_EQ(cell(rows[2], "category"), ExportValue(QStringLiteral("Uncategorized")));
  // 40.5 + 4.0 + 1.0 = 45.5; the hidden 99.0 is left out. The hidden and the unknown category
  // share one bucket, 4.0 + 1.0 = 5.0.
  EXPECT_DOUBLE_EQ(r.summary.totalExpenses, 45.5);
  EXPECT_EQ(r.summary.spendingByCategory,
            (ExportSums{{QStringLiteral("Food"), 40.5}, {QStringLiteral("Uncategorized"), 5.0}}));
}

TEST_F(Loader, EverySelectedModuleHasAnEntryInTheFixedOrder) {
  const ExportLoadResult r = loadExportData(*db, {"Goals", "Income", "Expenses", "Nonsense"}, std::nullopt, std::nullopt);
  QStringList order;
  for (const ExportModuleRows& m : r.data) order.append(m.module);
  // The request named Goals first and included a name that is no module. The result follows its
  // own order and leaves the unknown name out without failing.
  EXPECT_EQ(order, (QStringList{"Expenses", "Income", "Goals"}));
  for (const ExportModuleRows& m : r.data) EXPECT_TRUE(m.records.empty());
}

TEST_F(Loader, OnlyCardChargesLeaveTheOtherTotalsAtZero) {
  const QString card = named("credit_cards", "Visa");
  const QString food = named("categories", "Food");
  expense("Grocer", 10, at(2026, 3, 2), food);
  income("salary", 1000, 800, at(2026, 3, 1));
  charge(card, "Diner", 25.25, at(2026, 3, 2), food);
  charge(card, "Hidden", 5, at(2026, 3, 2), food, true);
  const ExportLoadResult r = loadExportData(*db, {"CC Charges"}, std::nullopt, std::nullopt);
  // The expense and the salary exist but their modules were not selected, so they add nothing to
  // the totals. Spending by category likewise holds just the card's 25.25, not the 10 spent in the
  // same category from the bank.
  EXPECT_EQ(r.summary.totalExpenses, 0);
  EXPECT_EQ(r.summary.totalIncome, 0);
  EXPECT_DOUBLE_EQ(r.summary.totalCcCharges, 25.25);
  EXPECT_EQ(r.summary.spendingByCategory, (ExportSums{{QStringLiteral("Food"), 25.25}}));
  EXPECT_TRUE(r.summary.incomeByType.empty());
  ASSERT_EQ(r.data[0].records.size(), 1u);
  EXPECT_EQ(cell(r.data[0].records[0], "card"), ExportValue(QStringLiteral("Visa")));
}

TEST_F(Loader, IncomeSumsNetByStoredType) {
  income("salary", 1000, 800, at(2026, 3, 1));
  income("gig", 100, 90, at(2026, 3, 2));
  income("salary", 1000, 750.5, at(2026, 3, 15));
  income("salary", 1, 1, at(2026, 3, 16), true);
  const ExportLoadResult r = loadExportData(*db, {"Income"}, std::nullopt, std::nullopt);
  // The sums use net, not gross: 800 + 750.5 = 1550.5 for salary, plus 90 for the gig, gives
  // 1640.5. The hidden row would have added 1.
  EXPECT_DOUBLE_EQ(r.summary.totalIncome, 1640.5);
  EXPECT_EQ(r.summary.incomeByType, (ExportSums{{QStringLiteral("salary"), 1550.5}, {QStringLiteral("gig"), 90.0}}));
}

// Money received has no gross column: a statement's gross is kept in the
// notes. Anything else there, or a part that is no amount, leaves the gross
// at the amount received.
TEST_F(Loader, AReceivedRowsGrossIsTheOneItsNotesKeepElseItsAmount) {
  // The amount is what the row stores as received and the gross is what the export should show.
  // The note has to be split at its bars: "Type: bonus | Gross: $1234.50 | from the plan" yields
  // 1234.5, while "Net pay. Gross: $900.00 per the stub" has no part that starts with the label
  // and falls back to 700.
  const struct {
    std::optional<QString> notes;
    double amount, gross;
  } cases[] = {
      {QStringLiteral("Gross: $2650.00 | Type: paycheck"), 2000, 2650},
      {QStringLiteral("Type: bonus | Gross: $1234.50 | from the plan"), 1000, 1234.5},
      {QStringLiteral("Gross: $0.00"), 0, 0},
      {std::nullopt, 42.5, 42.5},
      {QStringLiteral("Gift from Gran"), 50, 50},
      {QStringLiteral("Gross: $2,650.00"), 2000, 2000},  // not as the plan writes it
      {QStringLiteral("Gross: $-5.00"), 20, 20},
      {QStringLiteral("Gross: $"), 20, 20},
      {QStringLiteral("Net pay. Gross: $900.00 per the stub"), 700, 700},  // inside another part
  };
  // The rows share one date and are read back by position below, so the check relies on the loader
  // returning them in the order they were inserted.
  for (const auto& c : cases)
    run(QStringLiteral("INSERT INTO money_received (id, source, amount, received_date, notes, last_modified) "
                       "VALUES (?, 'Payer', ?, ?, ?, 0)"),
        {id("r"), c.amount, at(2026, 3, 1), c.notes});
  const ExportLoadResult r = loadExportData(*db, {"Income"}, std::nullopt, std::nullopt);
  ASSERT_EQ(r.data[0].records.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ExportRecord& record = r.data[0].records[i];
    EXPECT_EQ(cell(record, "gross"), ExportValue(cases[i].gross)) << cases[i].notes.value_or("<none>").toStdString();
    EXPECT_EQ(cell(record, "net"), ExportValue(cases[i].amount));
  }
}

TEST_F(Loader, LoanNotesPreferTheLinkedExpenseAndABalanceDefaultsToZero) {
  const QString loan = named("loans", "Car");
  // Hidden on purpose: a hidden expense does not show up as a record, but its note is still used
  // for the payment linked to it.
  const QString withNotes = expense("Bank", 300, at(2026, 3, 1), {}, {}, QStringLiteral("from the expense"), true);
  const QString noNotes = expense("Bank", 300, at(2026, 3, 2));
  loanPayment(loan, 300, at(2026, 3, 1), 4700.0, QStringLiteral("own note"), withNotes);
  // The linked expense has no note, so the payment's own is used; the missing balance is exported
  // as 0.
  loanPayment(loan, 300, at(2026, 3, 2), std::nullopt, QStringLiteral("own note"), noNotes);
  // Neither source has a note here: the expense doesn't exist and the payment has none, which
  // leaves the cell empty.
  loanPayment(loan, 300, at(2026, 3, 3), 4100.0, std::nullopt, QStringLiteral("missing-expense"));
  const ExportLoadResult r = loadExportData(*db, {"Loans"}, std::nullopt, std::nullopt);
  const auto& rows = r.data[0].records;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(cell(rows[0], "notes"), ExportValue(QStringLiteral("from the expense")));  // hidden expense included
  EXPECT_EQ(cell(rows[0], "remaining_balance"), ExportValue(4700.0));
  EXPECT_EQ(cell(rows[1], "notes"), ExportValue(QStringLiteral("own note")));
  EXPECT_EQ(cell(rows[1], "remaining_balance"), ExportValue(0.0));
  EXPECT_EQ(cell(rows[2], "notes"), ExportValue(QString()));
  EXPECT_EQ(cell(rows[0], "loan"), ExportValue(QStringLiteral("Car")));
}

TEST_F(Loader, GoalsShowTheirProgressAndIgnoreTheRange) {
  goal("Third", 3, 1);
  goal("Zero", 0, 50);
  goal("Over", 200, 300, true);
  goal("Hidden", 10, 1, false, true);
  const ExportLoadResult r =
      loadExportData(*db, {"Goals"}, QDate(2030, 1, 1), QDate(2030, 1, 2));
  const auto& rows = r.data[0].records;
  ASSERT_EQ(rows.size(), 3u);
  // One third is rounded to one decimal. A target of 0 gives 0.0% although 50 is saved, which
  // avoids a division by zero, and 300 of 200 gives 150.0%, so progress is not capped at 100.
  EXPECT_EQ(cell(rows[0], "progress_pct"), ExportValue(QStringLiteral("33.3%")));
  EXPECT_EQ(cell(rows[1], "progress_pct"), ExportValue(QStringLiteral("0.0%")));
  EXPECT_EQ(cell(rows[2], "progress_pct"), ExportValue(QStringLiteral("150.0%")));
  EXPECT_EQ(cell(rows[2], "status"), ExportValue(QStringLiteral("Completed")));
  EXPECT_EQ(cell(rows[0], "status"), ExportValue(QStringLiteral("In Progress")));
  EXPECT_EQ(cell(rows[0], "target_date"), ExportValue(QString()));
}

// One expense and the range it is loaded with. An empty start or end leaves that side open, and
// kept says whether the expense should come through.
struct RangeCase {
  const char* name;
  std::optional<QDate> start, end;
  qint64 stamp;
  bool kept;
};

TEST_F(Loader, TheRangeRunsFromTheStartMidnightToTheMidnightAfterTheEndDay) {
  // The range includes its start and excludes the midnight after its end day. That midnight must
  // come from the calendar, not from adding 24 hours: on 8 March that would reach 01:00 on the 9th
  // and let in the row at 00:00, and on 1 November, a day of 25 hours, it would stop at 23:00 and
  // lose the row at 23:59. A start after the end simply matches nothing.
  const std::vector<RangeCase> cases = {
      {"start midnight is in", QDate(2026, 3, 5), std::nullopt, at(2026, 3, 5, 0, 0), true},
      {"just before the start", QDate(2026, 3, 5), std::nullopt, at(2026, 3, 5, 0, 0) - 1, false},
      {"23:59 on the end day", std::nullopt, QDate(2026, 3, 5), at(2026, 3, 5, 23, 59), true},
      {"the next midnight is out", std::nullopt, QDate(2026, 3, 5), at(2026, 3, 6, 0, 0), false},
      {"same day keeps the whole day", QDate(2026, 3, 5), QDate(2026, 3, 5), at(2026, 3, 5, 18, 30), true},
      // 8 March 2026 has 23 hours in New York; its evening still counts.
      {"end day with a clock change", std::nullopt, QDate(2026, 3, 8), at(2026, 3, 8, 23, 30), true},
      {"after a clock-change end day", std::nullopt, QDate(2026, 3, 8), at(2026, 3, 9, 0, 0), false},
      {"fall-back end day", std::nullopt, QDate(2026, 11, 1), at(2026, 11, 1, 23, 59), true},
      {"start after end", QDate(2026, 3, 6), QDate(2026, 3, 4), at(2026, 3, 5), false},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's expense so that the count of 1 or 0 belongs to this stamp alone.
    db->customStatement(QStringLiteral("DELETE FROM expenses"), {}, {});
    expense("Shop", 1, c.stamp);
    goal("Trip", 10, 1);
    const ExportLoadResult r = loadExportData(*db, {"Expenses", "Goals"}, c.start, c.end);
    // Reading through the pointer is possible even when nothing is kept, because a selected module
    // has an entry with no records.
    EXPECT_EQ(module(r, "Expenses")->records.size(), c.kept ? 1u : 0u);
    EXPECT_FALSE(module(r, "Goals")->records.empty());
    // Without this the next case would also find the goals of earlier ones, and its check would no
    // longer depend on its own goal.
    db->customStatement(QStringLiteral("DELETE FROM finance_goals"), {}, {});
  }
}

}  // namespace
}  // namespace cw::test
