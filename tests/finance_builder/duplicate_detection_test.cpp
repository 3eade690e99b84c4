// In-session duplicate pairs, reconciliation warnings and the hint list.
#include <gtest/gtest.h>

#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

namespace dd = duplicate_detection;

// Checks the `duplicate_detection` functions against small hand-built action lists: which entries
// pair up as duplicates, which balance gaps are reported, and which account hints are collected.
// The builders fill a few fields and leave the rest at their defaults, and dates stay plain
// strings so that malformed ones can be passed too. Pairs are positions in the input list and most
// warnings are compared as whole strings, so order and wording are part of what is checked.
ParsedActionPtr expense(const QString& merchant, double amount, const QString& date, std::optional<QString> hint = {}) {
  auto e = std::make_shared<AddExpenseAction>();
  e->merchant = merchant;
  e->amount = amount;
  e->date = date;
  e->accountHint = std::move(hint);
  return e;
}
ParsedActionPtr charge(const QString& merchant, double amount, const QString& date) {
  auto c = std::make_shared<AddCcChargeAction>();
  c->merchant = merchant;
  c->amount = amount;
  c->date = date;
  return c;
}
ParsedActionPtr income(const QString& source, double net, const QString& date, std::optional<QString> hint = {}) {
  auto i = std::make_shared<AddIncomeAction>();
  i->source = source;
  i->amountNet = net;
  i->date = date;
  i->accountHint = std::move(hint);
  return i;
}
ParsedActionPtr bank(const QString& hint, double balance, const QString& date) {
  auto s = std::make_shared<AddBankSnapshotAction>();
  s->accountHint = hint;
  s->balance = balance;
  s->asOfDate = date;
  return s;
}
ParsedActionPtr savings(const QString& hint, double balance, const QString& date, std::optional<double> interest = {}) {
  auto s = std::make_shared<AddSavingsSnapshotAction>();
  s->accountHint = hint;
  s->balance = balance;
  s->asOfDate = date;
  s->interestEarned = interest;
  return s;
}
// Hint and amount are fixed, so two payments with the same date agree in every field set here; the
// pair table uses that to show that the kind alone keeps them unpaired.
ParsedActionPtr cardPayment(const QString& date) {
  auto p = std::make_shared<AddCcPaymentAction>();
  p->cardHint = QStringLiteral("Other Visa");
  p->amount = 200;
  p->paymentDate = date;
  return p;
}

// Keeps the order in which pairs are returned, so a change of order fails the comparison just as a
// missing pair does.
std::vector<std::pair<int, int>> pairsOf(const std::vector<ParsedActionPtr>& actions, bool wide) {
  std::vector<std::pair<int, int>> out;
  for (const auto& p : dd::detectDuplicates(actions, wide)) {
    EXPECT_EQ(p.resolution, DuplicateResolution::unresolved);
    out.emplace_back(p.indexA, p.indexB);
  }
  return out;
}

using Pairs = std::vector<std::pair<int, int>>;

// Expense merchants match without regard to case and within a small edit distance: "starbuck" is
// one letter short and matches, "Starbu" is three short and does not. The wide flag moves their
// limit from 3 to 7 days, while income keeps 5 days under both settings.
TEST(InSessionDuplicates, PairTable) {
  const QString hint = QStringLiteral("Acme Checking ....1234");
  struct Case {
    const char* what;
    std::vector<ParsedActionPtr> actions;
    Pairs narrow;
    Pairs wide;
  };
  // Amounts are not rounded to cents, so 12.5000001 misses 12.50. Merchants are not trimmed: the
  // four spaces around the padded "Cafe" put it out of reach. Three equal charges give all three
  // pairs, not a chain of two.
  const std::vector<Case> cases = {
      {"Starbucks / starbuck 2 days", {expense("Starbucks", 5, "2024-01-01"), expense("starbuck", 5, "2024-01-03")}, {{0, 1}}, {{0, 1}}},
      {"Starbucks / starbuck 4 days", {expense("Starbucks", 5, "2024-01-01"), expense("starbuck", 5, "2024-01-05")}, {}, {{0, 1}}},
      {"8 days never", {expense("Cafe", 5, "2024-01-01"), expense("Cafe", 5, "2024-01-09")}, {}, {}},
      {"distance 3", {expense("Starbucks", 5, "2024-01-01"), expense("Starbu", 5, "2024-01-01")}, {}, {}},
      {"untrimmed merchants", {expense("Cafe", 5, "2024-01-01"), expense("  Cafe  ", 5, "2024-01-01")}, {}, {}},
      {"12.50 vs 12.5000001", {expense("Cafe", 12.50, "2024-01-01"), expense("Cafe", 12.5000001, "2024-01-01")}, {}, {}},
      {"expense and charge never", {expense("Cafe", 5, "2024-01-01"), charge("Cafe", 5, "2024-01-01")}, {}, {}},
      {"three identical charges",
       {charge("Cafe", 5, "2024-01-01"), charge("Cafe", 5, "2024-01-01"), charge("Cafe", 5, "2024-01-01")},
       {{0, 1}, {0, 2}, {1, 2}}, {{0, 1}, {0, 2}, {1, 2}}},
      {"unparseable date", {expense("Cafe", 5, "2024-01-01"), expense("Cafe", 5, "soon")}, {}, {}},
      {"income 5 days", {income("ACME Corp", 2000, "2024-01-01"), income("acme corp", 2000, "2024-01-06")}, {{0, 1}}, {{0, 1}}},
      {"income 6 days", {income("ACME Corp", 2000, "2024-01-01"), income("acme corp", 2000, "2024-01-07")}, {}, {}},
      {"snapshots, hint case", {bank(hint, 100, "2024-01-31"), bank(hint.toLower(), 100, "2024-01-31")}, {{0, 1}}, {{0, 1}}},
      {"snapshots 2024-1-31", {bank(hint, 100, "2024-01-31"), bank(hint, 100, "2024-1-31")}, {}, {}},
      {"snapshots, other balance", {bank(hint, 100, "2024-01-31"), bank(hint, 100.01, "2024-01-31")}, {}, {}},
      {"card payments never", {cardPayment("2024-01-01"), cardPayment("2024-01-01")}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pairsOf(c.actions, false), c.narrow) << c.what << " (3-day window)";
    EXPECT_EQ(pairsOf(c.actions, true), c.wide) << c.what << " (7-day window)";
  }
}

// The limit applies to elapsed time cut down to whole days, not to calendar dates. From midnight
// on 8 March to 00:30 on 12 March is 95.5 hours because of the lost hour, so 3 whole days.
TEST(InSessionDuplicates, DayCountsDropPartDays) {
  // 10 March 2024 has 23 hours in New York: three calendar days are two whole days and 23 hours.
  EXPECT_TRUE(dd::_datesWithin(QStringLiteral("2024-03-08"), QStringLiteral("2024-03-12T00:30:00"), 3));
  // This is 87 hours, or 3 days and 15 hours, and the 15 hours are dropped; the next line is a
  // full 96 hours and fails.
  EXPECT_TRUE(dd::_datesWithin(QStringLiteral("2024-01-01T18:00:00"), QStringLiteral("2024-01-05T09:00:00"), 3));
  EXPECT_FALSE(dd::_datesWithin(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-05"), 3));
  EXPECT_TRUE(dd::_datesWithin(QStringLiteral("2024-01-05"), QStringLiteral("2024-01-02"), 3)) << "either direction";
}

// Snapshots of one account are put in date order and neighbours compared. The balance change less
// the flows between them is the residual, and 5 is still accepted: with 497 of income, 1000 to
// 1500 leaves 3 and stays silent.
TEST(ReconciliationWarnings, Table) {
  const QString h = QStringLiteral("Acme Checking ....1234");
  struct Case {
    const char* what;
    std::vector<ParsedActionPtr> actions;
    QStringList expected;
  };
  // The text runs from the earlier to the later snapshot whatever the list order, so the
  // out-of-order row expects this same string.
  const QString gap500 =
      h + ": closing $1000.0 on 2024-01-01 -> opening $1500.0 on 2024-01-31 ($500.00 unexplained)";
  // In the savings row the change of 10 less the later interest of 6 leaves 4; the earlier
  // interest of 3 would leave 7 and warn. In the 234.50 row the residual is 334.50 once the income
  // is counted, yet the printed gap is the plain balance difference. The card payment of 200 could
  // not explain 500, so its mere presence mutes the check.
  const std::vector<Case> cases = {
      {"1000 -> 1500, no flows", {bank(h, 1000, "2024-01-01"), bank(h, 1500, "2024-01-31")}, {gap500}},
      {"listed out of order", {bank(h, 1500, "2024-01-31"), bank(h, 1000, "2024-01-01")}, {gap500}},
      {"+497 income to the account", {bank(h, 1000, "2024-01-01"), income("Job", 497, "2024-01-15", h), bank(h, 1500, "2024-01-31")}, {}},
      {"income to another account",
       {bank(h, 1000, "2024-01-01"), income("Job", 497, "2024-01-15", QStringLiteral("Other")), bank(h, 1500, "2024-01-31")},
       {gap500}},
      {"income on the opening day is outside (E1, E2]",
       {bank(h, 1000, "2024-01-01"), income("Job", 497, "2024-01-01", h), bank(h, 1500, "2024-01-31")}, {gap500}},
      {"income on the closing day is inside",
       {bank(h, 1000, "2024-01-01"), income("Job", 497, "2024-01-31", h), bank(h, 1500, "2024-01-31")}, {}},
      {"an expense counts against",
       {bank(h, 1000, "2024-01-01"), expense("Rent", 497, "2024-01-10", h), bank(h, 503, "2024-01-31")}, {}},
      {"any card payment silences", {bank(h, 1000, "2024-01-01"), cardPayment("2024-01-20"), bank(h, 1500, "2024-01-31")}, {}},
      {"46 days", {bank(h, 1000, "2024-01-01"), bank(h, 1500, "2024-02-16")}, {}},
      {"45 days", {bank(h, 1000, "2024-01-01"), bank(h, 1500, "2024-02-15")},
       {h + ": closing $1000.0 on 2024-01-01 -> opening $1500.0 on 2024-02-15 ($500.00 unexplained)"}},
      {"same day", {bank(h, 1000, "2024-01-31"), bank(h, 1500, "2024-01-31")}, {}},
      {"residual of 5 is tolerated", {bank(h, 1000, "2024-01-01"), bank(h, 1005, "2024-01-31")}, {}},
      {"savings interest of the later snapshot",
       {savings(h, 1000, "2024-01-01", 3), savings(h, 1010, "2024-01-31", 6)}, {}},
      {"the gap is of the balances, with two decimals",
       {bank(h, 1234.5, "2024-01-01"), income("Job", 100, "2024-01-02", h), bank(h, 1000, "2024-01-31")},
       {h + ": closing $1234.5 on 2024-01-01 -> opening $1000.0 on 2024-01-31 ($234.50 unexplained)"}},
      {"no usable hint", {bank(QStringLiteral("...."), 1000, "2024-01-01"), bank(QStringLiteral("...."), 1500, "2024-01-31")}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(dd::buildReconciliationWarnings(c.actions), c.expected) << c.what;
}

TEST(ReconciliationWarnings, HintGroups) {
  EXPECT_EQ(dd::_normHint(QStringLiteral("Acme Savings ....1234")), QStringLiteral("acme savings"));
  EXPECT_EQ(dd::_normHint(QStringLiteral("ACME savings")), QStringLiteral("acme savings"));
  // Digits are dropped only when dots lead them; after asterisks they stay, which gives this
  // spelling a group of its own.
  EXPECT_EQ(dd::_normHint(QStringLiteral("Acme Savings ****1234")), QStringLiteral("acme savings 1234"));
  EXPECT_EQ(dd::_normHint(QStringLiteral("  Acme-Savings (x) ..1234 ")), QStringLiteral("acme savings x"));
  // Three groups in first-seen order; the two dotted spellings share one.
  const std::vector<ParsedActionPtr> actions = {
      savings(QStringLiteral("Acme Savings ****1234"), 100, "2024-01-01"),
      savings(QStringLiteral("Acme Savings ....1234"), 1000, "2024-01-01"),
      savings(QStringLiteral("Other Bank"), 10, "2024-01-01"),
      savings(QStringLiteral("ACME savings"), 2000, "2024-01-31"),
      savings(QStringLiteral("Acme Savings ****1234"), 200, "2024-01-31"),
      savings(QStringLiteral("Other Bank"), 20, "2024-01-31"),
  };
  // The groups are interleaved in the input, so these pairs appear only if snapshots are gathered
  // by normalised hint before neighbours are compared.
  const QStringList warnings = dd::buildReconciliationWarnings(actions);
  ASSERT_EQ(warnings.size(), 3);
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Acme Savings ****1234: closing $100.0")));
  // An opening of 2000 proves that "ACME savings" joined this group, while the label keeps the
  // spelling of the earlier entry.
  EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Acme Savings ....1234: closing $1000.0 on 2024-01-01 -> opening $2000.0")));
  EXPECT_TRUE(warnings[2].startsWith(QStringLiteral("Other Bank: closing $10.0")));
}

// Hints are compared exactly here, without normalising, so "Checking" and "checking" both stay and
// only the snapshot's repeated "Checking" is dropped. Card and loan hints count too, but a
// subscription's does not.
TEST(AccountHints, DistinctNonEmptyInFirstSeenOrder) {
  auto apr = std::make_shared<UpdateLoanAprAction>();
  apr->loanHint = QStringLiteral("Car loan");
  auto sub = std::make_shared<AddSubscriptionAction>();
  sub->accountHint = QStringLiteral("Ignored");
  const std::vector<ParsedActionPtr> actions = {
      expense("a", 1, "2024-01-01", QStringLiteral("Checking")), charge("b", 1, "2024-01-01"),
      expense("c", 1, "2024-01-01", QStringLiteral("checking")), cardPayment("2024-01-01"),
      bank(QStringLiteral("Checking"), 1, "2024-01-01"), apr, sub, income("d", 1, "2024-01-01", QString("")),
  };
  EXPECT_EQ(dd::extractAccountHints(actions),
            (QStringList{"Checking", "checking", "Other Visa", "Car loan"}));
}

}  // namespace
}  // namespace cw::test
