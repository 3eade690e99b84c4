// The finance builder's session analyses over hand-made sessions: paycheck
// candidates and their frequency, patterns and questions, the strip before
// review, pattern removal, hint keys and review groups.
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"
#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/data/paycheck_candidates.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace analyses_test {

// The actions of a reply's "actions" list written as JSON objects; those
// without a confidence get 0.9.
std::vector<ParsedActionPtr> acts(QStringList objects) {
  // The list is taken by value, so the caller's strings stay as written. Replacing the one
  // character at position 0, the opening brace, puts the default first in the object:
  // {"action":...} becomes {"confidence":0.9,"action":...}. An object that already mentions
  // "confidence" anywhere is left alone, so each string must start with its brace, with no space
  // before it.
  for (QString& o : objects)
    if (!o.contains(QLatin1String("\"confidence\""))) o.replace(0, 1, QStringLiteral(R"({"confidence":0.9,)"));
  // The objects go through the reader as one JSON array, so the tests work on actions as they come
  // out of parsing, with its defaults, and not on structs filled by hand.
  const std::vector<ParsedActionPtr> out =
      readActions(QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']')).actions;
  // The tests name actions by their position in the list. If the reader dropped one object, every
  // later index would shift, and this count points to the cause before the index checks fail.
  EXPECT_EQ(out.size(), size_t(objects.size()));
  return out;
}

// The extra text lands just before the closing brace, so it must start with its own comma, as in
// ,"amount_gross":2600. Nothing is escaped: a quote or backslash in the payer would break the
// JSON. The amount is written with two decimals, so 1000 becomes 1000.00.
QString income(const QString& source, double net, const QString& date, const QString& extra = {}) {
  return QStringLiteral(R"({"action":"add_income","source":"%1","amount_net":%2,"date":"%3"%4})")
      .arg(source, QString::number(net, 'f', 2), date, extra);
}

// All charges made here fall on the same day, 2024-01-05. That suits groups joined by a recurrence
// hint; a test that depends on the gaps between dates has to use chargeOn instead.
QString charge(const QString& merchant, double amount, const QString& extra = {}) {
  return QStringLiteral(
             R"({"action":"add_cc_charge","merchant":"%1","amount":%2,"date":"2024-01-05"%3})")
      .arg(merchant, QString::number(amount, 'f', 2), extra);
}

// This has the fixed day of charge too, so several of these have no spacing between them. The
// detail text expected in the question test, "on 2024-01-05", comes from this date.
QString expense(const QString& merchant, double amount, const QString& extra = {}) {
  return QStringLiteral(
             R"({"action":"add_expense","merchant":"%1","amount":%2,"date":"2024-01-05"%3})")
      .arg(merchant, QString::number(amount, 'f', 2), extra);
}

// The date is free here, for the cases in which the spacing of the spending decides whether it
// counts as recurring.
QString expenseOn(const QString& merchant, double amount, const QString& date, const QString& extra = {}) {
  return QStringLiteral(R"({"action":"add_expense","merchant":"%1","amount":%2,"date":"%3"%4})")
      .arg(merchant, QString::number(amount, 'f', 2), date, extra);
}

// The card counterpart of expenseOn; the transfer case mixes the two to show that bank and card
// spending fall into one group.
QString chargeOn(const QString& merchant, double amount, const QString& date, const QString& extra = {}) {
  return QStringLiteral(R"({"action":"add_cc_charge","merchant":"%1","amount":%2,"date":"%3"%4})")
      .arg(merchant, QString::number(amount, 'f', 2), date, extra);
}

// The same spending on the 5th of three months in a row, as a bill falls.
QStringList monthlyExpenses(const QString& merchant, double amount, const QString& extra = {}) {
  // In the leap year 2024 the gaps are 31 days (January to February) and 29 days (February to
  // March). The extra text is repeated on all three, so they also share any category or recurrence
  // hint.
  return {expenseOn(merchant, amount, "2024-01-05", extra), expenseOn(merchant, amount, "2024-02-05", extra),
          expenseOn(merchant, amount, "2024-03-05", extra)};
}

// The checked flags run parallel to the merged actions, one for each, and all start as true.
// Accounts, pairs, patterns and candidates are left as the session constructs them, so a test that
// needs some sets them afterwards.
BuilderSession sessionOf(const QStringList& objects) {
  BuilderSession s(QStringLiteral("test session"));
  s.mergedActions = acts(objects);
  s.checked.assign(s.mergedActions.size(), true);
  return s;
}

// Only the id, name and type are filled. The last four digits, the primary mark and the matched
// database id keep their defaults, and tests set them where they matter.
DiscoveredAccount discovered(const QString& id, const QString& name, const QString& type) {
  DiscoveredAccount d;
  d.discoveryId = id;
  d.suggestedName = name;
  d.accountType = type;
  return d;
}

// Joining kind and label lets a whole detection result be compared as one list. The order of the
// patterns is compared with it, so a change in the order of the stages fails these tests as well.
std::vector<QString> labels(const BuilderSession& s) {
  std::vector<QString> out;
  for (const DetectedPattern& p : s.detectedPatterns) out.push_back(p.kind + QStringLiteral(" | ") + p.label);
  return out;
}

// --- Paycheck candidates --------------------------------------------------

TEST(FinanceBuilderPaychecks, FrequencyBands) {
  // The cases fix both ends of each band in whole days: 6 to 8 is weekly, 12 to 16 biweekly, 27 to
  // 32 monthly. Everything between or beyond them is irregular, and so is a list that leaves no
  // gap to measure.
  struct Case {
    QStringList dates;
    const char* want;
  };
  for (const Case& c : {
           // Two gaps of 14 days. The next case gives its dates out of order and expects the same
           // answer, so the dates have to be sorted before the gaps are taken; otherwise its first
           // step would run backwards from 15 February to 1 January.
           Case{{"2024-01-05", "2024-01-19", "2024-02-02"}, "biweekly"},
           Case{{"2024-02-15", "2024-01-01", "2024-02-01", "2024-01-15"}, "biweekly"},  // 14, 17, 14: 15
           Case{{"2024-01-31", "2024-02-29", "2024-03-31"}, "monthly"},                 // 29 and 31
           Case{{"2024-01-01", "2024-01-11"}, "irregular"},                              // 10
           Case{{"2024-01-01", "2024-01-21"}, "irregular"},                              // 20
           Case{{"2024-01-01", "2024-01-07"}, "weekly"},                                 // 6, bound included
           Case{{"2024-01-01", "2024-01-09"}, "weekly"},                                 // 8
           Case{{"2024-01-01", "2024-01-13"}, "biweekly"},                               // 12
           Case{{"2024-01-01", "2024-01-17"}, "biweekly"},                               // 16
           Case{{"2024-01-01", "2024-01-28"}, "monthly"},                                // 27
           Case{{"2024-01-01", "2024-02-02"}, "monthly"},                                // 32
           Case{{"2024-01-01", "2024-02-03"}, "irregular"},                              // 33
           Case{{"2024-01-01", "2024-01-05"}, "irregular"},                              // 4
           Case{{"2024-01-01"}, "irregular"},
           Case{{}, "irregular"},
           Case{{"2024-01-01", "not a date"}, "irregular"},                              // no gap left
           // The unreadable text sorts last and drops only its own gap.
           Case{{"2024-01-01", "2024-01-15", "zzz"}, "biweekly"},
       }) {
    // The joined dates are printed on failure because all the cases share this one line.
    EXPECT_EQ(_detectFrequency(c.dates), QString::fromLatin1(c.want)) << c.dates.join(',').toStdString();
  }
}

// Days are counted as elapsed whole days and not as calendar days, so a gap that spans the spring
// change comes out one day short and can fall out of its band.
TEST(FinanceBuilderPaychecks, FrequencyDropsThePartDayOfADaylightSavingChange) {
  // The expectations below hold only when local time is New York's. Without that zone the missing
  // hour would not fall on this date, so the test stops here instead of reporting wrong bands.
  ASSERT_TRUE(kNewYorkTimeZone);
  // New York loses an hour on 2024-03-10: six calendar days over it are five
  // whole days, 27 are 26.
  EXPECT_EQ(_detectFrequency({"2024-03-05", "2024-03-11"}), "irregular");
  // Seven calendar days less one hour are six whole days, the lowest weekly gap.
  EXPECT_EQ(_detectFrequency({"2024-03-05", "2024-03-12"}), "weekly");
  // From 20 February to 18 March is 27 calendar days, 9 to the end of the leap February and 18
  // more. The lost hour leaves 26 whole days, one under the monthly band.
  EXPECT_EQ(_detectFrequency({"2024-02-20", "2024-03-18"}), "irregular");
  // One day later makes 28 calendar days, which count as 27 and so just reach the monthly band.
  EXPECT_EQ(_detectFrequency({"2024-02-20", "2024-03-19"}), "monthly");
}

// Payers are grouped by their trimmed name with case kept, so " Acme " joins "Acme" but "ACME"
// stands alone. An income needs a net of at least 1000 to count: 999.99 is left out and exactly
// 1000 is taken.
TEST(FinanceBuilderPaychecks, CandidatesByTrimmedCaseSensitivePayer) {
  BuilderSession s = sessionOf({
      income("Acme", 999.99, "2024-01-01"),                   // 0: below the bar
      income("ACME", 1000, "2024-01-02"),                     // 1
      income(" Acme ", 2000, "2024-01-05"),                   // 2
      income("Acme", 2100, "2024-01-19"),                     // 3
      income("   ", 5000, "2024-01-19"),                      // 4: blank payer
      income("Acme", 2050, "2024-02-02", R"(,"amount_gross":2600)"),  // 5
      expense("Acme", 3000),                                  // 6: not income
      income("Acme", 2400, "2024-02-16", R"(,"amount_gross":2500)"),  // 7
  });
  // Index 3 is still expected in the Acme group below, and its 2100 is the typical net, so
  // skipping unchecked actions would change both results.
  s.checked[3] = false;  // unchecked incomes count too
  const std::vector<PaycheckCandidate> c = buildPaycheckCandidates(s);
  // A fatal check, because the lines below index both entries. The blank payer and the expense
  // must not have made a third candidate.
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].source, "ACME");
  // The indices point into the session's merged actions, not into a list of incomes, so the
  // skipped action 0 still counts in the numbering.
  EXPECT_EQ(c[0].actionIndices, (std::vector<int>{1}));
  EXPECT_EQ(c[0].occurrenceCount, 1);
  // One deposit leaves no gap to measure, so a payer seen once is irregular.
  EXPECT_EQ(c[0].detectedFrequency, "irregular");
  EXPECT_DOUBLE_EQ(c[0].typicalNet, 1000);
  // None of this payer's incomes carries a gross amount. The value stays absent, which is
  // different from a gross of zero.
  EXPECT_FALSE(c[0].typicalGross.has_value());

  EXPECT_EQ(c[1].source, "Acme");
  EXPECT_EQ(c[1].actionIndices, (std::vector<int>{2, 3, 5, 7}));
  EXPECT_EQ(c[1].occurrenceCount, 4);
  // With four values sorted, the one at position 4 / 2 = 2 is taken: 2100. Averaging the middle
  // two would give 2075, an amount that was never paid.
  EXPECT_DOUBLE_EQ(c[1].typicalNet, 2100);  // 2000 2050 2100 2400: the upper middle
  ASSERT_TRUE(c[1].typicalGross.has_value());
  EXPECT_DOUBLE_EQ(*c[1].typicalGross, 2600);  // only the two that carry one: 2500 2600
  // The dates 5 January, 19 January, 2 February and 16 February are 14 days apart each time.
  EXPECT_EQ(c[1].detectedFrequency, "biweekly");
  // The defaults of a new candidate: it is not yet taken as a paycheck, but its preset is switched
  // on and already named after the trimmed payer.
  EXPECT_FALSE(c[1].isPaycheck);
  EXPECT_TRUE(c[1].createPreset);
  EXPECT_EQ(c[1].presetName, "Acme Paycheck");
  EXPECT_EQ(c[1].incomeType, "salary");
  EXPECT_TRUE(c[1].splits.empty());  // no hint, no primary
  // Only the difference is checked, not the form of the ids, so nothing here ties them to a payer
  // or a position.
  EXPECT_NE(c[0].id, c[1].id);
}

// The amounts come as 2000, 2100, 2050, so the middle one by date is 2100. Only sorting them first
// brings 2050 to position 3 / 2 = 1.
TEST(FinanceBuilderPaychecks, MedianOfAnOddCount) {
  const BuilderSession s = sessionOf(
      {income("P", 2000, "2024-01-01"), income("P", 2100, "2024-01-15"), income("P", 2050, "2024-01-29")});
  EXPECT_DOUBLE_EQ(buildPaycheckCandidates(s).at(0).typicalNet, 2050);
}

TEST(FinanceBuilderPaychecks, DepositSplit) {
  // The account is chosen in steps: a bank account whose name matches the hint, in either
  // direction and in any case, then the primary bank account, then no split at all. A hint that
  // matches nothing goes on to the primary and does not end the search.
  struct Case {
    const char* name;
    QString hint;  // empty: no hint on any action
    bool primary;  // the savings account is marked primary
    const char* want;  // discovery id, or "" for no split
  };
  for (const Case& c : {
           Case{"equal, any case", "acme checking", false, "chk"},
           Case{"name contains the hint", "Checking", false, "chk"},
           Case{"hint contains the name", "Paid into ACME CHECKING ....1234", false, "chk"},
           Case{"no hint: the primary", "", true, "sav"},
           Case{"an unmatched hint: the primary", "Harbor", true, "sav"},
           Case{"neither", "", false, ""},
       }) {
    // Only the second deposit carries the hint, so the search has to look beyond the first action
    // of the group. The nets 1500 and 1600 have 1600 as their upper middle, which is the amount
    // expected in the split.
    BuilderSession s = sessionOf({
        income("Pay", 1500, "2024-01-01"),
        income("Pay", 1600, "2024-01-15",
               c.hint.isEmpty() ? QString() : QStringLiteral(R"(,"account_hint":"%1")").arg(c.hint)),
    });
    // The card stands first on purpose: its name also contains "Checking", so a search that
    // ignored the account type would pick "card" before it reached "chk".
    s.discoveredAccounts = {discovered("card", "Acme Checking Card", "credit_card"),
                            discovered("chk", "Acme Checking", "bank"), discovered("sav", "Savings", "bank")};
    s.discoveredAccounts[0].isPrimary = true;  // never a deposit account: not a bank
    // Savings can only be chosen through this flag, since none of the hints in the cases matches
    // its name.
    s.discoveredAccounts[2].isPrimary = c.primary;
    const PaycheckCandidate p = buildPaycheckCandidates(s).at(0);
    if (QByteArray(c.want).isEmpty()) {
      EXPECT_TRUE(p.splits.empty()) << c.name;
    } else {
      // One split carries the whole typical net; the deposit is not divided over several accounts.
      // The check is fatal because the next lines read the first entry.
      ASSERT_EQ(p.splits.size(), 1u) << c.name;
      EXPECT_EQ(p.splits[0].accountRef, QString::fromLatin1(c.want)) << c.name;
      EXPECT_DOUBLE_EQ(p.splits[0].amount, 1600) << c.name;
    }
  }
}

// --- Patterns and questions -----------------------------------------------

TEST(FinanceBuilderPatterns, StagesAndLabels) {
  // The label shows which stage made a pattern. "/monthly" with "(CC)" or "(bank)" comes from
  // actions with a recurrence hint, "x3 (possible recurring, ...)" from repeated spending without
  // one, and a planned item has no account in brackets.
  struct Case {
    const char* name;
    QStringList actions;
    std::vector<QString> want;
  };
  // Shared by the Netflix-like cases so that only the amount or the count differs between them.
  // The leading comma is needed because the text is put inside an existing object.
  const QString monthly = R"(,"recurrence_hint":"monthly","category_hint":"streaming")";
  for (const Case& c : {
           // Amounts are grouped by the nearest whole dollar, and a group needs three members.
           // 15.49, 15.49 and 15.20 all round to 15 and make one. 15.49 and 15.50 round to 15 and
           // 16, so four charges split into two groups of two and nothing is proposed.
           Case{"rounded together, labelled with the first",
                {charge("Netflix", 15.49, monthly), charge("Netflix", 15.49, monthly), charge("Netflix", 15.20, monthly)},
                {"subscription | Netflix - $15.49/monthly (CC)"}},
           Case{"two charges: none", {charge("Netflix", 15.49, monthly), charge("Netflix", 15.49, monthly)}, {}},
           Case{"15.49 and 15.50 apart",
                {charge("N", 15.49, monthly), charge("N", 15.50, monthly), charge("N", 15.49, monthly),
                 charge("N", 15.50, monthly)},
                {}},
           Case{"one_time never groups",
                {expense("Gym", 40, R"(,"recurrence_hint":"one_time")"),
                 expense("Gym", 40, R"(,"recurrence_hint":"one_time")"),
                 expense("Gym", 40, R"(,"recurrence_hint":"one_time")")},
                {}},
           Case{"no hint: stage 4, the first action's category naming the kind",
                {expenseOn("Gym", 40, "2024-01-05", R"(,"category_hint":"health")"),
                 expenseOn("Gym", 40.4, "2024-02-05", R"(,"category_hint":"fitness")"), expenseOn("Gym", 39.6, "2024-03-05")},
                {"subscription | Gym - $40.00 x3 (possible recurring, bank)"}},
           Case{"stage 3 keys carry the category",
                {expense("Gym", 40, R"(,"recurrence_hint":"monthly","category_hint":"health")"),
                 expense("Gym", 40, R"(,"recurrence_hint":"monthly","category_hint":"health")"),
                 expense("Gym", 40, R"(,"recurrence_hint":"monthly","category_hint":"fitness")")},
                {}},
           Case{"expenses and charges share a group; the first names it",
                {charge("Power", 80, R"(,"recurrence_hint":"monthly","category_hint":"utilities")"),
                 expense("Power", 80, R"(,"recurrence_hint":"monthly","category_hint":"utilities")"),
                 expense("Power", 80, R"(,"recurrence_hint":"monthly","category_hint":"utilities")")},
                {"utility | Power - $80.00/monthly (CC)"}},
           Case{"\"utility\" names a utility as \"utilities\" does",
                {expense("Water", 30, R"(,"recurrence_hint":"monthly","category_hint":"utility")"),
                 expense("Water", 30, R"(,"recurrence_hint":"monthly","category_hint":"utility")"),
                 expense("Water", 30, R"(,"recurrence_hint":"monthly","category_hint":"utility")")},
                {"utility | Water - $30.00/monthly (bank)"}},
           Case{"transfer spending",
                {expenseOn("To savings", 200, "2024-01-01", R"(,"category_hint":"transfer")"),
                 expenseOn("To savings", 200, "2024-01-15", R"(,"category_hint":"transfer")"),
                 chargeOn("To savings", 200, "2024-01-29", R"(,"category_hint":"transfer")")},
                {"internal_transfer | To savings - $200.00 x3 (possible recurring, bank)"}},
           Case{"planned items, one each",
                {R"({"action":"add_subscription","name":"Netflix","amount":15.49,"billing_cycle":"monthly"})",
                 R"({"action":"add_subscription","name":"Netflix","amount":15.49,"billing_cycle":"monthly"})",
                 R"({"action":"add_subscription","name":"Power","amount":80,"category":"utility"})",
                 R"({"action":"add_subscription","name":"Power","amount":80,"category":"utilities"})",
                 R"({"action":"add_subscription","name":"Move","amount":5,"category":"transfer"})",
                 R"({"action":"add_scheduled_transfer","name":"Rainy day","amount":1200,"billing_cycle":"weekly"})"},
                {"subscription | Netflix - $15.49/monthly", "subscription | Netflix - $15.49/monthly",
                 "utility | Power - $80.00/monthly", "subscription | Power - $80.00/monthly",
                 "internal_transfer | Move - $5.00/monthly", "internal_transfer | Rainy day - $1200.00/weekly"}},
           Case{"recurring income rounds to the whole dollar",
                {income("Acme", 2000.40, "2024-01-01", R"(,"recurrence_hint":"biweekly")"),
                 income("Acme", 2000.49, "2024-01-15", R"(,"recurrence_hint":"biweekly")"),
                 income("Acme", 1999.60, "2024-01-29", R"(,"recurrence_hint":"biweekly")")},
                {"recurring_income | Acme - $2000.40/biweekly"}},
           Case{"income without a recurrence hint: none",
                {income("Acme", 2000.40, "2024-01-01"), income("Acme", 2000.49, "2024-01-15"),
                 income("Acme", 1999.60, "2024-01-29")},
                {}},
       }) {
    // Each case gets a new session, since detection writes its results into the session it is
    // given.
    BuilderSession s = sessionOf(c.actions);
    runPatternDetection(s);
    EXPECT_EQ(labels(s), c.want) << c.name;
    // The actions have the default confidence of 0.9 and the session has no discovered accounts,
    // so neither source of questions applies.
    EXPECT_TRUE(s.clarificationQuestions.empty()) << c.name;
  }
}

// A year of ordinary spending repeats as often as a subscription does; only
// what is planned ahead (a subscription, a utility, a transfer) is proposed.
TEST(FinanceBuilderPatterns, OrdinarySpendingIsNotProposedAsASubscription) {
  // Repetition alone is not enough in these cases. Rent, fees, interest, dining and groceries are
  // kept out by their category or by words in the name, even when the reader called them monthly.
  struct Case {
    const char* name;
    QStringList actions;
    std::vector<QString> want;
  };
  // This hint is added only to some cases. The rest have to be judged by name, category and dates,
  // which gives them the "x3" label if they are proposed.
  const QString monthly = R"(,"recurrence_hint":"monthly")";
  // Some cases come in near pairs. "City Electric Co" has no category and is a utility by its
  // name, while "Service Charge" has none either and is dropped. The deli visits are two days
  // apart and yield nothing; CloudDrive, equally without hints but on the same day of each month,
  // is taken for a subscription.
  const std::vector<Case> cases = {
      {"rent the reader filed as other", monthlyExpenses("Oakview Apartments Rent", 1450, monthly + R"(,"category_hint":"other")"), {}},
      {"rent as housing, no frequency", monthlyExpenses("Oakview Holdings", 1450, R"(,"category_hint":"housing")"), {}},
      {"a bank's fee", monthlyExpenses("Monthly Maintenance Fee", 12, R"(,"category_hint":"fees")"), {}},
      {"a fee without a category", monthlyExpenses("Service Charge", 5), {}},
      {"card interest", monthlyExpenses("Interest Charge on Purchases", 31, monthly), {}},
      {"electricity without a category is a utility", monthlyExpenses("City Electric Co", 80),
       {"utility | City Electric Co - $80.00 x3 (possible recurring, bank)"}},
      {"a capitalised category names its kind", monthlyExpenses("Harbor Water", 30, monthly + R"(,"category_hint":"Utilities")"),
       {"utility | Harbor Water - $30.00/monthly (bank)"}},
      {"a restaurant three Fridays running",
       {expenseOn("Luigi's", 25, "2024-03-01", R"(,"category_hint":"dining")"),
        expenseOn("Luigi's", 25, "2024-03-08", R"(,"category_hint":"dining")"),
        expenseOn("Luigi's", 25, "2024-03-15", R"(,"category_hint":"dining")")},
       {}},
      {"three lunches in one week", {expenseOn("Deli", 12, "2024-03-04"), expenseOn("Deli", 12, "2024-03-06"),
                                     expenseOn("Deli", 12, "2024-03-08")},
       {}},
      {"groceries the reader called monthly", monthlyExpenses("Fresh Market", 60, monthly + R"(,"category_hint":"groceries")"), {}},
      {"a real subscription stays", monthlyExpenses("StreamBox", 15.99, monthly + R"(,"category_hint":"entertainment")"),
       {"subscription | StreamBox - $15.99/monthly (bank)"}},
      {"and without any hint, monthly", monthlyExpenses("CloudDrive", 2.99),
       {"subscription | CloudDrive - $2.99 x3 (possible recurring, bank)"}},
  };
  for (const Case& c : cases) {
    // The session is built anew for every case, so patterns found in one cannot show up in the
    // labels of the next.
    BuilderSession s = sessionOf(c.actions);
    runPatternDetection(s);
    EXPECT_EQ(labels(s), c.want) << c.name;
  }
}

// Patterns are listed by stage and not by where their actions stand: planned items first, then
// groups with a recurrence hint, then repeats without one. The three kinds are interleaved here so
// that sorting by first index would give another order.
TEST(FinanceBuilderPatterns, OrderOfStagesAndIndices) {
  BuilderSession s = sessionOf({
      charge("Spotify", 9.99, R"(,"recurrence_hint":"monthly")"),  // 0
      expenseOn("Cafe", 4.5, "2024-01-05"),                          // 1
      R"({"action":"add_subscription","name":"Hulu","amount":7.99})",  // 2
      charge("Spotify", 10.2, R"(,"recurrence_hint":"monthly")"),  // 3
      expenseOn("Cafe", 4.5, "2024-02-05"),                          // 4
      charge("Spotify", 9.8, R"(,"recurrence_hint":"monthly")"),   // 5
      expenseOn("Cafe", 4.5, "2024-03-05"),                          // 6
  });
  runPatternDetection(s);
  ASSERT_EQ(s.detectedPatterns.size(), 3u);
  // Hulu is a planned item and forms a pattern by itself. It comes first although Spotify starts
  // at index 0.
  EXPECT_EQ(s.detectedPatterns[0].actionIndices, (std::vector<int>{2}));
  // 9.99, 10.20 and 9.80 all round to 10 and form one group. Its indices stay ascending, and the
  // label takes the amount of the first, 9.99.
  EXPECT_EQ(s.detectedPatterns[1].actionIndices, (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(s.detectedPatterns[1].label, "Spotify - $9.99/monthly (CC)");
  // The cafe visits start at index 1, before Hulu, but are found last because they have no
  // recurrence hint.
  EXPECT_EQ(s.detectedPatterns[2].actionIndices, (std::vector<int>{1, 4, 6}));
  EXPECT_EQ(s.detectedPatterns[2].label, "Cafe - $4.50 x3 (possible recurring, bank)");
  // A second run replaces, never appends.
  runPatternDetection(s);
  // Still three and not six: the result depends only on the actions, so detection may be repeated
  // on the same session.
  EXPECT_EQ(s.detectedPatterns.size(), 3u);
}

// Two sources of questions are run together: actions with a confidence below 0.7 and no resolved
// account, then cards without four known digits. The first gives three questions here and the
// second two, in that order.
TEST(FinanceBuilderPatterns, QuestionsForUnknownAccountsAndCardDigits) {
  BuilderSession s = sessionOf({
      expense("Corner Shop", 12.5, R"(,"confidence":0.69)"),
      expense("Corner Shop", 12.5, R"(,"confidence":0.7)"),
      income("Odd Job", 300, "2024-01-09", R"(,"confidence":0.2)"),
      R"({"action":"update_account_apy","apy":4,"confidence":0.1})",
      expense("Matched", 3, R"(,"confidence":0.3)"),
  });
  // At 0.3 this action is well below the limit, but the account is already known, so nothing is
  // left to ask.
  s.mergedActions[4]->resolvedCardId = QStringLiteral("card-1");
  s.discoveredAccounts = {discovered("a", "Blue Card", "credit_card"), discovered("b", "Green Card", "credit_card"),
                          discovered("c", "Gold Card", "credit_card"), discovered("d", "Checking", "bank")};
  // Three digits are treated like none, so Green Card is asked about just as Blue Card is. Gold
  // Card has all four and is passed over, and so is the checking account, which has no digits set
  // but is not a card.
  s.discoveredAccounts[1].lastFour = QStringLiteral("123");
  s.discoveredAccounts[2].lastFour = QStringLiteral("1234");
  runPatternDetection(s);
  // Three account questions, for indices 0, 2 and 3, and two card questions. The second Corner
  // Shop expense, at exactly 0.7, is no longer below the limit and adds none.
  ASSERT_EQ(s.clarificationQuestions.size(), 5u);
  const QString unknown = "I couldn't identify the account for this transaction. Provide it or skip.";
  EXPECT_EQ(s.clarificationQuestions[0].kind, "missing_account");
  EXPECT_EQ(s.clarificationQuestions[0].question, unknown);
  EXPECT_EQ(s.clarificationQuestions[0].detail, "Corner Shop $12.50 on 2024-01-05");
  EXPECT_EQ(s.clarificationQuestions[1].detail, "Odd Job $300.00 on 2024-01-09");
  // A rate update has no merchant or payer to describe, so a fixed text stands in for name, amount
  // and date.
  EXPECT_EQ(s.clarificationQuestions[2].detail, "Unknown action");
  EXPECT_EQ(s.clarificationQuestions[3].kind, "missing_last_four");
  EXPECT_EQ(s.clarificationQuestions[3].question,
            "What are the last 4 digits of the card \"Blue Card\"? You can find them on the front of the card or on "
            "your statement. Skip if you don't have the card handy -- you can update this in Settings later.");
  EXPECT_EQ(s.clarificationQuestions[3].detail, "Enter the 4-digit number printed on the card");
  EXPECT_TRUE(s.clarificationQuestions[4].question.contains("\"Green Card\""));
  // The ids must differ even between questions of the same kind with the same wording.
  EXPECT_NE(s.clarificationQuestions[0].id, s.clarificationQuestions[1].id);
}

// Every ordered comparison with NaN is false, so "below 0.7" does not hold for it. Turning the
// test round to "not at least 0.7" would look equal but would ask a question here.
TEST(FinanceBuilderPatterns, NotANumberConfidenceAsksNothing) {
  BuilderSession s = sessionOf({expense("X", 1)});
  // The value is set on the parsed action because JSON has no way to write NaN.
  s.mergedActions[0]->confidence = std::numeric_limits<double>::quiet_NaN();
  runPatternDetection(s);
  EXPECT_TRUE(s.clarificationQuestions.empty());
}

// --- Strip and pattern removal ----------------------------------------------

TEST(FinanceBuilderPatterns, StripKeepsOnlyStandingItems) {
  // The list mixes kept and dropped kinds, so the actions that stay have to move to new positions.
  // Spending, income, card payments and balance snapshots go; loan payments, 401k contributions,
  // rate updates and planned items stay.
  BuilderSession s = sessionOf({
      expense("A", 1),                                                                         // 0
      R"({"action":"add_loan_payment","payment_amount":1,"payment_date":"2024-01-02"})",        // 1 kept
      charge("B", 2),                                                                          // 2
      income("C", 3, "2024-01-02"),                                                            // 3
      R"({"action":"add_cc_payment","amount":1,"payment_date":"2024-01-02"})",                  // 4
      R"({"action":"add_bank_snapshot","balance":1,"as_of_date":"2024-01-02"})",                // 5
      R"({"action":"add_savings_snapshot","balance":1,"as_of_date":"2024-01-02"})",             // 6
      R"({"action":"add_investment_snapshot","balance":1,"as_of_date":"2024-01-02"})",          // 7
      R"({"action":"add_401k_contribution","employee_contribution":1,"period_date":"2024-01-02"})",  // 8 kept
      R"({"action":"update_account_apy","apy":4})",                                            // 9 kept
      R"({"action":"update_loan_apr","apr":6.5})",                                             // 10 kept
      R"({"action":"add_subscription","name":"S","amount":1})",                                // 11 kept
      R"({"action":"add_scheduled_transfer","name":"T","amount":1})",                          // 12 kept
  });
  // The kept actions at 1, 8, 9, 10, 11 and 12 have the flags false, true, false, true, false,
  // true. Cutting the flag list to its new length without moving the flags along would give true,
  // false, true, true, true, true.
  s.checked = {true, false, true, true, true, true, true, true, true, false, true, false, true};
  s.duplicatePairs = {DuplicatePair{0, 2}};
  // Detection finds the planned subscription and the planned transfer, so there really are
  // patterns for the strip to clear.
  runPatternDetection(s);
  s.clarificationQuestions.push_back(ClarificationQuestion{"q", "missing_account", "?", "d"});
  s.paycheckCandidates.resize(1);
  s.dbDuplicates.resize(1);
  stripIndividualTransactions(s);
  std::vector<ActionKind> kinds;
  // The kinds are collected in list order, so the comparison also shows that the kept actions keep
  // their relative order.
  for (const auto& a : s.mergedActions) kinds.push_back(a->kind());
  EXPECT_EQ(kinds, (std::vector<ActionKind>{ActionKind::addLoanPayment, ActionKind::add401kContribution,
                                           ActionKind::updateAccountApy, ActionKind::updateLoanApr,
                                           ActionKind::addSubscription, ActionKind::addScheduledTransfer}));
  EXPECT_EQ(s.checked, (std::vector<bool>{false, true, false, true, false, true}));  // each flag with its action
  EXPECT_TRUE(s.duplicatePairs.empty());
  EXPECT_TRUE(s.detectedPatterns.empty());
  // Questions, paycheck candidates and database duplicates outlive the strip, unlike the pairs and
  // patterns, whose indices referred to the longer list.
  EXPECT_EQ(s.clarificationQuestions.size(), 1u);
  EXPECT_EQ(s.paycheckCandidates.size(), 1u);
  EXPECT_EQ(s.dbDuplicates.size(), 1u);
}

TEST(FinanceBuilderPatterns, RemovePatternRenumbersPairsAndOtherPatterns) {
  QStringList objects;
  // The merchant name holds the original index, M0 to M10, so the list after removal shows
  // directly which actions are left.
  for (int i = 0; i < 11; ++i) objects << expense(QStringLiteral("M%1").arg(i), 1 + i);
  BuilderSession s = sessionOf(objects);
  // False stands exactly at 2, 5 and 9, the actions that will be removed. If the flags were not
  // erased with their actions, a false would remain in the list checked below.
  s.checked = {true, true, false, true, true, false, true, true, true, false, true};
  // One pair for each outcome: {3, 7} has both ends moved, {5, 8} loses an end and must go as a
  // whole, and {0, 10} has one end before all the removed actions and one after them.
  s.duplicatePairs = {DuplicatePair{3, 7}, DuplicatePair{5, 8}, DuplicatePair{0, 10}};
  // The indices are out of order and one lies beyond the eleven actions. Erasing them one by one
  // as listed would shift the later ones, so the removal cannot rely on the order in which a
  // pattern stores them.
  s.detectedPatterns = {DetectedPattern{"gone", "subscription", "x", {9, 2, 5, 40}},
                        DetectedPattern{"other", "subscription", "y", {5, 6}},
                        DetectedPattern{"third", "utility", "z", {1, 10}}};
  s.paycheckCandidates.resize(1);
  s.paycheckCandidates[0].actionIndices = {6, 7};
  s.dbDuplicates.resize(1);
  s.dbDuplicates[0].actionIndex = 9;

  // An unknown id is reported by the return value and leaves the list as it was.
  EXPECT_FALSE(removePatternFromSession(s, "nope"));
  EXPECT_EQ(s.mergedActions.size(), 11u);

  ASSERT_TRUE(removePatternFromSession(s, "gone"));
  ASSERT_EQ(s.mergedActions.size(), 8u);  // 40 is outside the list: skipped
  QStringList merchants;
  for (const auto& a : s.mergedActions) merchants << actionAs<AddExpenseAction>(a)->merchant;
  EXPECT_EQ(merchants, (QStringList{"M0", "M1", "M3", "M4", "M6", "M7", "M8", "M10"}));
  EXPECT_EQ(s.checked, (std::vector<bool>{true, true, true, true, true, true, true, true}));
  ASSERT_EQ(s.duplicatePairs.size(), 2u);
  // An index drops by the number of removed actions before it. For 3 that is one (2), giving 2;
  // for 7 it is two (2 and 5), giving 5.
  EXPECT_EQ(std::pair(s.duplicatePairs[0].indexA, s.duplicatePairs[0].indexB), std::pair(2, 5));
  // All three removed actions lie before 10, so it becomes 7, while 0 does not move.
  EXPECT_EQ(std::pair(s.duplicatePairs[1].indexA, s.duplicatePairs[1].indexB), std::pair(0, 7));
  ASSERT_EQ(s.detectedPatterns.size(), 2u);
  EXPECT_EQ(s.detectedPatterns[0].id, "other");
  // The other pattern shared action 5 with the removed one and loses it; its 6 becomes 4. The
  // pattern stays although only one action is left in it.
  EXPECT_EQ(s.detectedPatterns[0].actionIndices, (std::vector<int>{4}));
  EXPECT_EQ(s.detectedPatterns[1].actionIndices, (std::vector<int>{1, 7}));
  EXPECT_EQ(s.paycheckCandidates[0].actionIndices, (std::vector<int>{6, 7}));  // kept as they were
  EXPECT_EQ(s.dbDuplicates[0].actionIndex, 9);
}

// --- Hints and review groups -----------------------------------------------

TEST(FinanceBuilderReviewGroups, HintParsingAndKeys) {
  using Parsed = std::pair<QString, std::optional<QString>>;
  // A hint ends in card digits only if two or more mask marks (•, ·, * or a dot, also mixed) stand
  // directly before exactly four digits at the end. One mark, a space after the marks or a fifth
  // digit leaves the text whole.
  struct Case {
    QString hint;
    Parsed parsed;
    QString key;
  };
  for (const Case& c : {
           Case{"Acme Checking ••1234", {"Acme Checking", "1234"}, "acme checking"},
           Case{"Acme Checking ....1234", {"Acme Checking", "1234"}, "acme checking"},
           Case{"acme checking ••5678", {"acme checking", "5678"}, "acme checking"},
           Case{"Acme Checking 1234", {"Acme Checking 1234", std::nullopt}, "acme checking 1234"},
           Case{"Visa ·· 4321 ", {"Visa ·· 4321", std::nullopt}, "visa ·· 4321"},
           Case{"Visa **4321 ", {"Visa", "4321"}, "visa"},
           Case{"Visa .4321", {"Visa .4321", std::nullopt}, "visa .4321"},
           Case{"Visa ..12345", {"Visa ..12345", std::nullopt}, "visa ..12345"},
           Case{"Visa•·*.9876", {"Visa", "9876"}, "visa"},
           Case{"....1234", {"", "1234"}, "other"},
           Case{"  ", {"", std::nullopt}, "other"},
           Case{"", {"", std::nullopt}, "other"},
       }) {
    // Parsing keeps the case of the name; only the key is lowered. The key leaves out the digits
    // that were split off, so hints ending in ••1234 and ••5678 reach the same group, while a bare
    // "1234" stays part of the name.
    EXPECT_EQ(_parseHint(c.hint), c.parsed) << c.hint.toStdString();
    EXPECT_EQ(hintKey(c.hint), c.key) << c.hint.toStdString();
  }
  // A missing hint is treated like an empty one. Both share "other" with a hint that consists of
  // masked digits alone.
  EXPECT_EQ(hintKey(std::nullopt), "other");
}


// A flat copy of a review group that can be compared as a whole. It leaves out the discovered
// account, which has its own test.
struct GroupView {
  QString key, name, type;
  std::optional<QString> id;
  std::vector<int> snapshots, rates, transactions, recurring, low, pairs;
  // The defaulted comparison covers every member, so a field added here is checked at once, but
  // only if view fills it as well.
  bool operator==(const GroupView&) const = default;
};

// The values are assigned by position. Six of them are index lists of the same type, so swapping
// two would still compile and only show up as a wrong expectation; their order has to follow
// GroupView.
std::vector<GroupView> view(const std::vector<ReviewAccountGroup>& groups) {
  std::vector<GroupView> out;
  for (const ReviewAccountGroup& g : groups)
    out.push_back({g.key, g.accountName, g.accountType, g.accountId, g.snapshotIndices, g.rateIndices,
                   g.transactionIndices, g.recurringIndices, g.lowConfidenceIndices, g.duplicatePairIndices});
  return out;
}

// At least one stored account of each type, with names in mixed case, while the hints in the tests
// differ from them in case. A match therefore also shows that case is ignored.
StoredAccountLists storedNamed() {
  StoredAccountLists st;
  BankAccountWithSnapshot b;
  b.id = "db-chk";
  b.name = "Acme Checking";
  st.bankAccounts.push_back(b);
  // The list holds its own copy of the first account, so the same variable can be given new values
  // for the second.
  b.id = "db-zz";
  b.name = "Zed Savings";
  st.bankAccounts.push_back(b);
  CreditCard c;
  c.id = "db-visa";
  c.name = "Blue Visa";
  st.cards.push_back(c);
  LoanWithPayments l;
  l.loan.id = "db-car";
  l.loan.name = "Car Loan";
  st.loans.push_back(l);
  InvestmentAccountWithSnapshot i;
  i.account.id = "db-broker";
  i.account.name = "Brokerage";
  st.investments.push_back(i);
  return st;
}

TEST(FinanceBuilderReviewGroups, GroupsByHintKeyMatchedAndSorted) {
  // Each action tests one rule for finding its group. Number 12 carries two hints and goes by the
  // card, 11 goes by the account the transfer pays into, 10 has only masked digits and so no name,
  // and 13 has a card hint that is not used for grouping.
  const std::vector<ParsedActionPtr> actions = acts({
      expense("A", 1, R"(,"account_hint":"Acme Checking ....1234")"),                          // 0
      charge("B", 2, R"(,"card_hint":"blue visa")"),                                           // 1
      R"({"action":"add_bank_snapshot","balance":1,"as_of_date":"2024-01-02","account_hint":"acme checking ••5678"})",  // 2
      R"({"action":"update_account_apy","apy":4,"account_hint":"Acme Checking"})",              // 3
      R"({"action":"add_loan_payment","payment_amount":1,"payment_date":"2024-01-02","loan_hint":"car loan"})",  // 4
      R"({"action":"add_investment_snapshot","balance":1,"as_of_date":"2024-01-02","account_hint":"BROKERAGE"})",  // 5
      R"({"action":"add_subscription","name":"S","amount":1,"account_hint":"Acme Checking"})",  // 6
      expense("C", 3, R"(,"account_hint":"Mystery Bank","confidence":0.5)"),                    // 7: low only
      R"({"action":"add_subscription","name":"S","amount":1})",                                 // 8: other, recurring only
      R"({"action":"add_scheduled_transfer","name":"T","amount":1})",                           // 9: other, recurring only
      R"({"action":"add_cc_payment","amount":1,"payment_date":"2024-01-02","card_hint":"....1234"})",  // 10: other
      R"({"action":"add_scheduled_transfer","name":"T","amount":1,"to_account_hint":"Zed Savings"})",  // 11
      R"({"action":"add_subscription","name":"S","amount":1,"card_hint":"Blue Visa","account_hint":"Acme Checking"})",  // 12
      R"({"action":"add_credit_card_profile","card_hint":"Blue Visa"})",                        // 13: no hint read
  });
  const auto groups = buildReviewGroups(actions, {}, {}, storedNamed());
  // Groups are sorted by account type and then by name, so Zed Savings, a bank account, comes
  // before Blue Visa. Action 7 appears only in the low-confidence list and not among the
  // transactions, so no action is listed twice.
  const std::vector<GroupView> want{
      {"acme checking", "Acme Checking", "bank", "db-chk", {2}, {3}, {0}, {6}, {}, {}},
      {"zed savings", "Zed Savings", "bank", "db-zz", {}, {}, {}, {11}, {}, {}},
      {"blue visa", "Blue Visa", "credit_card", "db-visa", {}, {}, {1}, {12}, {}, {}},
      {"brokerage", "Brokerage", "investment", "db-broker", {5}, {}, {}, {}, {}, {}},
      {"car loan", "Car Loan", "loan", "db-car", {}, {}, {4}, {}, {}, {}},
      {"mystery bank", "mystery bank", "other", std::nullopt, {}, {}, {}, {}, {7}, {}},
      {"other", "Other", "other", std::nullopt, {}, {}, {10, 13}, {8, 9}, {}, {}},
  };
  EXPECT_EQ(view(groups), want);
  // The indices are joined list by list, snapshots, rates, transactions, then recurring, and are
  // not sorted by number.
  EXPECT_EQ(groups[0].allIndices(), (std::vector<int>{2, 3, 0, 6}));
}

TEST(FinanceBuilderReviewGroups, RecurringOnlyOtherIsHidden) {
  // The two actions without a hint would form an "other" group with nothing but recurring items,
  // and such a group is not returned. In the previous test the group does appear, recurring items
  // included, because it also holds transactions.
  const std::vector<ParsedActionPtr> actions = acts({
      R"({"action":"add_subscription","name":"S","amount":1})",
      R"({"action":"add_scheduled_transfer","name":"T","amount":1})",
      expense("A", 1, R"(,"account_hint":"Main")"),
  });
  const auto groups = buildReviewGroups(actions, {}, {}, {});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].key, "main");
  EXPECT_EQ(groups[0].accountName, "main");  // unmatched: the key itself
}

// The hint matches both a discovered and a stored account by name. The discovered one is used, and
// the stored one is not consulted to fill in what it lacks.
TEST(FinanceBuilderReviewGroups, DiscoveredAccountWinsOverStored) {
  const std::vector<ParsedActionPtr> actions = acts({expense("A", 1, R"(,"account_hint":"ACME CHECKING")")});
  std::vector<DiscoveredAccount> discoveredAccounts{discovered("d1", "Acme Checking", "bank")};
  auto groups = buildReviewGroups(actions, discoveredAccounts, {}, storedNamed());
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_TRUE(groups[0].discoveredAccount.has_value());
  EXPECT_EQ(groups[0].discoveredAccount->discoveryId, "d1");
  // The stored list does have an account of this name, db-chk, but the id comes only from the
  // match recorded on the discovered account.
  EXPECT_EQ(groups[0].accountId, std::nullopt);  // it matched nothing stored
  discoveredAccounts[0].matchedDbId = QStringLiteral("db-chk");
  // The stored account with this id is a bank account, so the expected "credit_card" can only have
  // come from the discovered one.
  discoveredAccounts[0].accountType = QStringLiteral("credit_card");  // the discovered account's type is taken
  groups = buildReviewGroups(actions, discoveredAccounts, {}, storedNamed());
  EXPECT_EQ(groups[0].accountId, std::optional<QString>("db-chk"));
  EXPECT_EQ(groups[0].accountType, "credit_card");
}

TEST(FinanceBuilderReviewGroups, DuplicatePairsPlacedByTheirActionsHints) {
  // Actions 0, 1, 4 and 5 do carry hints and are grouped by them, but for placing a pair the hints
  // of rate updates and investment snapshots are not used. Pairs made only of those end up in
  // "other".
  const std::vector<ParsedActionPtr> actions = acts({
      R"({"action":"update_account_apy","apy":4,"account_hint":"Acme Checking"})",  // 0
      R"({"action":"update_account_apy","apy":4,"account_hint":"Acme Checking"})",  // 1
      expense("A", 1),                                                               // 2: no hint
      expense("A", 1, R"(,"account_hint":"Acme Checking")"),                         // 3
      R"({"action":"add_investment_snapshot","balance":1,"as_of_date":"2024-01-02","account_hint":"Brokerage"})",  // 4
      R"({"action":"add_investment_snapshot","balance":1,"as_of_date":"2024-01-02","account_hint":"Brokerage"})",  // 5
      R"({"action":"add_savings_snapshot","balance":1,"as_of_date":"2024-01-02","account_hint":"Brokerage"})",     // 6
  });
  // The groups store positions in this list, 0 to 3, and not the indices of the actions in each
  // pair.
  const std::vector<DuplicatePair> pairs{DuplicatePair{0, 1}, DuplicatePair{2, 3}, DuplicatePair{4, 5},
                                         DuplicatePair{4, 6}};
  const auto groups = buildReviewGroups(actions, {}, pairs, storedNamed());
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].key, "acme checking");
  EXPECT_EQ(groups[0].duplicatePairIndices, (std::vector<int>{1}));  // indexA has no hint: indexB's
  EXPECT_EQ(groups[1].key, "brokerage");
  // Action 4 is an investment snapshot and gives no hint for the pair, so the second action
  // decides. It names the same account, yet {4, 5}, with two investment snapshots, is not placed
  // here.
  EXPECT_EQ(groups[1].duplicatePairIndices, (std::vector<int>{3}));  // the savings snapshot's hint
  EXPECT_EQ(groups[2].key, "other");
  EXPECT_EQ(groups[2].duplicatePairIndices, (std::vector<int>{0, 2}));  // APY and investment pairs
  EXPECT_EQ(groups[2].transactionIndices, (std::vector<int>{2}));
}

TEST(FinanceBuilderReviewGroups, UnknownTypesFirstOtherLastWithinAType) {
  // Wallet has a type of its own, "cash", while beta is a discovered account that is itself of
  // type "other". It must sort among the unmatched groups by name, not ahead of them.
  std::vector<DiscoveredAccount> discoveredAccounts{discovered("w", "Wallet", "cash"),
                                                    discovered("b", "beta", "other")};
  const std::vector<ParsedActionPtr> actions = acts({
      expense("A", 1, R"(,"account_hint":"zulu")"), expense("A", 1), expense("A", 1, R"(,"account_hint":"Beta")"),
      expense("A", 1, R"(,"account_hint":"Alpha")"), expense("A", 1, R"(,"account_hint":"wallet")")});
  QStringList keys;
  for (const auto& g : buildReviewGroups(actions, discoveredAccounts, {}, {})) keys << g.key;
  // Within the type "other" the names run alphabetically, but the group with the key "other" is
  // held back to the end. Plain sorting would put it before "zulu".
  EXPECT_EQ(keys, (QStringList{"wallet", "alpha", "beta", "zulu", "other"}));
}

TEST(FinanceBuilderReviewGroups, SetCheckedLengthensWithTrue) {
  // Five flags, all false, so any true found later must have come from the lengthening or from the
  // second call.
  std::vector<bool> checked{false, false, false, false, false};
  // Index 9 needs ten flags, so positions 5 to 9 are added as true and then 9 is set to false.
  // Position 3 was false already, and 4, which was not named, keeps its value.
  setCheckedAt(checked, {3, 9}, false);
  EXPECT_EQ(checked, (std::vector<bool>{false, false, false, false, false, true, true, true, true, false}));
  // Both indices lie inside the list now, so its length stays at ten and only these two flags
  // change.
  setCheckedAt(checked, {0, 3}, true);
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false, true, false, true, true, true, true, false}));
}

}  // namespace analyses_test
}  // namespace cw::test
