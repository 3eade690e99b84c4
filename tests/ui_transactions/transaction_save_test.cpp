// The dialog's save paths without the dialog: the bank path, the card path,
// the batch of model records and the fence unwrapping.
#include "transaction_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Answers at once, as scripted, and records what was asked.
struct Prompts : TransactionSavePrompts {
  // No test here sets it to false, so the save code sees a dialog that is still there throughout.
  bool open = true;
  bool skipDuplicate = false;
  // Stays empty unless a test sets it, and an empty pick answers the offer without naming a
  // subscription.
  std::optional<QString> pick;
  QStringList duplicates;
  std::vector<std::pair<size_t, bool>> offers;  // match count, card charge
  QStringList notices;
  bool isOpen() const override { return open; }
  // The answer is given before this call returns, so a save can run to its end inside saveBank and
  // the test can read the outcome on the next line without pumping events.
  void askDuplicate(const Expense& d, std::function<void(bool)> answer) override {
    duplicates << d.merchant;
    answer(skipDuplicate);
  }
  void chooseSubscription(const std::vector<SubscriptionRow>& matches, bool isCardCharge,
                          std::function<void(std::optional<QString>)> chosen) override {
    offers.emplace_back(matches.size(), isCardCharge);
    chosen(pick);
  }
  void notice(const QString& text) override { notices << text; }
};

// Wraps the two save functions so that a test fills in a form, calls saveBank or saveCc and then
// reads the outcome, the recorded prompts and the tables. The prompts live for the whole test, so
// their lists keep growing over several saves, while the outcome belongs to the latest save.
class TransactionSaveTest : public TransactionTest {
 protected:
  std::shared_ptr<Prompts> prompts = std::make_shared<Prompts>();
  // Empty until the done callback runs. Asserting it first tells a save that never finished from
  // one that finished without saving.
  std::optional<TransactionSaveOutcome> outcome;

  void saveBank(const BankFormData& d) {
    // Without the reset, the outcome of an earlier save in the same test could satisfy the
    // assertions meant for this one.
    outcome.reset();
    saveBankTransaction(dbPtr(), d, prompts, [this](TransactionSaveOutcome o) { outcome = o; });
  }
  void saveCc(const CcFormData& d) {
    outcome.reset();
    // The card path takes one more callback than the bank path, and each call to it raises the
    // checkpoints count. The bank path is given no such callback.
    saveCcChargeTransaction(dbPtr(), d, prompts, [this] { ++checkpoints; }, [this](TransactionSaveOutcome o) { outcome = o; });
  }
  BankFormData bank(const QString& merchant, double amount) {
    BankFormData d;
    d.merchant = merchant;
    d.amount = amount;
    // Tests place their seeded rows and subscription dates around this day, so moving it changes
    // which of them match.
    d.date = localMs(2024, 6, 15);
    return d;
  }
};

TEST_F(TransactionSaveTest, BankTransferIsPendingAndAsksNothing) {
  const QString from = addAccount("Checking"), to = addAccount("Savings");
  // Same merchant, amount and day as the transfer below. As a plain expense this would raise the
  // duplicate question, so the empty list of duplicates shows that a transfer does not ask it.
  expensesDao(db()).insertExpense(200, from, std::nullopt, localMs(2024, 6, 15), "Move");
  BankFormData d = bank("Move", 200);
  d.categoryId = "internal-transfer";
  d.bankAccountId = from;
  d.transferToAccountId = to;
  d.linkedEntityType = "bank_account";
  d.linkedEntityId = to;
  saveBank(d);
  ASSERT_TRUE(outcome && outcome->saved);
  EXPECT_TRUE(prompts->duplicates.isEmpty());
  EXPECT_EQ(transferCount(), 1);
  EXPECT_EQ(scalar("SELECT is_pending FROM bank_transfers"), 1);
  EXPECT_EQ(checkpoints, 0);
}

TEST_F(TransactionSaveTest, InternalTransferWithoutPaidFromIsAnExpense) {
  const QString to = addAccount("Savings");
  BankFormData d = bank("Move", 50);
  // The category and a destination are set but bankAccountId is not. With no source account there
  // is nothing to transfer from, so the row lands in expenses and bank_transfers stays empty.
  d.categoryId = "internal-transfer";
  d.transferToAccountId = to;
  saveBank(d);
  ASSERT_TRUE(outcome && outcome->saved);
  EXPECT_EQ(transferCount(), 0);
  EXPECT_EQ(expenseCount(), 1);
}

TEST_F(TransactionSaveTest, DuplicateQuestionSkipsOrSaves) {
  const QString acct = addAccount("Checking");
  // The seeded row has an account and the form below has none, yet the question is asked, so a
  // match does not depend on the account.
  expensesDao(db()).insertExpense(12.5, acct, std::nullopt, localMs(2024, 6, 15, 9), "Coffee Shop");
  prompts->skipDuplicate = true;
  saveBank(bank("Coffee Shop", 12.5));
  ASSERT_TRUE(outcome);
  // A skipped duplicate is a third result beside saved and failed: not saved, and no error either.
  // Code that treats every unsaved outcome as a failure would get this case wrong.
  EXPECT_FALSE(outcome->saved);
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(prompts->duplicates, QStringList{"Coffee Shop"});
  EXPECT_EQ(expenseCount(), 1);

  prompts->skipDuplicate = false;  // "No, save anyway" or a dismissal
  saveBank(bank("Coffee Shop", 12.5));
  ASSERT_TRUE(outcome && outcome->saved);
  EXPECT_EQ(expenseCount(), 2);
  // Neither the seeded expense nor the one saved through the form carries a bank status.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE bank_status IS NOT NULL"), 0);
}

TEST_F(TransactionSaveTest, SubscriptionOfferLinksWithTheRightNoun) {
  // Due on 17 June, two days after the form's date, which is near enough to be offered. Only this
  // one counts in the offer, so the match count below is 1 and not 2.
  const QString sub = addSubscription("Netflix", 15.99, localMs(2024, 6, 17));
  addSubscription("Far Away", 15.99, localMs(2024, 6, 19));  // 4 days: not offered
  prompts->pick = sub;
  saveBank(bank("Netflix", 15.99));
  ASSERT_TRUE(outcome && outcome->saved);
  ASSERT_EQ(prompts->offers.size(), 1u);
  EXPECT_EQ(prompts->offers[0], std::make_pair(size_t(1), false));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE subscription_id IS NOT NULL"), 1);

  const QString card = addCard("Visa");
  CcFormData c;
  c.cardId = card;
  c.merchant = "Netflix";
  c.amount = 15.99;
  c.date = localMs(2024, 6, 15);
  saveCc(c);
  ASSERT_TRUE(outcome && outcome->saved);
  // The second entry is the card save, because the offers of the bank save above are still in the
  // list.
  ASSERT_EQ(prompts->offers.size(), 2u);
  EXPECT_TRUE(prompts->offers[1].second);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE subscription_id IS NOT NULL"), 1);
}

// A failing follow-up after the insert must not leave the dialog open for a
// second press that saves the row again.
TEST_F(TransactionSaveTest, FailingSubscriptionLinkAfterInsertStillEndsSaved) {
  const QString sub = addSubscription("Gym", 40, localMs(2024, 6, 16));
  prompts->pick = sub;
  // The trigger fires only on an update of subscription_id, so the insert of the expense goes
  // through and just the link that follows it fails.
  db().customStatement(
      "CREATE TRIGGER fail_link BEFORE UPDATE OF subscription_id ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
      {}, {});
  saveBank(bank("Gym", 40));
  ASSERT_TRUE(outcome);
  // The row is already stored, so the outcome is saved, and the failure is told through a notice
  // and the error log instead.
  EXPECT_TRUE(outcome->saved);
  EXPECT_EQ(expenseCount(), 1);
  ASSERT_EQ(prompts->notices.size(), 1);
  EXPECT_TRUE(prompts->notices[0].startsWith("Expense saved, but linking the subscription failed: "));
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(TransactionSaveTest, FailingInsertReportsTheErrorAndWritesNothing) {
  failWritesTo("expenses");
  saveBank(bank("Shop", 9));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->saved);
  // Here the error is set, unlike after a skipped duplicate, and it carries the database's own
  // text.
  ASSERT_TRUE(outcome->error);
  EXPECT_TRUE(outcome->error->contains("disk I/O error"));
  EXPECT_EQ(expenseCount(), 0);
}

TEST_F(TransactionSaveTest, RefundIsAStatementCreditWhateverTheCategory) {
  const QString card = addCard("Visa");
  CcFormData c;
  c.cardId = card;
  c.merchant = "Store";
  c.amount = -50;
  c.date = localMs(2024, 6, 15);
  // The chosen category must lose: the amount below zero decides, and groceries is replaced.
  c.categoryId = "groceries";
  saveCc(c);
  ASSERT_TRUE(outcome && outcome->saved);
  const auto row = db().customSelect("SELECT amount, cashback_type, category_id, status FROM cc_charges", {}).front();
  EXPECT_EQ(row.at(0).toReal(), -50);
  // The two columns spell the value differently, with an underscore in cashback_type and a hyphen
  // in category_id. Queries on one spelling miss the other.
  EXPECT_EQ(row.at(1).toText(), "statement_credit");
  EXPECT_EQ(row.at(2).toText(), "statement-credit");
  EXPECT_EQ(row.at(3).toText(), "billed");
  EXPECT_EQ(checkpoints, 1);
  EXPECT_TRUE(prompts->offers.empty());  // a negative amount matches no subscription
}

TEST_F(TransactionSaveTest, TagsAreLinkedAsCardChargesAndAFailingLinkLeavesNoCharge) {
  const QString card = addCard("Visa");
  CcFormData c;
  c.cardId = card;
  c.merchant = "Store";
  c.amount = 20;
  c.date = localMs(2024, 6, 15);
  c.tagIds = {tagsDao(db()).createTag("A", "expense"), tagsDao(db()).createTag("B", "expense"),
              tagsDao(db()).createTag("C", "expense")};
  saveCc(c);
  ASSERT_TRUE(outcome && outcome->saved);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM transaction_tags WHERE transaction_type = 'cc_charge'"), 3);

  // Set only after the first save, so one charge with its three tags is already in place. The
  // second save then fails at its tags, and the count of 1 below shows that its charge was taken
  // back too.
  failWritesTo("transaction_tags");
  saveCc(c);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->saved);
  EXPECT_TRUE(outcome->error);
  EXPECT_EQ(chargeCount(), 1);  // the second charge went with its tags
}

TEST_F(TransactionSaveTest, SpendingAlertOnlyAboveASetLimit) {
  struct Case {
    std::optional<double> limit;
    double existing, amount;
    bool alert;
  } cases[] = {{100.0, 60, 50, true}, {100.0, 50, 50, false}, {std::nullopt, 5000, 5000, false}};
  for (const Case& k : cases) {
    // A new card for each case keeps the charges of one case out of the next one's total.
    const QString card = addCard("Card", k.limit);
    NewCcCharge pre;
    pre.cardId = card;
    pre.amount = k.existing;
    pre.merchant = "Before";
    pre.chargeDate = localMs(2024, 6, 1);
    creditCardsDao(db()).insertCharge(pre);
    // The notifier keeps what earlier cases showed, so only the growth from here on is compared.
    // Taking the count after the seeded charge also leaves that insert out of it.
    const size_t before = notifier.shown().size();
    CcFormData c;
    c.cardId = card;
    c.merchant = "Now";
    c.amount = k.amount;
    c.date = localMs(2024, 6, 15);
    insertCcCharge(db(), c);
    EXPECT_EQ(notifier.shown().size() - before, k.alert ? 1u : 0u) << k.existing << "+" << k.amount;
    if (k.alert) EXPECT_EQ(notifier.shown().back().title, "Spending Limit Reached");
  }
}

TEST_F(TransactionSaveTest, BatchSavesBankAbsoluteAndCardSigned) {
  const QString acct = addAccount("Checking");
  const QDateTime when(QDate(2024, 6, 10), QTime(15, 40));
  std::vector<ParsedRecord> records{{"Refund Shop", -20, when, 0.9}, {"Cafe", 35, when, 0.8}};
  EXPECT_EQ(batchSaveParsedRecords(db(), records, acct, std::nullopt, true), 2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE amount IN (20, 35) AND bank_account_id = ?", {acct}), 2);
  // Both records carry 15:40, and both are stored under one date, the local midnight of 10 June.
  EXPECT_EQ(scalar("SELECT COUNT(DISTINCT date) FROM expenses"), 1);
  EXPECT_EQ(scalar("SELECT MIN(date) FROM expenses"), localMs(2024, 6, 10));

  // On the card path with no card id nothing is saved and the result is 0, without an exception.
  EXPECT_EQ(batchSaveParsedRecords(db(), records, std::nullopt, std::nullopt, false), 0);
  EXPECT_EQ(chargeCount(), 0);
  const QString card = addCard("Visa");
  EXPECT_EQ(batchSaveParsedRecords(db(), records, std::nullopt, card, false), 2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE amount = -20"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 2);  // no duplicate check, no extra rows
}

TEST_F(TransactionSaveTest, BatchFailureTellsHowManyWereSaved) {
  const QString card = addCard("Visa");
  const QDateTime when(QDate(2024, 6, 10), QTime(12, 0));
  db().customStatement(
      "CREATE TRIGGER fail_third BEFORE INSERT ON cc_charges WHEN NEW.merchant = 'Bad' BEGIN SELECT RAISE(ABORT, "
      "'disk I/O error'); END",
      {}, {});
  // The bad record is third of four. A and B are stored before it, and D is never reached, so a
  // total of 2 shows that the batch stops at the first failure and keeps what it had already
  // written.
  std::vector<ParsedRecord> records{{"A", 1, when, 1}, {"B", 2, when, 1}, {"Bad", 3, when, 1}, {"D", 4, when, 1}};
  try {
    (void)batchSaveParsedRecords(db(), records, std::nullopt, card, false);
    FAIL() << "expected a failure";
  } catch (const BatchSaveError& e) {
    EXPECT_EQ(e.saved(), 2);
  }
  EXPECT_EQ(chargeCount(), 2);
}

// Outer white space goes first. An opening fence is removed up to its line break, whatever follows
// the backticks on that line. Where removal would leave nothing, as in the last two rows, the text
// comes back unchanged.
TEST(StripAiCodeFences, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"```json\n{\"a\":1}\n```", "{\"a\":1}"},
      {"  {\"a\":1}  \n", "{\"a\":1}"},
      {"```\n[1]\n```  ", "[1]"},
      {"```{\"a\":1}```", "```{\"a\":1}"},  // no line break: from the start, so the fence stays in
      {"```json\n```", "```json\n```"},
      {"```", "```"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(stripAiCodeFences(in), QString::fromUtf8(out)) << in;
}

TEST(LocalMidnight, AnyTimeOfTheDayIsItsMidnight) {
  // That day is an hour short where clocks change, so 15:40 is only 14 h 40 min after midnight.
  // Subtracting the time of day from the timestamp would land on 23:00 of the day before, so
  // midnight has to be found from the date.
  const QDateTime afternoon(QDate(2024, 3, 10), QTime(15, 40));  // the spring-forward day
  EXPECT_EQ(localMidnightMs(afternoon), QDateTime(QDate(2024, 3, 10), QTime(0, 0)).toMSecsSinceEpoch());
  // A time that is already midnight stays as it is, so applying the function twice does no harm.
  EXPECT_EQ(localMidnightMs(QDateTime(QDate(2024, 6, 8), QTime(0, 0))),
            QDateTime(QDate(2024, 6, 8), QTime(0, 0)).toMSecsSinceEpoch());
}

}  // namespace
