/*
 * Checks the calculations behind the investment page on plain rows, without a database: the
 * ledger, money flows, years, check-in dates, 401(k) sums and account totals. Dates are built in
 * local time because days and years are judged locally. Check-in gains and the total gain rest on
 * the same idea, namely that money moved in or out is neither gain nor loss. Tests with a table of
 * cases add the case's name to a failure message.
 */
#include <gtest/gtest.h>

#include "investment_rows.h"

namespace cw::test {
namespace {

TEST(InvestmentLedger, NoRowsGivesAnEmptyLedgerAndNoYears) {
  const InvLedger ledger = buildInvestmentLedger({}, {}, {});
  EXPECT_TRUE(ledger.isEmpty());
  EXPECT_TRUE(ledger.pending.empty());
  EXPECT_TRUE(ledger.posted.empty());
  EXPECT_FALSE(ledger.find("x"));
  EXPECT_TRUE(investmentYears({}, {}, {}).empty());
  EXPECT_TRUE(investmentFlows({}, {}).empty());
}

TEST(InvestmentLedger, OnePaychecksPartsBecomeOneEntryAndFindReturnsAPart) {
  const qint64 payday = localMs(2024, 5, 10, 12);
  // The match comes first in the input; the entry still leads with "My contribution".
  const InvLedger ledger = buildInvestmentLedger(
      {matchPart("match", 150, payday), myPart("mine", 300, payday), myPart("other-job", 80, payday, "Beta Corp")}, {},
      {});
  ASSERT_EQ(ledger.posted.size(), 2u);
  EXPECT_TRUE(ledger.pending.empty());
  const InvLedgerEntry& payroll = ledger.posted[0];
  EXPECT_EQ(payroll.kind, InvEntryKind::payroll);
  // The group's id is built from the leading part after ordering, so it is "mine" that counts
  // although "match" came first.
  EXPECT_EQ(payroll.id, "payroll-mine");
  EXPECT_DOUBLE_EQ(payroll.amount, 450);
  EXPECT_EQ(payroll.dateMs, payday);
  EXPECT_FALSE(payroll.isPending);
  EXPECT_FALSE(payroll.expense);
  ASSERT_EQ(payroll.parts.size(), 2u);
  EXPECT_EQ(payroll.parts[0].id, "mine");
  EXPECT_EQ(payroll.parts[1].id, "match");
  // Another merchant's part of the same day stands alone, as a plain contribution.
  EXPECT_EQ(ledger.posted[1].id, "other-job");
  EXPECT_EQ(ledger.posted[1].kind, InvEntryKind::contribution);

  // A part can be looked up by its own id although it is not listed by itself; it then appears as
  // a plain contribution with its own amount and expense.
  const auto part = ledger.find("match");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->kind, InvEntryKind::contribution);
  EXPECT_EQ(part->id, "match");
  EXPECT_DOUBLE_EQ(part->amount, 150);
  EXPECT_EQ(part->dateMs, payday);
  EXPECT_FALSE(part->isPending);
  ASSERT_TRUE(part->expense);
  EXPECT_EQ(part->expense->id, "match");
  EXPECT_TRUE(part->parts.empty());
  ASSERT_TRUE(ledger.find("payroll-mine"));
  EXPECT_EQ(ledger.find("payroll-mine")->parts.size(), 2u);
  EXPECT_FALSE(ledger.find("missing"));
}

TEST(InvestmentLedger, EachSingleRowBecomesTheRightEntry) {
  const qint64 day = localMs(2024, 5, 10, 12);
  // Every case holds a row "r". Pending needs both a bank account and a status of exactly
  // "pending". A withdrawal turns negative, so 70 reads as -70. The note with a trailing space is
  // no payroll note, and its two rows on one day stay two entries.
  struct Case {
    const char* name;
    std::vector<Expense> contributions;
    std::vector<MoneyReceivedWithTransfer> withdrawals;
    InvEntryKind kind;
    double amount;
    bool pending;
  } cases[] = {
      {"a lone employer match", {matchPart("r", 150, day)}, {}, InvEntryKind::contribution, 150, false},
      {"a lone own part", {myPart("r", 300, day)}, {}, InvEntryKind::contribution, 300, false},
      {"own part paid from a bank, pending",
       {contribution("r", 300, day, kMyContributionNote, QString("chk"), QString("pending"))}, {},
       InvEntryKind::contribution, 300, true},
      {"bank payment posted", {contribution("r", 40, day, {}, QString("chk"), QString("posted"))}, {},
       InvEntryKind::contribution, 40, false},
      {"bank status other than exactly pending", {contribution("r", 40, day, {}, QString("chk"), QString("Pending"))},
       {}, InvEntryKind::contribution, 40, false},
      {"pending status without a bank account", {contribution("r", 40, day, {}, {}, QString("pending"))}, {},
       InvEntryKind::contribution, 40, false},
      {"notes that are not exactly a payroll note",
       {contribution("r", 40, day, QString("My contribution ")), contribution("s", 1, day, QString("My contribution "))},
       {}, InvEntryKind::contribution, 40, false},
      {"a posted withdrawal", {}, {withdrawal("r", 70, day)}, InvEntryKind::withdrawal, -70, false},
      {"a pending withdrawal", {}, {withdrawal("r", 70, day, "pending")}, InvEntryKind::withdrawal, -70, true},
  };
  for (const Case& c : cases) {
    const InvLedger ledger = buildInvestmentLedger(c.contributions, {}, c.withdrawals);
    const auto entry = ledger.find("r");
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(entry->kind, c.kind) << c.name;
    EXPECT_DOUBLE_EQ(entry->amount, c.amount) << c.name;
    EXPECT_EQ(entry->isPending, c.pending) << c.name;
    EXPECT_EQ(entry->dateMs, day) << c.name;
    EXPECT_EQ(bool(entry->expense), c.kind == InvEntryKind::contribution) << c.name;
    EXPECT_EQ(bool(entry->withdrawalRow), c.kind == InvEntryKind::withdrawal) << c.name;
    EXPECT_EQ(idsOf(c.pending ? ledger.pending : ledger.posted).count("r"), 1) << c.name;
    EXPECT_FALSE(entry->gainSinceLast) << c.name;
    // As many entries as input rows means that nothing was merged or lost.
    EXPECT_EQ(ledger.pending.size() + ledger.posted.size(), c.contributions.size() + c.withdrawals.size()) << c.name;
  }
}

TEST(InvestmentLedger, CheckinGainsLeaveOutTheMoneyMovedInTheirPeriod) {
  // Rows are passed out of date order to exercise the sorting. A check-in's period starts after
  // the previous check-in and includes its own moment: the 60 on 1 March lowers March's gain and
  // is not taken off again in April.
  const InvLedger ledger = buildInvestmentLedger(
      {contribution("c-mar", 60, localMs(2024, 3, 1, 12)),
       contribution("c-apr", 200, localMs(2024, 4, 1, 12), {}, QString("chk"), QString("posted")),
       contribution("c-pend", 10, localMs(2024, 4, 15, 12), {}, QString("chk"), QString("pending"))},
      {checkin("s-apr", 1250, localMs(2024, 4, 1, 12)), checkin("s-feb", 900, localMs(2024, 2, 1, 12)),
       checkin("s-may", 1160, localMs(2024, 5, 1, 12)), checkin("s-mar", 1000, localMs(2024, 3, 1, 12)),
       checkin("s-may2", 1170, localMs(2024, 5, 1, 12))},
      {withdrawal("w-apr", 100, localMs(2024, 4, 20, 12))});

  // Newest first; on one day the check-in leads.
  EXPECT_EQ(idsOf(ledger.posted), QStringList({"s-may", "s-may2", "w-apr", "s-apr", "c-apr", "s-mar", "c-mar", "s-feb"}));
  // A pending contribution is kept out of the posted list, yet its 10 still counts in May's gain.
  EXPECT_EQ(idsOf(ledger.pending), QStringList({"c-pend"}));

  std::map<QString, std::optional<double>> gain;
  for (const InvLedgerEntry& e : ledger.posted)
    if (e.kind == InvEntryKind::checkin) gain[e.id] = e.gainSinceLast;
  EXPECT_FALSE(gain["s-feb"]);                  // the first check-in
  EXPECT_DOUBLE_EQ(*gain["s-mar"], 40);         // 1000 - 900 - 60 (same-day contribution)
  EXPECT_DOUBLE_EQ(*gain["s-apr"], 50);         // 1250 - 1000 - 200
  EXPECT_DOUBLE_EQ(*gain["s-may"], 0);          // 1160 - 1250 - (10 pending - 100 withdrawn)
  // Check-ins of the same date follow their input order, so s-may with 1160 is the base for 1170.
  EXPECT_DOUBLE_EQ(*gain["s-may2"], 10);        // same date: an empty period
  ASSERT_TRUE(ledger.find("s-apr")->snapshot);
  EXPECT_DOUBLE_EQ(ledger.find("s-apr")->amount, 1250);
}

TEST(InvestmentLedger, AYearFilterKeepsGainsMeasuredAcrossTheYearEnd) {
  // The January gain is 1100 - 1000 - 30 = 70. Its base from December is outside the 2024 ledger,
  // so the year filter must not remove rows before gains are worked out.
  const std::vector<Expense> contributions = {contribution("c", 30, localMs(2024, 1, 5, 12))};
  const std::vector<InvestmentSnapshot> snapshots = {checkin("dec", 1000, localMs(2023, 12, 15, 12)),
                                                     checkin("jan", 1100, localMs(2024, 1, 10, 12))};
  const InvLedger y2024 = buildInvestmentLedger(contributions, snapshots, {}, 2024);
  EXPECT_EQ(idsOf(y2024.posted), QStringList({"jan", "c"}));
  EXPECT_DOUBLE_EQ(*y2024.posted[0].gainSinceLast, 70);
  const InvLedger y2023 = buildInvestmentLedger(contributions, snapshots, {}, 2023);
  EXPECT_EQ(idsOf(y2023.posted), QStringList({"dec"}));
  EXPECT_TRUE(buildInvestmentLedger(contributions, snapshots, {}, 2022).isEmpty());
  // The local year: 00:30 on 1 January belongs to the new year, 23:30 on 31 December to the old one.
  const InvLedger edges = buildInvestmentLedger({contribution("late", 1, localMs(2023, 12, 31, 23, 30)),
                                                 contribution("early", 1, localMs(2024, 1, 1, 0, 30))},
                                                {}, {}, 2024);
  EXPECT_EQ(idsOf(edges.posted), QStringList({"early"}));
}

TEST(InvestmentLedger, FlowsAndYears) {
  const std::vector<Expense> contributions = {myPart("m", 300, localMs(2024, 5, 10, 12)),
                                              matchPart("e", 150, localMs(2024, 5, 10, 12)),
                                              contribution("b", 20, localMs(2022, 2, 1, 12))};
  const std::vector<MoneyReceivedWithTransfer> withdrawals = {withdrawal("w", 70, localMs(2023, 7, 1, 12), "pending")};
  // Flows keep the input order, contributions ahead of withdrawals, and are not grouped: the two
  // payroll parts remain 300 and 150. A pending withdrawal counts too, as -70.
  EXPECT_EQ(investmentFlows(contributions, withdrawals),
            (std::vector<InvestmentFlow>{{300, localMs(2024, 5, 10, 12)},
                                         {150, localMs(2024, 5, 10, 12)},
                                         {20, localMs(2022, 2, 1, 12)},
                                         {-70, localMs(2023, 7, 1, 12)}}));
  // Years come back ascending and without repeats, taken from all three lists; the check-in late
  // on 31 December still belongs to 2021.
  EXPECT_EQ(investmentYears(contributions, {checkin("s", 1, localMs(2021, 12, 31, 23, 30))}, withdrawals),
            (std::vector<int>{2021, 2022, 2023, 2024}));
}

TEST(InvestmentCheckins, DueUnlessTheLatestIsInThisMonth) {
  const QDateTime june30 = localAt(2024, 6, 30, 18);
  // Year and month must both match. June 2023 is therefore due in June 2024, and a check-in dated
  // in a later month does not count as this month's either.
  struct Case {
    const char* name;
    std::optional<qint64> latest;
    QDateTime now;
    bool due;
  } cases[] = {
      {"no check-in", std::nullopt, june30, true},
      {"31 Dec, now 2 Jan", localMs(2023, 12, 31, 12), localAt(2024, 1, 2, 9), true},
      {"earlier this month", localMs(2024, 6, 1, 0), june30, false},
      {"same month a year ago", localMs(2023, 6, 15, 12), june30, true},
      {"a later month", localMs(2024, 7, 1, 12), june30, true},
  };
  for (const Case& c : cases) EXPECT_EQ(checkinDue(c.latest, c.now), c.due) << c.name;
}

TEST(InvestmentCheckins, NextDueIsTheSameDayNextMonthClamped) {
  // 31 January gives 29 February in 2024 and 28 February in 2023. The hour of the check-in is not
  // carried over. Without a check-in there is no next date, although checkinDue reports one as
  // due.
  struct Case {
    const char* name;
    std::optional<qint64> latest;
    std::optional<QDateTime> due;
  } cases[] = {
      {"no check-in", std::nullopt, std::nullopt},
      {"31 Jan of a leap year", localMs(2024, 1, 31, 15), localAt(2024, 2, 29)},
      {"31 Jan of a common year", localMs(2023, 1, 31, 15), localAt(2023, 2, 28)},
      {"15 Dec", localMs(2024, 12, 15, 23, 30), localAt(2025, 1, 15)},
      {"31 Mar", localMs(2024, 3, 31, 8), localAt(2024, 4, 30)},
      {"the day clocks go forward", localMs(2024, 3, 10, 12), localAt(2024, 4, 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(nextCheckinDue(c.latest), c.due) << c.name;
}

TEST(Investment401k, ThisYearsRowsAndPartsCountEachPaycheckOnce) {
  const qint64 payday = localMs(2024, 5, 10, 12);
  // The first two numbers are one's own and the employer's share, the dates the start and end of
  // the period. The start decides the year, so the last row is left out although it ends in
  // January 2024.
  const std::vector<FourOhOneKContribution> rows = {
      row401k(300, 150, payday, payday),                                  // the paycheck's own row
      row401k(500, 250, localMs(2024, 5, 1), localMs(2024, 6, 1)),        // a check-in's month
      row401k(100, 50, localMs(2024, 4, 5, 12), localMs(2024, 4, 5, 12)),  // a preset's, no parts that day
      row401k(999, 999, localMs(2023, 12, 20), localMs(2024, 1, 3)),      // last year's period
  };
  // The parts of 10 May repeat the first row, so that paycheck counts once: 300 and 150, not 600
  // and 300. The preset's expense has no payroll note and adds nothing beyond its row.
  const std::vector<Expense> contributions = {
      myPart("m", 300, payday), matchPart("e", 150, payday),
      contribution("preset", 100, localMs(2024, 4, 5, 12), QString("From preset"), QString("chk")),
      myPart("old", 700, localMs(2023, 12, 29, 12)),
  };
  // The employer's sum comes first in the pair; both are doubles, so swapped names would still
  // compile.
  const auto [employer, own] = ytd401kFor(rows, contributions, localAt(2024, 6, 15, 12));
  EXPECT_DOUBLE_EQ(employer, 150 + 250 + 50);
  EXPECT_DOUBLE_EQ(own, 300 + 500 + 100);
}

TEST(Investment401k, OnTheFirstOfJanuaryOnlyTheNewYearCounts) {
  // The first period reaches into 2025 but starts in 2024, so its 400 and 40 are dropped. The
  // second starts on 1 January and counts in full although it ends after now.
  const std::vector<FourOhOneKContribution> rows = {
      row401k(400, 40, localMs(2024, 12, 16), localMs(2025, 1, 15)),
      row401k(200, 20, localMs(2025, 1, 1), localMs(2025, 2, 1)),
  };
  // The two parts lie 45 minutes apart across midnight: the 300 belongs to the old year, while the
  // match of 30 is added to the row's 20.
  const std::vector<Expense> parts = {myPart("dec", 300, localMs(2024, 12, 31, 23, 30)),
                                      matchPart("jan", 30, localMs(2025, 1, 1, 0, 15))};
  const auto [employer, own] = ytd401kFor(rows, parts, localAt(2025, 1, 1, 0, 30));
  EXPECT_DOUBLE_EQ(employer, 20 + 30);
  EXPECT_DOUBLE_EQ(own, 200);
}

// First and latest balance are the same and the contributions count as made after the check-in, so
// an account built here has a gain of 0 until a test changes firstSnapshotBalance.
InvestmentAccountWithSnapshot listed(const QString& id, std::optional<QString> type, std::optional<double> latest,
                                     std::optional<qint64> latestDate, double contributions = 0) {
  InvestmentAccountWithSnapshot a;
  a.account.id = id;
  a.account.accountType = std::move(type);
  a.latestBalance = latest;
  a.latestSnapshotDate = latestDate;
  a.firstSnapshotBalance = latest;
  a.contributionSum = contributions;
  a.postSnapshotContribSum = contributions;
  return a;
}

TEST(InvestmentListSummaryOf, AllocationByTypeLargestFirst) {
  const QDateTime now = localAt(2024, 6, 20, 12);
  const auto s = InvestmentListSummary::of(
      {listed("a", QString("roth_ira"), 4000, localMs(2024, 6, 1), 1000),
       listed("b", QString("brokerage"), 8000, localMs(2024, 5, 1)),
       listed("c", std::nullopt, std::nullopt, std::nullopt),
       listed("d", QString("hsa"), 3000, localMs(2024, 6, 2)), listed("e", QString("crypto"), 3000, localMs(2024, 6, 3))},
      now);
  // Account a counts with 5000, its balance of 4000 plus the 1000 put in since the check-in.
  EXPECT_DOUBLE_EQ(s.totalValue, 5000 + 8000 + 3000 + 3000);
  EXPECT_DOUBLE_EQ(s.netInvested, 5000 + 8000 + 3000 + 3000);
  // The untyped account is "other", left out at 0; equal totals keep their order.
  EXPECT_EQ(s.allocation, (std::vector<std::pair<QString, double>>{
                              {"brokerage", 8000}, {"roth_ira", 5000}, {"hsa", 3000}, {"crypto", 3000}}));
  EXPECT_EQ(s.checkinsDue, 2);  // May's check-in and the account without one
  ASSERT_TRUE(s.gainPct());
  EXPECT_DOUBLE_EQ(*s.gainPct(), 0);

  // grown is worth 1100 on a base of 1000. The account without a type joins it under "other",
  // giving 1200, and the gain is 100 on 1100 invested, about 9.09 percent.
  InvestmentAccountWithSnapshot grown = listed("f", QString("other"), 1100, localMs(2024, 6, 1));
  grown.firstSnapshotBalance = 1000;
  auto untyped = listed("g", std::nullopt, 100, localMs(2024, 6, 1));
  const auto mixed = InvestmentListSummary::of({grown, untyped}, now);
  EXPECT_EQ(mixed.allocation, (std::vector<std::pair<QString, double>>{{"other", 1200}}));
  EXPECT_DOUBLE_EQ(*mixed.gainPct(), 100.0 / 1100 * 100);
}

TEST(InvestmentListSummaryOf, NoGainPercentWithoutMoneyInvested) {
  // With nothing invested there is no base to divide by, so the percentage is absent and not 0.
  // The account still counts as due because it has no check-in.
  const auto empty = InvestmentListSummary::of({listed("a", QString("401k"), std::nullopt, std::nullopt)},
                                               localAt(2024, 6, 20));
  EXPECT_DOUBLE_EQ(empty.totalValue, 0);
  EXPECT_TRUE(empty.allocation.empty());
  EXPECT_FALSE(empty.gainPct());
  EXPECT_EQ(empty.checkinsDue, 1);
  EXPECT_FALSE(InvestmentListSummary::of({}, localAt(2024, 6, 20)).gainPct());
}

TEST(InvestmentTotalsOf, GainAndReturnFromTheAccountsSums) {
  // The current value is the latest balance plus money in and minus money out since that check-in:
  // 1400 + 200 = 1600. The base is 1000 + 500, so the gain is 100. With 1200 taken out of 1000 the
  // base is -200 and the gain 200 + 200 = 400, but a base of 0 or less gives no percentage.
  struct Case {
    const char* name;
    // A missing balance differs from 0: an account with no check-in and no money moved has no
    // current value.
    std::optional<double> first, latest;
    double contributed, withdrawn, postContrib, postWithdrawn;
    std::optional<double> current, gain, returnPct;
  } cases[] = {
      // Before a check-in the account holds what was put in; nothing says what the market did.
      {"no check-in", std::nullopt, std::nullopt, 700, 0, 700, 0, 700, std::nullopt, std::nullopt},
      {"no check-in, 700 in, 200 out", std::nullopt, std::nullopt, 700, 200, 700, 200, 500, std::nullopt, std::nullopt},
      {"nothing yet", std::nullopt, std::nullopt, 0, 0, 0, 0, std::nullopt, std::nullopt, std::nullopt},
      {"1,000 first, 500 in, worth 1,600", 1000, 1400, 500, 0, 200, 0, 1600, 100, 100.0 / 1500 * 100},
      {"more taken out than put in", 1000, 300, 0, 1200, 0, 100, 200, 400, std::nullopt},
      {"a base of exactly 0", 0, 50, 0, 0, 0, 0, 50, 50, std::nullopt},
  };
  for (const Case& c : cases) {
    InvestmentAccountWithSnapshot a;
    a.firstSnapshotBalance = c.first;
    a.latestBalance = c.latest;
    a.contributionSum = c.contributed;
    a.withdrawalSum = c.withdrawn;
    a.postSnapshotContribSum = c.postContrib;
    a.postSnapshotWithdrawalSum = c.postWithdrawn;
    const InvestmentTotals t = InvestmentTotals::of(a);
    EXPECT_DOUBLE_EQ(t.contributed, c.contributed) << c.name;
    EXPECT_EQ(t.currentValue, c.current) << c.name;
    EXPECT_EQ(t.gain(), c.gain) << c.name;
    // Stops before the dereference below if just one side has a value.
    ASSERT_EQ(bool(t.returnPct()), bool(c.returnPct)) << c.name;
    if (c.returnPct) {
      EXPECT_NEAR(*t.returnPct(), *c.returnPct, 1e-9) << c.name;
    }
  }
}

}  // namespace
}  // namespace cw::test
