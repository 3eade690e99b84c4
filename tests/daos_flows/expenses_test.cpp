/*
 * Exercises the expense DAO against a real database: inserting, updating, posting and archiving
 * expenses, finding duplicates, learning merchant categories and reading joined rows. The tests
 * write through the DAO, or straight into the tables where a state is easier to plant, and then
 * read the raw rows back to see what changed beside the expense itself: its splits, the linked
 * loan payment and the learned merchant. Two tests add a trigger that refuses split rows, to prove
 * that a write failing halfway leaves the earlier state intact.
 */
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class ExpensesTest : public DaoTest {
 protected:
  ExpensesDao& dao = expensesDao(db);
  // Reads hidden rows too, which the archive test relies on. The id must exist, since the result
  // is dereferenced unchecked.
  Expense row(const QString& id) { return *db.selectOne<Expense>("WHERE id = ?", {id}); }
  // The key must already be in normalized form, as it is compared with the stored text as is.
  std::optional<MerchantCategoryMapData> mapping(const QString& key) {
    return db.selectOne<MerchantCategoryMapData>("WHERE merchant_normalized = ? AND is_hidden = 0", {key});
  }
  qint64 visibleSplits(const QString& id) {
    return scalar("SELECT COUNT(*) FROM expense_splits WHERE expense_id = ? AND is_hidden = 0", {id});
  }
};

// The learned category comes from the first split part, groceries, and not from the shopping
// passed for the whole expense, which is itself stored under the category split.
TEST_F(ExpensesTest, SplitInsertStoresPartsAndLearnsTheFirstPartsCategory) {
  NewExpenseOptions o;
  o.isSplit = true;
  o.splits = {{30, QStringLiteral("groceries")}, {20, QStringLiteral("dining")}};
  // Blank notes are trimmed to an empty string, which stays distinct from the null stored when no
  // notes are given at all.
  o.notes = QStringLiteral("   ");
  const QString id = dao.insertExpense(50, {}, QStringLiteral("shopping"), localMs(2024, 5, 2), "  Joe's Market ", o);
  const Expense e = row(id);
  EXPECT_EQ(e.categoryId, QString("split"));
  EXPECT_EQ(e.isSplit, 1);
  EXPECT_EQ(e.merchant, "Joe's Market");
  EXPECT_EQ(e.notes, QString(""));
  EXPECT_EQ(e.createdTs, clock.now());
  EXPECT_EQ(visibleSplits(id), 2);
  EXPECT_EQ(mapping("joes market")->categoryId, "groceries");

  // An empty split list is allowed and learns the given category; a split
  // whose first part has no category learns nothing.
  o.splits.clear();
  o.notes.reset();
  const QString empty = dao.insertExpense(5, {}, QStringLiteral("fuel"), 1, "Gas Co", o);
  EXPECT_EQ(visibleSplits(empty), 0);
  EXPECT_FALSE(row(empty).notes);
  EXPECT_EQ(mapping("gas co")->categoryId, "fuel");
  // The first part decides alone: the second part's category x is not taken in its place, nor is
  // fuel.
  o.splits = {{5, std::nullopt}, {1, QStringLiteral("x")}};
  dao.insertExpense(6, {}, QStringLiteral("fuel"), 1, "Kiosk", o);
  EXPECT_FALSE(mapping("kiosk"));
}

TEST_F(ExpensesTest, FailedInsertLeavesNothing) {
  // The trigger lets the first part (30) in and aborts on the second (-1), so the failure comes
  // when the expense and one split are already written. Empty tables afterwards mean the whole
  // insert ran as one transaction.
  db.customStatement("CREATE TRIGGER refuse BEFORE INSERT ON expense_splits WHEN NEW.amount < 0 "
                     "BEGIN SELECT RAISE(ABORT, 'no'); END");
  NewExpenseOptions o;
  o.isSplit = true;
  o.splits = {{30, QStringLiteral("groceries")}, {-1, QStringLiteral("dining")}};
  EXPECT_ANY_THROW(dao.insertExpense(29, {}, {}, 1, "Shop", o));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expense_splits"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM merchant_category_map"), 0);
}

TEST_F(ExpensesTest, UpdateKeepsLoanAndTransferCategories) {
  // Loan-linked: "loan-payments", never split, old splits hidden, loan re-synced.
  LoanInput loan;
  loan.name = "Car";
  loan.principal = 1000;
  loan.currentBalance = 1000;
  const QString loanId = loansDao(db).insertLoan(loan);
  LoanPaymentInput pay;
  pay.amount = 100;
  pay.paymentDate = localMs(2024, 3, 1);
  pay.expenseId = QStringLiteral("loan-exp");
  loansDao(db).logPayment(loanId, pay);
  // A visible split is planted by hand so that the update has something to hide.
  db.insert(ExpenseSplitsCompanion::insert("s1", "loan-exp", 100, 1));
  ExpenseUpdate u;
  u.amount = 150;
  u.date = localMs(2024, 3, 2);
  u.merchant = "Car";
  u.categoryId = QStringLiteral("dining");
  u.isSplit = true;
  u.splits = {{150, QStringLiteral("dining")}};
  dao.updateExpense("loan-exp", u);
  EXPECT_EQ(row("loan-exp").categoryId, QString("loan-payments"));
  EXPECT_EQ(row("loan-exp").isSplit, 0);
  EXPECT_EQ(visibleSplits("loan-exp"), 0);
  // The payment was logged as 100; changing the expense to 150 has to carry over to it, or the
  // loan would be worked out from a stale amount.
  EXPECT_EQ(real("SELECT amount FROM loan_payments WHERE expense_id = 'loan-exp'"), 150.0);

  // Outgoing transfer side keeps its transfer category, yet learns the given one.
  addExpense("t-exp", 10, 1);
  db.customStatement("UPDATE expenses SET transfer_id = 't', category_id = 'savings-transfers' WHERE id = 't-exp'");
  // The same update is used again with its split list still filled, so isSplit alone has to decide
  // whether the parts count.
  u.isSplit = false;
  u.merchant = "Move Money";
  dao.updateExpense("t-exp", u);
  EXPECT_EQ(row("t-exp").categoryId, QString("savings-transfers"));
  EXPECT_EQ(mapping("move money")->categoryId, "dining");

  // The same without a transfer id takes the given category.
  db.customStatement("UPDATE expenses SET transfer_id = NULL WHERE id = 't-exp'");
  dao.updateExpense("t-exp", u);
  EXPECT_EQ(row("t-exp").categoryId, QString("dining"));
}

TEST_F(ExpensesTest, FailedUpdateKeepsOldSplits) {
  NewExpenseOptions o;
  o.isSplit = true;
  o.splits = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}};
  const QString id = dao.insertExpense(3, {}, {}, 1, "Shop", o);
  // Created after the first insert, because it refuses every new split. The update has to replace
  // the parts, so it fails after it may already have hidden the old ones and changed the amount;
  // both must come back.
  db.customStatement("CREATE TRIGGER refuse BEFORE INSERT ON expense_splits BEGIN SELECT RAISE(ABORT, 'no'); END");
  ExpenseUpdate u;
  u.amount = 4;
  u.merchant = "Shop";
  u.isSplit = true;
  u.splits = {{4, QStringLiteral("c")}};
  EXPECT_ANY_THROW(dao.updateExpense(id, u));
  EXPECT_EQ(visibleSplits(id), 2);
  EXPECT_EQ(row(id).amount, 3.0);
}

TEST_F(ExpensesTest, ArchiveHidesSplitsAndLoanSidePostAlwaysResyncs) {
  LoanInput loan;
  loan.name = "Car";
  loan.principal = 1000;
  loan.currentBalance = 1000;
  const QString loanId = loansDao(db).insertLoan(loan);
  LoanPaymentInput pay;
  pay.amount = 100;
  pay.paymentDate = localMs(2024, 3, 1);
  pay.expenseId = QStringLiteral("e");
  pay.pending = true;
  loansDao(db).logPayment(loanId, pay);
  // Posting brings the final bank figures: the pending payment of 100 on 1 March becomes 120 on 4
  // March, on the expense's loan side as well.
  dao.postBankExpense("e", 120, QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 4)));
  EXPECT_FALSE(row("e").bankStatus);
  EXPECT_EQ(real("SELECT amount FROM loan_payments WHERE expense_id = 'e'"), 120.0);
  EXPECT_EQ(scalar("SELECT payment_date FROM loan_payments WHERE expense_id = 'e'"), localMs(2024, 3, 4));
  db.insert(ExpenseSplitsCompanion::insert("s1", "e", 120, 1));
  // One call has to hide three things: the expense, its split and the loan payment tied to it. A
  // payment left visible would still count against the loan.
  dao.archiveExpense("e");
  EXPECT_EQ(row("e").isHidden, 1);
  EXPECT_EQ(visibleSplits("e"), 0);
  EXPECT_EQ(scalar("SELECT is_hidden FROM loan_payments WHERE expense_id = 'e'"), 1);
}

TEST_F(ExpensesTest, DuplicateWindowIsTheLocalDayAndAThousandth) {
  // DST starts on 2024-03-10 in New York: the day has 23 hours.
  const qint64 noon = localMs(2024, 3, 10, 12);
  // The bounds must come from the calendar. Noon lies 11 hours after this midnight, so going back
  // 12 hours would take in the row before it, and going on 24 hours from midnight would take in
  // the row after the day.
  const qint64 dayStart = localMs(2024, 3, 10);
  const qint64 dayEnd = localMs(2024, 3, 11) - 1;
  addExpense("start", 10, dayStart);
  // Off by 0.0005, within the thousandth allowed; the row at 10.002 is off by twice the limit.
  addExpense("end", 10.0005, dayEnd);
  addExpense("before", 10, dayStart - 1);
  addExpense("after", 10, dayEnd + 1);
  addExpense("far", 10.002, noon);
  addExpense("other", 10, noon);
  db.customStatement("UPDATE expenses SET merchant = 'Home Depot' WHERE id = 'other'");
  // Sorted by id, since the order of the duplicates is not what is tested.
  auto ids = [](const std::vector<Expense>& rows) {
    QStringList out;
    for (const auto& e : rows) out << e.id;
    out.sort();
    return out;
  };
  EXPECT_EQ(ids(dao.findPotentialDuplicates(noon, "shop!", 10)), QStringList({"end", "start"}));
  // The last argument leaves out one expense, so that a row being edited is not reported as its
  // own duplicate.
  EXPECT_EQ(ids(dao.findPotentialDuplicates(noon, "Shop", 10, QStringLiteral("start"))), QStringList({"end"}));
}

TEST_F(ExpensesTest, NormalizeAndFuzzyMatchVectors) {
  EXPECT_EQ(ExpensesDao::normalize("  STARBUCKS   Coffee!!  "), "starbucks coffee");
  // Letters outside ASCII are dropped, not turned into their plain form, so the accented e
  // vanishes; runs of blanks shrink to one.
  EXPECT_EQ(ExpensesDao::normalize(QString::fromUtf8("Joe's  Café #12")), "joes caf 12");
  EXPECT_EQ(ExpensesDao::normalize("!!!"), "");
  EXPECT_EQ(ExpensesDao::levenshtein("", "abc"), 3);
  EXPECT_EQ(ExpensesDao::levenshtein("kitten", "sitting"), 3);
  struct Case {
    const char* a;
    const char* b;
    bool match;
  };
  // A name contained in the other matches whichever comes first. Otherwise the distance is weighed
  // against the length: both misspelt pairs are two edits apart, which passes at 19 characters and
  // fails at 7. The empty string matches anything, so callers have to keep empty keys out
  // themselves.
  for (const Case& c : {Case{"starbucks", "starbucks coffee", true}, Case{"starbucks coffee", "starbucks", true},
                        Case{"walmart supercenter", "walmart supercentre", true}, Case{"walmart", "walmrat", false},
                        Case{"", "anything", true}})
    EXPECT_EQ(ExpensesDao::isFuzzyMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

TEST_F(ExpensesTest, LookupPrefersConfirmedAndIgnoresEmptyKeys) {
  auto add = [&](const QString& id, const QString& key, int confirmed) {
    auto m = MerchantCategoryMapCompanion::insert(id, key, "cat-" + id, 1, 1, 1);
    m.userConfirmed = qint64(confirmed);
    db.insert(m);
  };
  // Confirmed and with an empty key, this row would fuzzily match any merchant if the lookup did
  // not skip it.
  add("empty", "", 1);
  add("a", "starbucks", 0);
  add("b", "starbucks coffee", 1);
  add("c", "starbucks reserve", 1);
  // Row a has exactly this key but is unconfirmed, so a confirmed fuzzy match beats it.
  EXPECT_EQ(dao.lookupMerchantCategory("Starbucks")->id, "b");
  // A punctuation-only merchant matches nothing and is never learned.
  EXPECT_FALSE(dao.lookupMerchantCategory("!!"));
  dao.upsertMerchantCategory("??", "x", {}, {});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM merchant_category_map"), 4);
  // Learning replaces category and link, raising the count.
  dao.upsertMerchantCategory("Starbucks", "coffee", QStringLiteral("loan1"), QStringLiteral("loan"));
  // Learning goes by the exact key: it updates a in place, although the lookup above chose b for
  // the same merchant.
  const auto m = *db.selectOne<MerchantCategoryMapData>("WHERE id = 'a'");
  EXPECT_EQ(m.categoryId, "coffee");
  EXPECT_EQ(m.userConfirmed, 1);
  EXPECT_EQ(m.useCount, 2);
  EXPECT_EQ(m.linkedEntityType, QString("loan"));
}

TEST_F(ExpensesTest, JoinedReadsCarryNamesAndGoalFlags) {
  auto goal = BankAccountsCompanion::insert("goal", "Goal", 1);
  goal.isGoalAccount = qint64(1);
  db.insert(goal);
  db.insert(BankAccountsCompanion::insert("chk", "Checking", 1));
  db.customStatement("UPDATE categories SET is_hidden = 1 WHERE id = 'savings-transfers'");
  addExpense("e", 10, localMs(2024, 5, 3), QStringLiteral("chk"));
  db.customStatement("UPDATE expenses SET category_id = 'savings-transfers', transfer_id = 't' WHERE id = 'e'");
  // The transfer leads from chk to goal and names e as its outgoing side. That link lets the
  // expense tell that its money went to a goal account while its own account is none.
  db.insert(BankTransfersCompanion::insert("t", "chk", "goal", "e", "mr", 1, 10, 1));
  const auto got = dao.getExpenseById("e");
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->categoryName);  // a hidden category still names the row
  EXPECT_EQ(got->accountName, QString("Checking"));
  EXPECT_FALSE(got->accountIsGoalAccount);
  EXPECT_TRUE(got->transferToGoalAccount);
  db.customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'chk'");
  // Unlike a hidden category, a hidden account no longer lends its name to the row.
  EXPECT_FALSE(dao.getExpenseById("e")->accountName);
  EXPECT_FALSE(dao.getExpenseById("missing"));
}

TEST_F(ExpensesTest, RecentForAccountKeepsThreeNewest) {
  for (int i = 0; i < 5; ++i) {
    // Moves the clock so that the rows differ in creation time, which breaks ties between equal
    // dates.
    clock.advance(10);
    addExpense(QString("e%1").arg(i), 1, i < 2 ? 100 : 50, QStringLiteral("a"));
  }
  Deliveries<std::vector<ExpenseWithCategory>> got;
  auto sub = dao.watchRecentExpensesForAccount("a", got.sink());
  pumpEvents();
  ASSERT_EQ(got.values.size(), 1u);
  QStringList ids;
  for (const auto& e : got.values[0]) ids << e.expense.id;
  // e0 and e1 carry the later date (100) and lead, the newer created first; of the three rows
  // dated 50 the last created, e4, takes the remaining place.
  EXPECT_EQ(ids, QStringList({"e1", "e0", "e4"}));
}

}  // namespace
