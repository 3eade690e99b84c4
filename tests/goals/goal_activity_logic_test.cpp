#include <gtest/gtest.h>

#include "daos_accounts/dao_fixture.h"
#include "features/goals/goal_activity_logic.h"

namespace cw::test {
namespace {

GoalActivityItem row(const QString& id, double amount, qint64 date, qint64 lastModified = 0,
                     GoalActivityKind kind = GoalActivityKind::deposit) {
  GoalActivityItem r;
  r.id = id;
  r.amount = amount;
  r.date = date;
  r.lastModified = lastModified;
  r.kind = kind;
  return r;
}

AccountTransaction tx(AccountTxType type, double amount) {
  AccountTransaction t;
  t.txType = type;
  t.id = "x1";
  t.label = "Label";
  t.amount = amount;
  t.dateMs = localMs(2024, 5, 2);
  t.lm = 77;
  return t;
}

TEST(GoalActivityRows, FromAccountTransactions) {
  auto interest = tx(AccountTxType::moneyReceived, 3.10);
  interest.isInterest = true;
  interest.isInternalTransfer = true;  // interest wins over a transfer flag
  auto out = tx(AccountTxType::expense, -40);
  out.isInternalTransfer = true;
  auto in = tx(AccountTxType::moneyReceived, 40);
  in.isInternalTransfer = true;
  in.transferToAccountId = QString("chk");
  auto named = in;
  named.transferToAccountName = QString("Checking");
  auto pay = tx(AccountTxType::income, 2000);
  auto spend = tx(AccountTxType::expense, -12);

  struct Case {
    const char* name;
    AccountTransaction t;
    GoalActivityKind kind;
    QString title, subtitle;
    std::optional<QString> tagKey;
  } cases[] = {
      {"interest", interest, GoalActivityKind::interest, "Interest", "Goal", QString("money_received:x1")},
      {"transfer out, unknown", out, GoalActivityKind::transferOut, "Transfer out", "Goal -> another account",
       QString("expense:x1")},
      {"transfer in, unknown", in, GoalActivityKind::transferIn, "Transfer in", "Another account -> Goal",
       QString("money_received:x1")},
      {"transfer in, named", named, GoalActivityKind::transferIn, "Transfer in", "Checking -> Goal",
       QString("money_received:x1")},
      {"paycheck has no tag key", pay, GoalActivityKind::deposit, "Label", "Goal", std::nullopt},
      {"plain debit", spend, GoalActivityKind::withdrawal, "Label", "Goal", QString("expense:x1")},
  };
  for (const Case& c : cases) {
    const GoalActivityItem r = itemFromAccountTx(c.t, "g-acct", "Goal", QString("goal"), QString("Trip"));
    EXPECT_EQ(r.kind, c.kind) << c.name;
    EXPECT_EQ(r.title, c.title) << c.name;
    EXPECT_EQ(r.subtitle, c.subtitle) << c.name;
    EXPECT_EQ(r.tagKey, c.tagKey) << c.name;
    EXPECT_DOUBLE_EQ(r.amount, c.t.amount) << c.name;
    EXPECT_EQ(r.lastModified, 77) << c.name;
  }
  EXPECT_EQ(itemFromAccountTx(in, "g", "Goal").counterpartAccountId, QString("chk"));
  EXPECT_EQ(itemFromAccountTx(pay, "g", "Goal").id, "tx:income:x1");
}

TEST(GoalActivityRows, InvestmentAndEntryRows) {
  Expense e{};
  e.id = "e1";
  e.amount = 250;
  e.date = localMs(2024, 5, 3);
  e.bankStatus = QString("pending");
  e.lastModified = 9;
  const auto contribution = itemFromInvestmentContribution(e, "inv", "Broker");
  EXPECT_EQ(contribution.subtitle, QString("Outside money -> Broker"));
  EXPECT_EQ(contribution.tagKey, QString("expense:e1"));
  EXPECT_TRUE(contribution.isPending);
  EXPECT_EQ(contribution.lastModified, 9);  // no creation time

  MoneyReceivedData m{};
  m.id = "m1";
  m.amount = 80;
  m.createdTs = qint64(5);
  m.lastModified = 9;
  const auto withdrawal = itemFromInvestmentWithdrawal(m, "inv", "Broker");
  EXPECT_EQ(withdrawal.subtitle, QString("Broker -> another account"));
  EXPECT_DOUBLE_EQ(withdrawal.amount, -80);
  EXPECT_EQ(withdrawal.lastModified, 5);
  EXPECT_EQ(itemFromInvestmentWithdrawal(m, "inv", "Broker", QString("Checking")).subtitle,
            QString("Broker -> Checking"));

  SavingsEntry s{};
  s.id = "s1";
  s.amount = 50;
  s.direction = "out";
  const auto entry = itemFromEntry(s, QString("Savings"), QString("Trip"));
  EXPECT_EQ(entry.title, "Withdrawal");
  EXPECT_DOUBLE_EQ(entry.amount, -50);
  EXPECT_FALSE(entry.tagKey);
}

TEST(GoalLedgerBuild, MilestonesAboveTheRowThatCrossedThem) {
  // +300 (newest), +100, +100 with start 500 and target 1,000.
  const auto ledger = buildGoalLedger({row("old", 100, localMs(2024, 5, 1)), row("new", 300, localMs(2024, 5, 20)),
                                       row("mid", 100, localMs(2024, 5, 10))},
                                      {}, 500, 1000);
  ASSERT_EQ(ledger.history.size(), 5u);
  EXPECT_EQ(ledger.history[0].milestone, 0.5);
  EXPECT_EQ(ledger.history[0].milestoneAmount, 500);
  EXPECT_EQ(ledger.history[0].item.id, "new");
  EXPECT_EQ(ledger.history[1].milestone, 0.25);
  EXPECT_EQ(ledger.history[1].milestoneAmount, 250);
  const std::pair<QString, double> rows[] = {{"new", 500}, {"mid", 200}, {"old", 100}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ledger.history[2 + i].item.id, rows[i].first);
    EXPECT_EQ(ledger.history[2 + i].balance, rows[i].second);
    EXPECT_FALSE(ledger.history[2 + i].isMilestone());
  }
}

TEST(GoalLedgerBuild, MilestoneAgainAfterAFallAndNoneForTargetZero) {
  // Oldest to newest: +300 (to 300), -100 (200), +100 (300): 0.25 is crossed twice.
  const std::vector<GoalActivityItem> past{row("a", 300, localMs(2024, 5, 1)), row("b", -100, localMs(2024, 5, 2)),
                                           row("c", 100, localMs(2024, 5, 3))};
  const auto ledger = buildGoalLedger(past, {}, 300, 1000);
  std::vector<QString> lines;
  for (const auto& l : ledger.history) lines.push_back(l.isMilestone() ? "M:" + l.item.id : l.item.id);
  EXPECT_EQ(lines, (std::vector<QString>{"M:c", "c", "b", "M:a", "a"}));
  for (const auto& l : buildGoalLedger(past, {}, 300, 0).history) EXPECT_FALSE(l.isMilestone());
}

TEST(GoalLedgerBuild, SameDayRowsFollowEntryOrder) {
  // "late" was entered last though its time of day is earlier.
  const auto ledger = buildGoalLedger({row("early-time", 10, localMs(2024, 5, 2, 18), 100),
                                       row("late", 10, localMs(2024, 5, 2, 8), 200),
                                       row("tie-a", 10, localMs(2024, 5, 1, 8), 50),
                                       row("tie-b", 10, localMs(2024, 5, 1, 9), 50)},
                                      {}, 0, 0);
  std::vector<QString> ids;
  for (const auto& l : ledger.history) ids.push_back(l.item.id);
  EXPECT_EQ(ids, (std::vector<QString>{"late", "early-time", "tie-b", "tie-a"}));
}

TEST(GoalLedgerBuild, UpcomingOnlyIsProjectedFromStart) {
  const auto ledger = buildGoalLedger({},
                                      {row("later", 50, localMs(2024, 7, 1), 0, GoalActivityKind::scheduled),
                                       row("soon", 25, localMs(2024, 6, 3), 0, GoalActivityKind::scheduled)},
                                      100, 1000);
  EXPECT_TRUE(ledger.history.empty());
  ASSERT_EQ(ledger.upcoming.size(), 2u);
  EXPECT_EQ(ledger.upcoming[0].item.id, "soon");
  EXPECT_EQ(ledger.upcoming[0].balance, 125);
  EXPECT_EQ(ledger.upcoming[1].balance, 175);
}

TEST(GoalActivityMonths, SavingsRateAndMonthlyNets) {
  const QDateTime now(QDate(2024, 6, 15), QTime(12, 0));
  const std::vector<GoalActivityItem> rows{row("a", 700, localMs(2024, 6, 2)), row("b", -200, localMs(2024, 6, 30, 23)),
                                           row("s", 999, localMs(2024, 6, 20), 0, GoalActivityKind::scheduled),
                                           row("old", 40, localMs(2024, 5, 31, 23))};
  EXPECT_EQ(savingsRate(rows, now, 0), std::nullopt);
  EXPECT_DOUBLE_EQ(*savingsRate(rows, now, 4000), 0.125);

  const std::vector<GoalActivityItem> thisMonth(rows.begin(), rows.begin() + 3);
  EXPECT_EQ(monthlyNetFromItems(thisMonth, now), (std::vector<MonthlyNet>{{2024, 6, 500}}));
  // Six months back is out of the window; five back is in; the year carries.
  const QDateTime feb(QDate(2025, 2, 10), QTime(9, 0));
  const std::vector<GoalActivityItem> spread{row("in", 30, localMs(2024, 9, 1)), row("out", 99, localMs(2024, 8, 31)),
                                             row("now", 5, localMs(2025, 2, 1))};
  EXPECT_EQ(monthlyNetFromItems(spread, feb), (std::vector<MonthlyNet>{{2024, 9, 30}, {2025, 2, 5}}));
}

// Every row of a long history, hour by hour around each month edge, lands
// where a local-date check of each row puts it (the window skips old rows
// early).
TEST(GoalActivityMonths, MonthlyNetsAgreeWithARowByRowCount) {
  const QDateTime nows[] = {QDateTime(QDate(2024, 6, 15), QTime(12, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                            QDateTime(QDate(2024, 3, 31), QTime(23, 59)), QDateTime(QDate(2024, 11, 3), QTime(1, 30))};
  std::vector<GoalActivityItem> rows;
  for (int y = 2014; y <= 2025; ++y)
    for (int m = 1; m <= 12; ++m) rows.push_back(row("mid", 10 + m, localMs(y, m, 15)));
  for (int y = 2023; y <= 2025; ++y)
    for (int m = 1; m <= 12; ++m) {
      const QDate first(y, m, 1);
      for (int h = -60; h <= 60; h += 3)
        rows.push_back(row("edge", 0.25 * (h + 61), QDateTime(first, QTime(0, 0)).addSecs(h * 3600).toMSecsSinceEpoch()));
    }
  rows.push_back(row("sched", 1e6, localMs(2024, 6, 1), 0, GoalActivityKind::scheduled));
  for (const QDateTime& now : nows) {
    const QDate first(now.date().year(), now.date().month(), 1);
    std::vector<MonthlyNet> expected;
    for (int back = 5; back >= 0; --back) {
      const QDate month = first.addMonths(-back);
      double sum = 0;
      bool any = false;
      for (const GoalActivityItem& r : rows) {
        const QDate d = QDateTime::fromMSecsSinceEpoch(r.date).date();
        if (r.kind == GoalActivityKind::scheduled || d.year() != month.year() || d.month() != month.month()) continue;
        sum += r.amount;
        any = true;
      }
      if (any) expected.push_back({month.year(), month.month(), sum});
    }
    EXPECT_EQ(monthlyNetFromItems(rows, now), expected) << now.toString(Qt::ISODate).toStdString();
  }
}

}  // namespace
}  // namespace cw::test
