/*
 * Runs the accounts hub's view-model on a real temporary database, then checks the plain functions
 * behind the bank lists. The hub tests write rows, build the provider and pump events, because its
 * figures arrive through the event loop; a write made later needs another pump before it shows.
 * The list tests need no database and work on rows built in memory.
 */
#include <gtest/gtest.h>

#include "accounts_fixture.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/accounts_hub_provider.h"

namespace cw {
namespace {

using test::atMs;

class AccountsHubTest : public test::AccountsDbTest {
 protected:
  QString addCard(const QString& name) {
    NewCreditCard c;
    c.name = name;
    return creditCardsDao(db).insertCard(c);
  }
  void addCharge(const QString& card, double amount, qint64 date) {
    NewCcCharge c;
    c.cardId = card;
    c.amount = amount;
    c.chargeDate = date;
    c.merchant = QStringLiteral("Store");
    c.status = QStringLiteral("billed");
    creditCardsDao(db).insertCharge(c);
  }
  QString addInvestment(const QString& name) {
    InvestmentAccountInput in;
    in.name = name;
    return investmentsDao(db).insertAccount(in);
  }
  // Money put into an investment is an expense that names the investment account, and money taken
  // out is a received row that does. The hub's total has to draw on both tables.
  void addContribution(const QString& inv, double amount, qint64 date) {
    auto e = ExpensesCompanion::insert(dao::newId(), "Broker", amount, date, clock.now());
    e.investmentAccountId = inv;
    db.insert(e);
  }
  void addWithdrawal(const QString& inv, double amount, qint64 date) {
    auto r = MoneyReceivedCompanion::insert(dao::newId(), "Withdrawal", amount, date, clock.now());
    r.investmentAccountId = inv;
    db.insert(r);
  }
};

// Streams that deliver empty lists must still count as delivered, or a new user's page would never
// finish loading.
TEST_F(AccountsHubTest, NoBankAccountsStillLoadsWithEmptyTotals) {
  AccountsHubProvider hub(db);
  test::pumpEvents();
  EXPECT_TRUE(hub.loaded());
  EXPECT_TRUE(hub.banks().empty());
  EXPECT_EQ(hub.cashInBank(), 0.0);
  EXPECT_TRUE(hub.recentBanks().empty());
  EXPECT_EQ(hub.owedOnCards(), 0.0);
  EXPECT_EQ(hub.loansOwed(), 0.0);
}

// An investment counts from its latest check-in; before a first one, with
// what was put in.
TEST_F(AccountsHubTest, InvestmentCountsFromItsLatestSnapshotOrWhatWasPutIn) {
  addInvestment("Empty");
  AccountsHubProvider hub(db);
  test::pumpEvents();
  ASSERT_EQ(hub.investments().size(), 1u);
  EXPECT_EQ(hub.investmentsTotal(), 0.0);

  const QString bare = addInvestment("Bare");
  addContribution(bare, 5000, atMs(2025, 1, 5));
  test::pumpEvents();
  ASSERT_EQ(hub.investments().size(), 2u);
  EXPECT_EQ(hub.investmentsTotal(), 5000.0);

  // From the snapshot on: 1000 + 200 - 50 = 1150. The 999 of January is older than the snapshot
  // and is not added again. The 5000 of the account without a snapshot stays in the total beside
  // it.
  const QString inv = addInvestment("Broker");
  investmentsDao(db).insertSnapshot(inv, 1000, atMs(2025, 2, 1));
  addContribution(inv, 200, atMs(2025, 2, 10));
  addWithdrawal(inv, 50, atMs(2025, 2, 20));
  addContribution(inv, 999, atMs(2025, 1, 10));  // before the snapshot: already in it
  test::pumpEvents();
  ASSERT_EQ(hub.investments().size(), 3u);
  EXPECT_DOUBLE_EQ(hub.investmentsTotal(), 5000.0 + 1150.0);
}

TEST_F(AccountsHubTest, TotalsCoverGoalAndExcludedAccountsAndEveryLoan) {
  // A goal account that is also kept out of the tab still holds cash, so its 300 joins the 100 of
  // the ordinary account.
  NewBankAccount goal;
  goal.name = QStringLiteral("Goal");
  goal.isGoalAccount = true;
  goal.includeInTab = false;
  const QString g = bankAccountsDao(db).insertAccount(goal);
  bankAccountsDao(db).insertSnapshot(g, 300, atMs(2025, 3, 1));
  const QString a = addAccount("Checking");
  bankAccountsDao(db).insertSnapshot(a, 100, atMs(2025, 3, 1));
  LoanInput l1;
  l1.name = QStringLiteral("Car");
  l1.principal = l1.currentBalance = 4000;
  loansDao(db).insertLoan(l1);
  // The copy keeps the principal of 4000 and lowers only the balance, so a total of 5000 shows
  // that balances are added; principals would give 8000.
  LoanInput l2 = l1;
  l2.name = QStringLiteral("Home");
  l2.currentBalance = 1000;
  loansDao(db).insertLoan(l2);
  AccountsHubProvider hub(db);
  test::pumpEvents();
  EXPECT_DOUBLE_EQ(hub.cashInBank(), 400.0);
  EXPECT_DOUBLE_EQ(hub.loansOwed(), 5000.0);
  // The account has no transactions, so its snapshot alone counts as activity.
  ASSERT_TRUE(hub.lastBankActivity(a).has_value());
  EXPECT_EQ(*hub.lastBankActivity(a), atMs(2025, 3, 1));
}

TEST_F(AccountsHubTest, RecentCardsPutChargedCardsNewestFirstThenTheOthersInOrder) {
  std::vector<QString> ids;
  for (const char* n : {"A", "B", "C", "D", "E"}) ids.push_back(addCard(QString::fromLatin1(n)));
  // D, B and E have charges and come by date, newest first. A and C have none and follow in list
  // order, but the list holds four, so A gets the last place and C is left out.
  addCharge(ids[1], 10, atMs(2025, 3, 1));
  addCharge(ids[3], 10, atMs(2025, 3, 5));
  addCharge(ids[4], 10, atMs(2025, 2, 1));
  AccountsHubProvider hub(db);
  test::pumpEvents();
  std::vector<QString> names;
  for (const CreditCardWithStats& c : hub.recentCards()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<QString>{"D", "B", "E", "A"}));
  EXPECT_DOUBLE_EQ(hub.owedOnCards(), 30.0);
}

TEST_F(AccountsHubTest, DisposeStopsNotifications) {
  AccountsHubProvider hub(db);
  test::pumpEvents();
  int notes = 0;
  QObject::connect(&hub, &AccountsHubProvider::changed, [&] { ++notes; });
  // This first write proves that the counter is connected; without it, a count of zero after
  // dispose() would prove nothing.
  addCard("X");
  test::pumpEvents();
  EXPECT_GT(notes, 0);
  hub.dispose();
  notes = 0;
  addCard("Y");
  test::pumpEvents();
  EXPECT_EQ(notes, 0);
}

TEST(SortByRecentActivity, TimesFirstNewestFirstAbsentAfterTiesByPosition) {
  const std::vector<QString> items{"a", "b", "c", "d", "e"};
  // b and d tie at 5 and keep their input order behind c with 9. a and e have no time at all and
  // come last, again in input order.
  const QHash<QString, qint64> act{{"b", 5}, {"c", 9}, {"d", 5}};
  const auto out = sortByRecentActivity(items, [](const QString& s) { return s; }, act);
  EXPECT_EQ(out, (std::vector<QString>{"c", "b", "d", "a", "e"}));
  EXPECT_EQ(sortByRecentActivity(std::vector<QString>{}, [](const QString& s) { return s; }, act),
            std::vector<QString>{});
}

// The bank lists' figures.
BankAccountWithSnapshot hubBank(const QString& id, std::optional<double> last, std::optional<double> anchor,
                                std::optional<qint64> lastDate = std::nullopt) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = id;
  a.lastBalance = last;
  a.anchorBalance = anchor;
  a.lastSnapshotDate = lastDate;
  return a;
}

TEST(BankListLogic, DisplayBalanceFallsFromEstimateToLatestToFirstToZero) {
  BankEstimates est;
  AccountEstimatedBalance e;
  e.account = hubBank("x", 1, 2);
  e.estimatedBalance = 7;
  est.insert("x", e);
  // Only x has an estimate, and it wins although the row holds balances too. The y rows then lose
  // one source at a time: the latest balance 1, the first balance 2, and finally 0.
  EXPECT_EQ(bankDisplayBalance(hubBank("x", 1, 2), est), 7);
  EXPECT_EQ(bankDisplayBalance(hubBank("y", 1, 2), est), 1);
  EXPECT_EQ(bankDisplayBalance(hubBank("y", std::nullopt, 2), est), 2);
  EXPECT_EQ(bankDisplayBalance(hubBank("y", std::nullopt, std::nullopt), est), 0);
}

TEST(BankListLogic, SummaryCountsAndHidesTheTotalWhileAnythingIsMasked) {
  const std::vector<BankAccountWithSnapshot> two{hubBank("a", 100.0, 100.0), hubBank("b", 250.5, 250.5)};
  EXPECT_EQ(bankPanelSummary({}, {}, {}), "0 accounts");
  EXPECT_EQ(bankPanelSummary({two[0]}, {}, {}), "1 account · $100.00 total");
  EXPECT_EQ(bankPanelSummary(two, {}, {}), "2 accounts · $350.50 total");
  // One masked account hides the whole total, since the total less the balances still shown would
  // give the masked one away. The count stays.
  EXPECT_EQ(bankPanelSummary(two, {}, {"a"}), "2 accounts");
  EXPECT_EQ(bankPanelSummary({hubBank("z", std::nullopt, std::nullopt)}, {}, {}), "1 account · $0.00 total");
}

TEST(BankListLogic, SnapshotLabelAndVerified) {
  // Late evening tells local time from UTC: at 23:00 in New York it is already 15 March in UTC,
  // yet the label must say 3/14.
  const qint64 d = atMs(2025, 3, 14, 23);
  AccountEstimatedBalance drift;
  drift.hasMismatch = true;
  AccountEstimatedBalance calm;
  EXPECT_EQ(bankSnapshotLabel(hubBank("a", std::nullopt, std::nullopt), nullptr), "No snapshot");
  EXPECT_EQ(bankSnapshotLabel(hubBank("a", 1.0, 1.0, d), &drift), "Unverified · 3/14");
  EXPECT_EQ(bankSnapshotLabel(hubBank("a", 1.0, 1.0, d), &calm), "Snapshot 3/14");
  // A missing estimate is no sign of drift, so an account with a snapshot passes as verified.
  // Without a snapshot there is nothing to verify against, and the answer is false.
  EXPECT_TRUE(bankVerified(hubBank("a", 1.0, 1.0, d), nullptr));
  EXPECT_FALSE(bankVerified(hubBank("a", 1.0, 1.0, d), &drift));
  EXPECT_FALSE(bankVerified(hubBank("a", std::nullopt, std::nullopt), nullptr));
}

TEST(BankListLogic, TableDetailLine) {
  BankAccountWithSnapshot a = hubBank("a", std::nullopt, std::nullopt);
  EXPECT_EQ(bankTableDetail(a), "****");
  a.lastFour = QStringLiteral("1234");
  a.institution = QStringLiteral("Local");
  EXPECT_EQ(bankTableDetail(a), "****1234 · Local");
  // When both names are set, institutionName wins over institution.
  a.institutionName = QStringLiteral("Linked");
  EXPECT_EQ(bankTableDetail(a), "****1234 · Linked");
}

TEST(BankListLogic, TileColumnsAndWidths) {
  struct Case {
    double w;
    int cols;
    double width;
  };
  // The widths follow from taking 32 off the page and 14 for each gap between columns: 700 gives
  // (700 - 32 - 14) / 2 = 327, and 1232 gives (1232 - 32 - 42) / 4 = 289.5. At 1600 there are
  // still four columns, so the tiles widen instead.
  for (const Case& c : {Case{200, 1, 168}, Case{700, 2, 327}, Case{1000, 3, 313.3333333}, Case{1232, 4, 289.5},
                        Case{1600, 4, 381.5}}) {
    EXPECT_EQ(tileColumns(c.w), c.cols) << c.w;
    EXPECT_NEAR(tileWidth(c.w), c.width, 1e-6) << c.w;
  }
}

}  // namespace
}  // namespace cw
