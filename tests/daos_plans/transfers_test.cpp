/*
 * Checks the life of a transfer, which is stored as three rows: the transfer itself, an expense on
 * the account it leaves and a money-received row on the account it enters. Logging, syncing from
 * either side, editing, posting and deleting must keep the three in step, and most tests read all
 * of them back after a change. Pending is spelled differently in each row, so a helper gathers the
 * three values for comparison. The last tests cover the list of transfers joined to account names.
 */
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class TransfersTest : public PlansTest {
 protected:
  TransfersDao& dao() { return transfersDao(db); }
  void SetUp() override { addThreeAccounts(); }
  // The pending state of the three rows of a transfer.
  std::tuple<qint64, std::optional<QString>, QString> pendingState(const BankTransfer& t) {
    const auto e = db.selectOne<Expense>("WHERE id = ?", {t.expenseId});
    const auto r = db.selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
    const auto now = dao().getTransferById(t.id);
    return {now->isPending, e->bankStatus, r->status};
  }
};

}  // namespace

TEST_F(TransfersTest, LogWritesThreeCrossLinkedRowsPendingByDefault) {
  const qint64 date = localMs(2024, 5, 20);
  // Sets just the notes and leaves isPending at its default, which the last check shows to be
  // true.
  const QString id = dao().logTransfer(120.5, "A", "B", date, {.notes = QString("rent pot")});
  const auto t = dao().getTransferById(id);
  ASSERT_TRUE(t);
  const auto e = db.selectOne<Expense>("WHERE id = ?", {t->expenseId});
  const auto r = db.selectOne<MoneyReceivedData>("WHERE id = ?", {t->moneyReceivedId});
  ASSERT_TRUE(e && r);
  EXPECT_EQ(e->transferId, id);
  EXPECT_EQ(r->transferId, id);
  EXPECT_EQ(e->bankAccountId, "A");
  EXPECT_EQ(r->bankAccountId, "B");
  // Each side names the account at the other end: the expense on Checking speaks of Savings, and
  // the money received on Savings speaks of Checking.
  EXPECT_EQ(e->merchant, "Transfer to Savings");
  EXPECT_EQ(r->source, "Transfer from Checking");
  EXPECT_EQ(r->sourceType, "other");
  EXPECT_EQ(e->categoryId, "internal-transfer");
  EXPECT_EQ(r->categoryId, "internal-transfer");
  EXPECT_DOUBLE_EQ(e->amount, 120.5);
  EXPECT_EQ(r->receivedDate, date);
  EXPECT_EQ(pendingState(*t), std::make_tuple(qint64(1), std::optional<QString>("pending"), QString("pending")));
}

TEST_F(TransfersTest, GoalDestinationAndMissingAccountChooseCategoryAndNames) {
  // G is a goal account, which is what turns the category of both sides into "savings-transfers".
  const auto t1 = *dao().getTransferById(dao().logTransfer(10, "A", "G", localMs(2024, 5, 1)));
  EXPECT_EQ(db.selectOne<Expense>("WHERE id = ?", {t1.expenseId})->categoryId, "savings-transfers");
  EXPECT_EQ(db.selectOne<MoneyReceivedData>("WHERE id = ?", {t1.moneyReceivedId})->categoryId, "savings-transfers");

  // Neither account exists. The transfer is still logged, with "Unknown" in the text and the
  // ordinary category. It is also logged as not pending, so the three rows start out posted.
  const auto t2 = *dao().getTransferById(dao().logTransfer(10, "nope", "gone", localMs(2024, 5, 1), {.isPending = false}));
  const auto e2 = db.selectOne<Expense>("WHERE id = ?", {t2.expenseId});
  EXPECT_EQ(e2->merchant, "Transfer to Unknown");
  EXPECT_EQ(e2->categoryId, "internal-transfer");
  EXPECT_EQ(pendingState(t2), std::make_tuple(qint64(0), std::optional<QString>(), QString("posted")));
}

TEST_F(TransfersTest, SyncsKeepAllThreeRowsInStep) {
  const auto t = *dao().getTransferById(dao().logTransfer(10, "A", "B", localMs(2024, 5, 1)));
  const qint64 d2 = localMs(2024, 5, 3);
  // The transfer was logged as pending. Passing no status here posts it, so the expense's own
  // status has to be cleared along with the other two rows.
  dao().syncTransferFromExpense(t.expenseId, std::nullopt, "Moved to savings", QString("n"), d2, 12);
  const auto r = db.selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
  EXPECT_EQ(r->source, "Moved to savings");
  EXPECT_DOUBLE_EQ(r->amount, 12);
  EXPECT_EQ(r->receivedDate, d2);
  EXPECT_EQ(pendingState(t), std::make_tuple(qint64(0), std::optional<QString>(), QString("posted")));

  const qint64 d3 = localMs(2024, 5, 4);
  // The same in the other direction: the received side passes on its date, status and amount, and
  // "pending" reopens a transfer that was already posted.
  dao().syncTransferFromMoneyReceived(t.moneyReceivedId, d3, "pending", 13);
  const auto e = db.selectOne<Expense>("WHERE id = ?", {t.expenseId});
  EXPECT_DOUBLE_EQ(e->amount, 13);
  EXPECT_EQ(e->date, d3);
  EXPECT_EQ(dao().getTransferById(t.id)->transferDate, d3);
  EXPECT_EQ(std::get<0>(pendingState(t)), 1);
  EXPECT_EQ(std::get<1>(pendingState(t)), std::optional<QString>("pending"));

  // An expense outside any transfer changes nothing.
  addExpense("lone", 5, d3, QString("A"));
  // Counting statements shows that the call stops after looking for a transfer; comparing rows
  // alone would miss writes that change nothing.
  const int before = db.statementCount();
  dao().syncTransferFromExpense("lone", std::nullopt, "x", std::nullopt, d3, 6);
  EXPECT_EQ(db.statementCount(), before + 1);  // the lookup only
}

// An edit rewrites the transfer and both sides at once: generated texts and
// the category follow new accounts, a given name replaces both texts, a
// text of the user's own stays; a transfer that is gone is left alone.
TEST_F(TransfersTest, AnEditRewritesTheTransferAndBothSides) {
  const QString id = dao().logTransfer(10, "A", "B", localMs(2024, 5, 1));
  const auto t = *dao().getTransferById(id);
  // Positions matter below: 1 is the expense's text, 2 its category and 5 the text of the received
  // side.
  const auto sides = [&] {
    const auto e = *db.selectOne<Expense>("WHERE id = ?", {t.expenseId});
    const auto r = *db.selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
    return std::tuple{e.bankAccountId.value_or(QString()), e.merchant, e.categoryId.value_or(QString()), e.amount,
                      r.bankAccountId.value_or(QString()), r.source, r.amount};
  };
  // The new destination is the goal account and no name is given, so the generated text must
  // change to "Transfer to Goal" and the category must follow.
  TransferChange change{25, "A", "G", localMs(2024, 5, 2), false, std::nullopt};
  ASSERT_TRUE(dao().updateTransfer(id, change));
  EXPECT_EQ(sides(), std::make_tuple(QString("A"), QString("Transfer to Goal"), QString("savings-transfers"), 25.0,
                                     QString("G"), QString("Transfer from Checking"), 25.0));
  const auto now = *dao().getTransferById(id);
  EXPECT_EQ(std::tuple(now.toAccountId, now.amount, now.transferDate), std::tuple(QString("G"), 25.0, localMs(2024, 5, 2)));
  EXPECT_EQ(pendingState(now), std::make_tuple(qint64(0), std::optional<QString>(), QString("posted")));

  change.name = QString("Rent pot");
  ASSERT_TRUE(dao().updateTransfer(id, change));
  EXPECT_EQ(std::get<1>(sides()), "Rent pot");
  EXPECT_EQ(std::get<5>(sides()), "Rent pot");
  // Without a name the edit would normally regenerate the text, but "Rent pot" doesn't look like a
  // generated one and has to survive the change of account.
  change.name.reset();
  change.toAccountId = "B";
  change.isPending = true;
  ASSERT_TRUE(dao().updateTransfer(id, change));
  EXPECT_EQ(std::get<1>(sides()), "Rent pot") << "the user's own text stays";
  // The category is not protected like the text: B is no goal account, so it goes back to the
  // ordinary one.
  EXPECT_EQ(std::get<2>(sides()), "internal-transfer");
  EXPECT_EQ(pendingState(*dao().getTransferById(id)),
            std::make_tuple(qint64(1), std::optional<QString>("pending"), QString("pending")));

  dao().softDeleteTransfer(id);
  // The edit reports false rather than throwing, and the joined read gives no row either, although
  // the rows are hidden and not removed.
  EXPECT_FALSE(dao().updateTransfer(id, change));
  EXPECT_FALSE(dao().transferWithAccounts(id));
}

TEST_F(TransfersTest, PostWithoutAmountMovesDatesOnlyAndNeedsASide) {
  const auto t = *dao().getTransferById(dao().logTransfer(10, "A", "B", localMs(2024, 5, 1)));
  const qint64 posted = localMs(2024, 5, 2);
  // One side's id is enough to find the transfer and its other side. With no amount given, both
  // dates move to the posting day and the amount of 10 stays.
  dao().postTransfer(std::nullopt, posted, {.moneyReceivedId = t.moneyReceivedId});
  EXPECT_EQ(pendingState(t), std::make_tuple(qint64(0), std::optional<QString>(), QString("posted")));
  EXPECT_DOUBLE_EQ(db.selectOne<Expense>("WHERE id = ?", {t.expenseId})->amount, 10);
  EXPECT_EQ(db.selectOne<Expense>("WHERE id = ?", {t.expenseId})->date, posted);
  EXPECT_EQ(db.selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId})->receivedDate, posted);
  // With neither an expense nor a received id there is no transfer to find, so the call throws
  // instead of returning quietly.
  EXPECT_THROW(dao().postTransfer(1.0, posted, {}), ArgumentError);
}

TEST_F(TransfersTest, DeleteHidesThreeRowsAndListShowsPlaceholders) {
  const QString id = dao().logTransfer(10, "A", "B", localMs(2024, 5, 1));
  const auto t = *dao().getTransferById(id);
  addTransferRow("ph", localMs(2024, 5, 9), QString("S"), "");
  Deliveries<std::vector<TransferWithAccounts>> seen;
  auto sub = dao().watchAllTransfersWithAccounts(seen.sink());
  pumpEvents();
  // The placeholder counts here, unlike in the reads of schedule links, which leave it out.
  ASSERT_EQ(seen.values.back().size(), 2u);
  EXPECT_EQ(seen.values.back()[0].transfer.id, "ph");  // newest first
  EXPECT_EQ(seen.values.back()[1].fromAccountName, "Checking");

  dao().softDeleteTransfer(id);
  EXPECT_TRUE(hidden("expenses", t.expenseId));
  EXPECT_TRUE(hidden("money_received", t.moneyReceivedId));
  EXPECT_TRUE(hidden("bank_transfers", id));
  pumpEvents();
  // The watch delivers again after the delete, and the placeholder is the row that remains.
  ASSERT_EQ(seen.values.back().size(), 1u);
  dao().softDeleteTransfer("ph");  // a placeholder hides only its own row
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
}

// The list equals the joined read sorted newest first: equal dates keep the
// order they were written in, an account that is gone reads "Unknown", a
// goal destination is marked and hidden transfers are left out.
TEST_F(TransfersTest, TheListIsTheTransfersJoinedToTheirAccountsNewestFirst) {
  // The dates differ by one millisecond around day, and three transfers share day itself. By index
  // in written, the expected order is 1, 0, 2, 3, 4, with 5 deleted.
  const qint64 day = localMs(2024, 5, 10);
  // A braced list is evaluated from left to right, so the transfers are written in the order
  // shown, which the checks on equal dates rely on.
  const QStringList written{dao().logTransfer(10, "A", "B", day), dao().logTransfer(20, "B", "G", day + 1),
                            dao().logTransfer(30, "A", "G", day), dao().logTransfer(40, "G", "gone", day),
                            dao().logTransfer(50, "gone", "A", day - 1), dao().logTransfer(60, "B", "A", day + 1)};
  dao().softDeleteTransfer(written[5]);
  // The reference answer. The LEFT JOINs keep transfers whose account is missing, and COALESCE
  // turns the missing name into "Unknown" and the missing goal mark into 0.
  const QueryRows want = db.customSelect(
      "SELECT bt.id, COALESCE(f.name, 'Unknown') AS from_name, COALESCE(t.name, 'Unknown') AS to_name, "
      "COALESCE(t.is_goal_account, 0) = 1 AS to_goal FROM bank_transfers bt "
      "LEFT JOIN bank_accounts f ON f.id = bt.from_account_id LEFT JOIN bank_accounts t ON t.id = bt.to_account_id "
      "WHERE bt.is_hidden = 0 ORDER BY bt.transfer_date DESC");
  const std::vector<TransferWithAccounts> got = dao().allTransfersWithAccounts();
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].transfer.id, want[i].text("id")) << i;
    EXPECT_EQ(got[i].fromAccountName, want[i].text("from_name")) << i;
    EXPECT_EQ(got[i].toAccountName, want[i].text("to_name")) << i;
    EXPECT_EQ(got[i].toIsGoalAccount, want[i].integer("to_goal") == 1) << i;
  }
  // Written at the same moment: in the order written.
  EXPECT_EQ(got[1].transfer.id, written[0]);
  EXPECT_EQ(got[2].transfer.id, written[2]);
  EXPECT_EQ(got[3].transfer.id, written[3]);
  EXPECT_EQ(got[3].toAccountName, "Unknown");
}
