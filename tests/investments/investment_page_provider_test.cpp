/*
 * Runs InvestmentPageProvider against a test database and reads what it reports. A test writes
 * rows and calls pumpEvents, which delivers the stream results into the provider's lists; ledger,
 * flows, years and totals are derived from those lists. Actions such as removing an entry write to
 * the database, so their effect shows in the lists after the next pumpEvents.
 */
#include <gtest/gtest.h>

#include "core/app_session.h"
#include "base/errors.h"
#include "features/investments/investment_page_provider.h"
#include "investment_rows.h"

namespace cw::test {
namespace {

class InvestmentPage : public DaoTest {
 protected:
  void addAccount(const QString& id, const QString& type = QStringLiteral("401k")) {
    auto a = InvestmentAccountsCompanion::insert(id, "Acme 401k", clock.now());
    a.accountType = type;
    db.insert(a);
  }
  void addCheckin(const QString& id, double balance, qint64 date, const QString& account = "inv") {
    db.insert(InvestmentSnapshotsCompanion::insert(id, account, balance, date, clock.now()));
  }
  // Contributions here always go to "inv". Without notes they are no payroll parts, and without a
  // bank status they count as posted.
  void addContribution(const QString& id, double amount, qint64 date, std::optional<QString> bank = {},
                       std::optional<QString> notes = {}) {
    auto e = ExpensesCompanion::insert(id, "Acme 401k", amount, date, clock.now());
    e.investmentAccountId = QString("inv");
    e.bankAccountId = std::move(bank);
    e.notes = std::move(notes);
    db.insert(e);
  }
  void addWithdrawal(const QString& id, double amount, qint64 date) {
    auto r = MoneyReceivedCompanion::insert(id, "Investment Withdrawal", amount, date, clock.now());
    r.investmentAccountId = QString("inv");
    r.sourceType = QString("investment_withdrawal");
    db.insert(r);
  }
  void addBank(const QString& id, bool hidden = false) {
    auto b = BankAccountsCompanion::insert(id, "Bank " + id, clock.now());
    b.isHidden = qint64(hidden ? 1 : 0);
    db.insert(b);
  }
  // The usual account: three check-ins over two years, money in and out.
  void seedAccount() {
    // In total 290 goes in and 110 comes out, with rows in 2023 and 2024. c2 is the one movement
    // after the latest check-in, which the current value tested below depends on.
    addAccount("inv");
    addCheckin("s23", 900, localMs(2023, 11, 1, 12));
    addCheckin("s1", 1000, localMs(2024, 1, 1, 12));
    addCheckin("s2", 1250, localMs(2024, 4, 1, 12));
    addContribution("c23", 50, localMs(2023, 12, 1, 12), QString("chk"));
    addContribution("c1", 200, localMs(2024, 3, 1, 12), QString("chk"));
    addContribution("c2", 40, localMs(2024, 5, 1, 12));
    addWithdrawal("w1", 100, localMs(2024, 2, 1, 12));
    addWithdrawal("w23", 10, localMs(2023, 11, 20, 12));
    db.insert(FourOhOneKContributionsCompanion::insert("k1", "inv", 300, localMs(2024, 2, 1), localMs(2024, 3, 1),
                                                       clock.now()));
    addBank("chk");
    addBank("old", true);
  }
};

TEST_F(InvestmentPage, ListsStayEmptyUntilDeliveredAndLoadedFollowsTheAccountsStream) {
  seedAccount();
  // Construction delivers nothing: results arrive once events are pumped, so the getters must cope
  // with empty lists until then.
  InvestmentPageProvider page(db, "inv");
  int changes = 0;
  QObject::connect(&page, &InvestmentPageProvider::changed, [&] { ++changes; });
  EXPECT_FALSE(page.loaded());
  EXPECT_FALSE(page.account());
  EXPECT_FALSE(page.totals());
  EXPECT_TRUE(page.snapshots().empty());
  EXPECT_TRUE(page.contributions().empty());
  EXPECT_TRUE(page.ledger().isEmpty());
  pumpEvents();
  EXPECT_EQ(changes, 6);  // one per stream
  ASSERT_TRUE(page.loaded());
  ASSERT_TRUE(page.account());
  EXPECT_EQ(page.account()->account.id, "inv");

  // Archived and unknown accounts: loaded, no account.
  addAccount("gone");
  investmentsDao(db).archiveAccount("gone");
  // Loaded with no account means that the answer has come and the account is not there, as opposed
  // to still waiting.
  for (const char* id : {"gone", "nobody"}) {
    InvestmentPageProvider other(db, id);
    pumpEvents();
    EXPECT_TRUE(other.loaded()) << id;
    EXPECT_FALSE(other.account()) << id;
    EXPECT_FALSE(other.totals()) << id;
  }
}

TEST_F(InvestmentPage, DerivedValuesComeFromTheHeldLists) {
  seedAccount();
  // The year-to-date sum depends on the clock, so now is placed in the year of the 401(k) row.
  clock.set(localMs(2024, 6, 15, 12));
  InvestmentPageProvider page(db, "inv");
  pumpEvents();

  std::vector<qint64> dates;
  for (const InvestmentSnapshot& s : page.snapshots()) dates.push_back(s.snapshotDate);
  EXPECT_EQ(dates, (std::vector<qint64>{localMs(2024, 4, 1, 12), localMs(2024, 1, 1, 12), localMs(2023, 11, 1, 12)}));
  EXPECT_EQ(page.years(), (std::vector<int>{2023, 2024}));

  // Contributions (newest first) before withdrawals, within the year.
  EXPECT_EQ(page.flowsIn(2024), (std::vector<InvestmentFlow>{{40, localMs(2024, 5, 1, 12)},
                                                             {200, localMs(2024, 3, 1, 12)},
                                                             {-100, localMs(2024, 2, 1, 12)}}));
  EXPECT_EQ(page.flowsIn(std::nullopt).size(), 5u);
  EXPECT_EQ(page.flowsIn(std::nullopt), page.flows());
  EXPECT_TRUE(page.flowsIn(2019).empty());

  EXPECT_EQ(page.snapshotsIn(std::nullopt), page.snapshots());
  ASSERT_EQ(page.snapshotsIn(2023).size(), 1u);
  EXPECT_EQ(page.snapshotsIn(2023)[0].id, "s23");
  EXPECT_TRUE(page.snapshotsIn(2022).empty());

  // The year's first check-in is measured against the year before.
  const InvLedger y2024 = page.ledger(2024);
  EXPECT_EQ(idsOf(y2024.posted), QStringList({"c2", "s2", "c1", "w1", "s1"}));
  // c23 and w23 fall between s23 and s1. Neither is listed for 2024, yet both enter the gain: 100
  // more in balance, less 50 put in, plus 10 taken out, is 60.
  EXPECT_DOUBLE_EQ(*y2024.posted[4].gainSinceLast, 1000 - 900 - 50 + 10);
  EXPECT_EQ(page.ledger().posted.size(), 8u);

  const auto totals = page.totals();
  ASSERT_TRUE(totals);
  EXPECT_DOUBLE_EQ(*totals->firstSnapshotBalance, 900);
  // Only c2 came after the check-in of 1250, which gives 1290. The base takes every movement since
  // the first check-in: 900 + 290 - 110 = 1080.
  EXPECT_DOUBLE_EQ(*totals->currentValue, 1250 + 40);
  EXPECT_DOUBLE_EQ(totals->investedBase(), 900 + 290 - 110);

  // The employer's part is first. The 300 comes from the k1 row, since the contributions carry no
  // payroll notes.
  EXPECT_EQ(page.ytd401k(), std::make_pair(0.0, 300.0));
  // No events are pumped after the clock moves, so the sum has to be worked out at the call and
  // not held from before.
  clock.set(localMs(2025, 1, 1, 0, 30));
  EXPECT_EQ(page.ytd401k(), std::make_pair(0.0, 0.0));  // read with the clock's "now"

  ASSERT_TRUE(page.bank(QString("chk")));
  EXPECT_EQ(page.bank(QString("chk"))->name, "Bank chk");
  EXPECT_FALSE(page.bank(QString("old")));  // hidden
  EXPECT_FALSE(page.bank(std::nullopt));
  EXPECT_FALSE(page.bank(QString("nope")));
}

TEST_F(InvestmentPage, ArchivingTheAccountKeepsTheOtherLists) {
  seedAccount();
  InvestmentPageProvider page(db, "inv");
  pumpEvents();
  ASSERT_TRUE(page.account());
  // Archiving takes away the account, and the totals go with it because they need one; the rows
  // belonging to it stay in place.
  page.archiveAccount();
  pumpEvents();
  EXPECT_TRUE(page.loaded());
  EXPECT_FALSE(page.account());
  EXPECT_FALSE(page.totals());
  EXPECT_EQ(page.snapshots().size(), 3u);
  EXPECT_EQ(page.contributions().size(), 3u);
  EXPECT_EQ(page.withdrawals().size(), 2u);
  EXPECT_EQ(page.contributions401k().size(), 1u);
}

TEST_F(InvestmentPage, RemovedEntriesLeaveOnTheNextEmission) {
  seedAccount();
  InvestmentPageProvider page(db, "inv");
  pumpEvents();
  page.removeContribution("c1");
  EXPECT_EQ(page.contributions().size(), 3u);  // the action itself notifies nothing
  pumpEvents();
  EXPECT_EQ(page.contributions().size(), 2u);
  EXPECT_FALSE(page.ledger().find("c1"));
  EXPECT_EQ(page.flows().size(), 4u);

  page.removeCheckin("s23");
  page.removeWithdrawal("w23");
  pumpEvents();
  EXPECT_EQ(page.years(), (std::vector<int>{2023, 2024}));  // December's contribution is still there
  EXPECT_EQ(page.snapshots().size(), 2u);
  EXPECT_EQ(page.withdrawals().size(), 1u);
  EXPECT_FALSE(page.ledger().find("w23"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM investment_snapshots WHERE is_hidden = 1"), 1);  // hidden, not deleted
}

TEST_F(InvestmentPage, RemovingAWithdrawalHidesItsRepaymentOrNothing) {
  seedAccount();
  db.customStatement(
      "INSERT INTO loans_given (id, borrower_name, principal_lent, outstanding_balance, lent_date, created_at, "
      "last_modified) VALUES ('g1', 'Sam', 500, 400, 1, 1, 1)");
  // The loan of 500 has 400 open, which fits this payment of 100. moneyReceivedId links the
  // payment to w1, so removing the withdrawal has to undo the repayment as well.
  auto repayment = LoanGivenPaymentsCompanion::insert("lgp", "g1", 100, localMs(2024, 2, 1, 12), clock.now());
  repayment.moneyReceivedId = QString("w1");
  db.insert(repayment);
  InvestmentPageProvider page(db, "inv");
  pumpEvents();

  // The loan's side fails: the withdrawal stays as it was.
  db.customStatement("CREATE TRIGGER fail_loan BEFORE UPDATE ON loans_given BEGIN SELECT RAISE(ABORT, 'disk'); END");
  // The trigger aborts an update of loans_given, so the removal throws. Both hidden flags must
  // still be 0 afterwards: the steps succeed together or not at all.
  EXPECT_ANY_THROW(page.removeWithdrawal("w1"));
  pumpEvents();
  EXPECT_EQ(scalar("SELECT is_hidden FROM money_received WHERE id = 'w1'"), 0);
  EXPECT_EQ(scalar("SELECT is_hidden FROM loan_given_payments WHERE id = 'lgp'"), 0);
  EXPECT_EQ(page.withdrawals().size(), 2u);

  db.customStatement("DROP TRIGGER fail_loan");
  // Once the trigger is gone the same call goes through: both rows are hidden and the loan is back
  // at 400 + 100 = 500.
  page.removeWithdrawal("w1");
  pumpEvents();
  EXPECT_EQ(scalar("SELECT is_hidden FROM money_received WHERE id = 'w1'"), 1);
  EXPECT_EQ(scalar("SELECT is_hidden FROM loan_given_payments WHERE id = 'lgp'"), 1);
  EXPECT_DOUBLE_EQ(real("SELECT outstanding_balance FROM loans_given WHERE id = 'g1'"), 500);
  EXPECT_EQ(page.withdrawals().size(), 1u);
}

TEST_F(InvestmentPage, NothingArrivesAfterDispose) {
  seedAccount();
  InvestmentPageProvider page(db, "inv");
  pumpEvents();
  // Counting starts after the first delivery, so a single later signal would show.
  int changes = 0;
  QObject::connect(&page, &InvestmentPageProvider::changed, [&] { ++changes; });
  page.dispose();
  // The row is written to the database, but the page keeps the three contributions it held when
  // disposed, still readable.
  addContribution("late", 5, localMs(2024, 5, 20, 12));
  pumpEvents();
  EXPECT_TRUE(page.disposed());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(page.contributions().size(), 3u);
}

TEST(InvestmentPageSession, NeedsAnUnlockedSession) {
  // The constructor without a database depends on the session, so the locked state is checked
  // first; otherwise the expected StateError would prove nothing.
  ASSERT_FALSE(AppSession::isUnlocked());
  EXPECT_THROW(InvestmentPageProvider("inv"), StateError);
}

}  // namespace
}  // namespace cw::test
