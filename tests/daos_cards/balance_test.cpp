#include "cards_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class BalanceTest : public CardsTest {
 protected:
  BalanceDao& balance = balanceDao(db);
  BankAccountsDao& accounts = bankAccountsDao(db);

  QString account(const QString& name, bool includeInTab = true) {
    NewBankAccount a;
    a.name = name;
    a.includeInTab = includeInTab;
    return accounts.insertAccount(a);
  }
  void income(double net, qint64 date, const std::optional<QString>& accountId,
              const QString& status = QStringLiteral("posted")) {
    auto i = IncomePeriodsCompanion::insert(dao::newId(), net, net, "salary", date, clock.now());
    i.bankAccountId = accountId;
    i.status = status;
    db.insert(i);
  }
  QString received(double amount, qint64 date, const std::optional<QString>& accountId,
                   const QString& status = QStringLiteral("posted"), bool transfer = false) {
    const QString id = addReceived(dao::newId(), amount, date, accountId);
    set("money_received", "status", status, id);
    if (transfer) set("money_received", "transfer_id", QString(QStringLiteral("t-") + id), id);
    return id;
  }
  QString spent(double amount, qint64 date, const std::optional<QString>& accountId) {
    return addExpense(dao::newId(), amount, date, accountId);
  }
  QString payment(const QString& cardId, double amount, qint64 date, const std::optional<QString>& source,
                  const QString& status = QStringLiteral("pending")) {
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = amount;
    p.paymentDate = date;
    p.sourceAccountId = source;
    p.bankPaymentStatus = status;
    return cards.insertPayment(p);
  }
  QString uncountedCard(const QString& name) {
    const QString id = card(name);
    set("credit_cards", "include_in_tab", qint64(0), id);
    return id;
  }
  const AccountEstimatedBalance& of(const std::vector<AccountEstimatedBalance>& list, const QString& id) {
    return *std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.account.id == id; });
  }
  std::vector<AccountEstimatedBalance> estimates() {
    return balance.computeEstimatedBalances(accounts.accountsWithSnapshots());
  }
};

TEST_F(BalanceTest, TrueAvailableBalanceTermsOnAFixture) {
  const QString a = account("A");
  const QString b = account("B");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));  // the start date
  accounts.insertSnapshot(a, 1200, localMs(2024, 5, 20));  // later snapshots do not count
  accounts.insertSnapshot(b, 500, localMs(2024, 5, 10));
  accounts.insertSnapshot(outside, 10000, localMs(2024, 4, 1));
  const QString counted = card("Counted");
  const QString notCounted = uncountedCard("Not counted");

  income(300, localMs(2024, 5, 15), a);
  income(20, localMs(2024, 5, 16), std::nullopt);
  income(5, localMs(2024, 7, 1), b);  // future rows count at once
  income(50, localMs(2024, 5, 15), a, "pending");
  income(70, localMs(2024, 5, 15), outside);
  income(999, localMs(2024, 4, 30), a);  // before the start

  received(40, localMs(2024, 5, 2), a);
  received(25, localMs(2024, 5, 3), b, "pending", true);
  received(15, localMs(2024, 5, 3), b, "pending");
  received(11, localMs(2024, 5, 3), QStringLiteral("missing-account"));

  spent(100, localMs(2024, 5, 5), a);
  spent(10, localMs(2024, 8, 1), std::nullopt);
  spent(60, localMs(2024, 5, 5), outside);
  set("expenses", "cc_payment_id", QStringLiteral("p"), spent(30, localMs(2024, 5, 5), a));

  payment(counted, 80, localMs(2024, 5, 6), std::nullopt);
  payment(notCounted, 45, localMs(2024, 5, 6), std::nullopt);
  payment(notCounted, 35, localMs(2024, 5, 6), a);  // from a counted account: counts
  payment(counted, 500, localMs(2024, 5, 6), a, "reverted");
  payment(counted, 33, localMs(2024, 5, 6), outside);
  payment(counted, 44, localMs(2024, 4, 6), std::nullopt, "confirmed");  // before the start

  charge(counted, 200, localMs(2023, 1, 1));  // no date condition
  charge(counted, 20, localMs(2024, 5, 7), "pending");
  charge(counted, 999, localMs(2024, 5, 7), "paid");
  charge(notCounted, 77, localMs(2024, 5, 7));

  const double bankOnly = 1500 + (300 + 20 + 5) + (40 + 25) - (100 + 10) - (80 + 35);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), bankOnly);
  EXPECT_DOUBLE_EQ(balance.getActiveCcChargesTotal(), 220.0);
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), bankOnly - 220);
}

TEST_F(BalanceTest, PayingACardFromACountedAccountLeavesTheTabUnchanged) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const QString c = card("Card");
  const QString ch = charge(c, 100, localMs(2024, 5, 2));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);

  const QString p = payment(c, 100, localMs(2024, 5, 25), a);
  cards.markChargesPaid({ch}, p);
  set("expenses", "cc_payment_id", p, spent(100, localMs(2024, 5, 25), a));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), 900.0);
  EXPECT_DOUBLE_EQ(of(estimates(), a).estimatedBalance, 900.0);

  cards.revertBankPayment(p);  // the charge is owed again, the payment no longer counts
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), 1000.0);
}

// What one row does to an account's estimate, the bank TAB and the
// account's pending term, by its state and date. The account starts on 10
// May; the TAB on 1 May, with the other account, but each account's rows
// from its own start, so the TAB stays the sum of the accounts' balances.
TEST_F(BalanceTest, RowsNotYetPostedCountWhateverTheirDateAndMoneyInOnlyOncePosted) {
  const QString a = account("A");
  const QString b = account("B");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 10));
  accounts.insertSnapshot(b, 500, localMs(2024, 5, 1));
  const QString c = card("C");
  struct Case {
    const char* name;
    std::function<void()> write;
    double estimate, tab, pendingOut;
  };
  const auto pendingSpent = [&](qint64 date) {
    set("expenses", "bank_status", QStringLiteral("pending"), spent(10, date, a));
  };
  const Case cases[] = {
      {"posted, before the account's start", [&] { spent(10, localMs(2024, 5, 5), a); }, 0, 0, 0},
      {"posted, dated ahead", [&] { spent(10, localMs(2024, 7, 1), a); }, 0, -10, 0},
      {"pending, before the account's start", [&] { pendingSpent(localMs(2024, 5, 5)); }, -10, -10, 10},
      {"pending, before the TAB's start", [&] { pendingSpent(localMs(2024, 4, 1)); }, -10, -10, 10},
      {"pending, dated ahead", [&] { pendingSpent(localMs(2024, 7, 1)); }, -10, -10, 10},
      {"pending, the bank side of a card payment",
       [&] {
         const QString e = spent(10, localMs(2024, 4, 1), a);
         set("expenses", "bank_status", QStringLiteral("pending"), e);
         set("expenses", "cc_payment_id", QStringLiteral("p"), e);
       },
       0, 0, 0},
      {"card payment pending, before the TAB's start", [&] { payment(c, 10, localMs(2024, 4, 1), a); }, -10, -10, 10},
      {"card payment posted, before the account's start",
       [&] { payment(c, 10, localMs(2024, 5, 5), a, "confirmed"); }, 0, 0, 0},
      {"card payment reverted", [&] { payment(c, 10, localMs(2024, 5, 20), a, "reverted"); }, 0, 0, 0},
      {"paycheck pending", [&] { income(10, localMs(2024, 5, 20), a, "pending"); }, 0, 0, 0},
      {"money received pending", [&] { received(10, localMs(2024, 5, 20), a, "pending"); }, 0, 0, 0},
      {"pending transfer out, before the TAB's start",
       [&] { transfersDao(db).logTransfer(10, a, b, localMs(2024, 4, 1)); }, -10, 0, 10},
      {"pending transfer in, before the account's start",
       [&] { transfersDao(db).logTransfer(10, b, a, localMs(2024, 5, 5)); }, 10, 0, 0},
  };
  struct Figures {
    double estimate, tab, pendingOut;
    bool mismatch;
  };
  const auto figures = [&] {
    const AccountEstimatedBalance e = of(estimates(), a);
    return Figures{e.estimatedBalance, balance.bankOnlyTab(), balance.balanceTerms(a)->pendingOut, e.hasMismatch};
  };
  const Figures before = figures();
  struct Undo {};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      db.transaction([&] {
        k.write();
        const Figures after = figures();
        EXPECT_NEAR(after.estimate - before.estimate, k.estimate, 1e-9);
        EXPECT_NEAR(after.tab - before.tab, k.tab, 1e-9);
        EXPECT_NEAR(after.pendingOut - before.pendingOut, k.pendingOut, 1e-9);
        const auto terms = balance.balanceTerms(a);
        EXPECT_NEAR(terms->anchorBalance + terms->income - terms->spentPosted - terms->pendingOut, after.estimate,
                    1e-9);
        // A transfer explains the difference to the snapshot it moves.
        if (std::string_view(k.name).find("transfer") != std::string_view::npos) EXPECT_FALSE(after.mismatch);
        throw Undo{};
      });
    } catch (const Undo&) {
    }
  }
}

TEST_F(BalanceTest, WithoutAnyAnchorTheTabIsMinusTheCharges) {
  const QString a = account("A");
  account("Outside", false);
  accounts.insertSnapshot(account("Hidden snapshot only"), 50, localMs(2024, 5, 1));
  db.customStatement("UPDATE bank_snapshots SET is_hidden = 1");
  income(300, localMs(2024, 5, 15), a);
  spent(100, localMs(2024, 5, 5), a);
  set("expenses", "bank_status", QStringLiteral("pending"), spent(30, localMs(2024, 5, 6), a));
  charge(card("C"), 42, localMs(2024, 5, 7));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), -42.0);
  EXPECT_EQ(balance.bankOnlyTab(), 0.0);
}

TEST_F(BalanceTest, EstimatesAndMismatchClearedByTransfers) {
  const QString plain = account("Plain");
  const QString viaTransfer = account("Via transfer");
  const QString outflow = account("Outflow");
  const QString outside = account("Outside", false);
  const QString none = account("No snapshot");
  for (const QString& id : {plain, viaTransfer, outflow, outside}) accounts.insertSnapshot(id, 1000, localMs(2024, 5, 1));
  income(500, localMs(2024, 5, 10), plain);
  spent(200, localMs(2024, 5, 11), plain);
  income(200, localMs(2024, 5, 10), viaTransfer);
  received(300, localMs(2024, 5, 12), viaTransfer, "pending", true);
  spent(200, localMs(2024, 5, 11), viaTransfer);
  set("expenses", "transfer_id", QStringLiteral("t1"), spent(250, localMs(2024, 5, 11), outflow));
  income(100, localMs(2024, 5, 10), outside);
  spent(400, localMs(2024, 5, 11), outside);
  payment(card("C"), 999, localMs(2024, 5, 11), outside);
  spent(70, localMs(2024, 7, 1), plain);  // not yet: the window ends now

  const auto list = estimates();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_DOUBLE_EQ(of(list, plain).estimatedBalance, 1300.0);
  EXPECT_TRUE(of(list, plain).hasMismatch);
  EXPECT_EQ(of(list, plain).recordedBalance, 1000.0);

  EXPECT_DOUBLE_EQ(of(list, viaTransfer).estimatedBalance, 1300.0);
  EXPECT_FALSE(of(list, viaTransfer).hasMismatch);  // 300 <= 300 inflow + 0.01
  EXPECT_FALSE(of(list, viaTransfer).recordedBalance);
  EXPECT_DOUBLE_EQ(of(list, outflow).estimatedBalance, 750.0);
  EXPECT_FALSE(of(list, outflow).hasMismatch);
  EXPECT_FALSE(of(list, outflow).recordedBalance);

  EXPECT_DOUBLE_EQ(of(list, outside).estimatedBalance, 1100.0);  // only income moves it
  EXPECT_EQ(of(list, none).estimatedBalance, 0.0);
  EXPECT_FALSE(of(list, none).hasMismatch);
  EXPECT_FALSE(of(list, none).recordedBalance);
}

TEST_F(BalanceTest, SnapshotHealthAndStaleness) {
  EXPECT_EQ(SnapshotHealthSummary::fromBalances({}), SnapshotHealthSummary{});
  EXPECT_FALSE(SnapshotHealthSummary{}.hasAnyDrift());
  EXPECT_FALSE(SnapshotHealthSummary{}.isSnapshotStale());

  const QString counted = account("Counted");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(counted, 100, localMs(2024, 5, 20));
  accounts.insertSnapshot(outside, 100, localMs(2024, 5, 1));
  accounts.insertSnapshot(outside, 100, localMs(2024, 5, 25, 12));  // the newest date
  income(50, localMs(2024, 5, 21), counted);
  income(50, localMs(2024, 5, 2), outside);
  const auto summary = SnapshotHealthSummary::fromBalances(estimates());
  ASSERT_EQ(summary.driftedAccounts.size(), 1u);
  EXPECT_EQ(summary.driftedAccounts[0].account.id, counted);
  EXPECT_EQ(summary.latestSnapshotDate, localMs(2024, 5, 25, 12));
  EXPECT_TRUE(summary.hasAnyDrift());
  clock.set(localMs(2024, 6, 1, 12));  // exactly seven days later
  EXPECT_FALSE(summary.isSnapshotStale());
  clock.advance(1);
  EXPECT_TRUE(summary.isSnapshotStale());
}

// The balances a session shares are read again after any write, by any
// path, and when the clock passes a dated row; inside a transaction they are
// read afresh, and a rollback takes its writes away again.
TEST_F(BalanceTest, SharedBalancesFollowEveryWriteTheClockAndARollback) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const auto now = [&] { return std::make_pair(balance.trueAvailableBalance(), of(estimates(), a).estimatedBalance); };
  EXPECT_EQ(now(), std::make_pair(1000.0, 1000.0));
  EXPECT_EQ(now(), std::make_pair(1000.0, 1000.0));  // the answer already read

  const QString e = spent(10, localMs(2024, 5, 2), a);
  EXPECT_EQ(now(), std::make_pair(990.0, 990.0));
  // A raw statement that announces nothing.
  db.customStatement("UPDATE expenses SET amount = 20 WHERE id = ?", {e});
  EXPECT_EQ(now(), std::make_pair(980.0, 980.0));

  EXPECT_THROW(db.transaction([&] {
    spent(30, localMs(2024, 5, 3), a);
    EXPECT_EQ(now(), std::make_pair(950.0, 950.0));
    throw std::runtime_error("undo");
  }),
               std::runtime_error);
  EXPECT_EQ(now(), std::make_pair(980.0, 980.0));

  // Dated an hour from now: the TAB has no upper bound, the estimate waits.
  spent(5, clock.now() + 3'600'000, a);
  EXPECT_EQ(now(), std::make_pair(975.0, 980.0));
  clock.advance(3'600'000);
  EXPECT_EQ(now(), std::make_pair(975.0, 975.0));
  clock.advance(-3'600'001);
  EXPECT_EQ(now(), std::make_pair(975.0, 980.0));

  // Written through another connection to the same file.
  AppDatabase other(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  other.customStatement("UPDATE expenses SET amount = 40 WHERE id = ?", {e});
  EXPECT_EQ(now(), std::make_pair(955.0, 960.0));
}

// Several screens watching the TAB and the estimates after one change: the
// sums run once, the other watchers get the answer already read.
TEST_F(BalanceTest, WatchersOfOneSessionShareOneReadOfTheBalances) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  for (const char* name : {"B", "C", "D"}) accounts.insertSnapshot(account(name), 500, localMs(2024, 5, 1));
  std::vector<double> tabs;
  std::vector<double> firsts, seconds;
  auto t1 = balance.watchTrueAvailableBalance([&](double v) { tabs.push_back(v); });
  auto t2 = balance.watchTrueAvailableBalance([&](double v) { tabs.push_back(v); });
  auto s1 = balance.watchAccountEstimatedBalances();
  auto s2 = balance.watchAccountEstimatedBalances();
  auto l1 = s1->listen([&](const auto& list) { firsts.push_back(list.at(0).estimatedBalance); });
  auto l2 = s2->listen([&](const auto& list) { seconds.push_back(list.at(0).estimatedBalance); });
  pumpEvents(4);
  ASSERT_EQ(tabs, (std::vector<double>{2500, 2500}));

  spent(10, localMs(2024, 5, 2), a);
  const int before = db.statementCount();
  pumpEvents(4);
  const int shared = db.statementCount() - before;
  EXPECT_EQ(tabs.back(), 2490.0);
  EXPECT_EQ(tabs.size(), 4u);
  EXPECT_EQ(firsts.back(), 990.0);
  EXPECT_EQ(seconds.back(), 990.0);

  // The same change seen by one TAB watcher and one stream alone.
  t2 = {};
  l2.cancel();
  spent(10, localMs(2024, 5, 2), a);
  const int before1 = db.statementCount();
  pumpEvents(4);
  const int alone = db.statementCount() - before1;
  EXPECT_EQ(tabs.back(), 2480.0);
  // The second watcher and the second stream read only where the file
  // stands (two statements each) and, for the stream, the account list: the
  // sums of four accounts ran once.
  EXPECT_LE(shared - alone, 5);
  EXPECT_GT(alone, 12);
}

TEST_F(BalanceTest, LoggingACardChargeDoesNotRunTheEstimatesAgain) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const QString c = card("C");
  auto stream = balance.watchAccountEstimatedBalances();
  std::vector<double> seen;
  auto listener = stream->listen([&](const auto& list) { seen.push_back(list.at(0).estimatedBalance); });
  pumpEvents(4);
  const int passes = stream->passCount();
  charge(c, 25, localMs(2024, 5, 2));
  pumpEvents(4);
  EXPECT_EQ(stream->passCount(), passes);
  spent(10, localMs(2024, 5, 2), a);
  pumpEvents(4);
  EXPECT_EQ(stream->passCount(), passes + 1);
  EXPECT_EQ(seen.back(), 990.0);
}

TEST_F(BalanceTest, StreamCoalescesChangesDuringAPassIntoOneMorePass) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  auto stream = balance.watchAccountEstimatedBalances();
  std::vector<std::pair<int, double>> seen;  // pass number, estimate
  bool armed = false;
  auto listener = stream->listen([&](const std::vector<AccountEstimatedBalance>& list) {
    seen.emplace_back(stream->passCount(), list.at(0).estimatedBalance);
    if (!armed) return;
    armed = false;
    const size_t deliveries = seen.size();
    // Three changes, each announced while this pass is still running.
    for (int i = 0; i < 3; ++i) {
      spent(10, localMs(2024, 5, 2), a);
      pumpEvents(2);
    }
    EXPECT_EQ(seen.size(), deliveries);  // never re-entered
  });
  pumpEvents(5);  // the start-up passes
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().second, 1000.0);
  const size_t settled = seen.size();
  const int passesAtRest = stream->passCount();

  armed = true;
  spent(5, localMs(2024, 5, 3), a);  // one change: one pass, which runs the burst
  pumpEvents(5);
  ASSERT_EQ(seen.size(), settled + 2);
  EXPECT_EQ(seen[settled], std::make_pair(passesAtRest + 1, 995.0));
  EXPECT_EQ(seen[settled + 1], std::make_pair(passesAtRest + 2, 965.0));  // exactly one more for the three
  EXPECT_EQ(stream->passCount(), passesAtRest + 2);
}

TEST_F(BalanceTest, StreamIsBroadcastAndFallsSilentAfterTheLastListenerLeaves) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  auto stream = balance.watchAccountEstimatedBalances();
  int first = 0;
  int second = 0;
  auto one = stream->listen([&](const auto&) { ++first; });
  pumpEvents(4);
  ASSERT_GT(first, 0);
  auto two = stream->listen([&](const auto&) { ++second; });  // no replay
  EXPECT_EQ(second, 0);
  spent(5, localMs(2024, 5, 3), a);
  pumpEvents(3);
  EXPECT_EQ(second, 1);
  one.cancel();
  two.cancel();
  const int passes = stream->passCount();
  spent(5, localMs(2024, 5, 3), a);
  pumpEvents(3);
  EXPECT_EQ(stream->passCount(), passes);
  EXPECT_FALSE(stream->listen([](const auto&) {}).active());  // each caller asks for a new stream

  std::vector<SnapshotHealthSummary> health;
  auto h = balance.watchSnapshotHealth([&](const SnapshotHealthSummary& s) { health.push_back(s); });
  pumpEvents(4);
  ASSERT_FALSE(health.empty());
  EXPECT_TRUE(health.back().hasAnyDrift());  // 1000 recorded, 990 estimated
}

}  // namespace
