// The expense save: its refusals, its order of writes and its follow-ups,
// driven through recorded prompts.
#include <QUuid>
#include <ctime>

#include "expense_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// The initialiser runs with the file's other globals, ahead of the tests, so every localMs() value
// here is worked out in one zone whatever machine runs it. tzset() is needed because the C library
// may have read TZ already.
const bool kTimeZonePinned = [] {
  qputenv("TZ", "America/New_York");
  tzset();
  return true;
}();

// Answers every question at once, as scripted, and records what was asked.
struct ScriptedPrompts : ExpenseSavePrompts {
  bool open = true;
  bool valid = true;
  // True stands for "yes, skip it"; the default lets a repeated charge through, which several
  // tests below rely on.
  bool skipDuplicate = false;
  // Empty means that the question was closed without a pick.
  std::optional<QString> pickSubscription;
  RecurringSheetChoice sheetChoice = RecurringSheetChoice::Closed;
  // Every setBusy() call in order, so {true, false} proves that the flag went up once and came
  // down once, and an empty list that the save stopped before raising it.
  std::vector<bool> busy;
  QStringList messages;
  QStringList duplicatesShown;
  std::vector<size_t> offeredCounts;
  std::vector<RecurringMatch> sheets;
  // The flag's state at the moment of each subscription question and each recurring sheet. The
  // duplicate question is not recorded here, since it comes before the flag goes up.
  std::vector<bool> busyWhileAsked;
  std::vector<std::pair<QString, double>> subscriptionForms;
  std::function<void()> onSheet;

  // The last call decides; before the first one the form counts as idle.
  bool isBusy() const { return !busy.empty() && busy.back(); }
  bool isOpen() const override { return open; }
  bool validateFields() override { return valid; }
  void setBusy(bool b) override { busy.push_back(b); }
  void showMessage(const QString& text) override { messages << text; }
  void askDuplicate(const Expense& d, std::function<void(bool)> answer) override {
    duplicatesShown << d.merchant;
    answer(skipDuplicate);
  }
  // Keeps just the number of subscriptions offered; the answer comes from pickSubscription,
  // whether or not that id is among them.
  void chooseSubscription(const std::vector<SubscriptionRow>& m, std::function<void(std::optional<QString>)> chosen) override {
    offeredCounts.push_back(m.size());
    busyWhileAsked.push_back(isBusy());
    chosen(pickSubscription);
  }
  void showRecurringSheet(const RecurringMatch& match, std::function<void(RecurringSheetChoice)> closed) override {
    sheets.push_back(match);
    busyWhileAsked.push_back(isBusy());
    if (onSheet) onSheet();
    closed(sheetChoice);
  }
  void openAddSubscription(const QString& name, double amount) override { subscriptionForms.emplace_back(name, amount); }
};

class ExpenseSaveTest : public ExpenseTest {
 protected:
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  QString checking, savings;

  void SetUp() override {
    ExpenseTest::SetUp();
    checking = addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
    savings = addAccount(QStringLiteral("Savings"));
  }

  // A request that passes every check as it stands: an expense of 15 June 2024, 9:00, paid from
  // the checking account. Tests change just the fields they are about.
  ExpenseSaveRequest request(const QString& merchant = QStringLiteral("Corner Shop"), double amount = 10) {
    ExpenseSaveRequest r;
    r.accountId = checking;
    r.amount = amount;
    r.date = localMs(2024, 6, 15, 9);
    r.merchant = merchant;
    return r;
  }
  // Runs one save to its end and returns its result. The callback writes to locals of this method,
  // which works because the scripted prompts answer inside the call, so the result is there before
  // saveExpense() returns. A callback that never comes or comes twice fails the count; with none
  // at all, a default result is returned.
  ExpenseSaveResult save(const ExpenseSaveRequest& r) {
    std::optional<ExpenseSaveResult> out;
    int calls = 0;
    saveExpense(dbPtr(), r, prompts, [&](ExpenseSaveResult res) {
      out = res;
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return out.value_or(ExpenseSaveResult{});
  }
  // The one visible expense of the database; hidden rows are left out of the count.
  Expense only() {
    auto rows = db().select<Expense>("WHERE is_hidden = 0", {});
    EXPECT_EQ(rows.size(), 1u);
    return rows.front();
  }
  // An earlier charge of the merchant, written straight to the table.
  void addCharge(const QString& merchant, double amount, qint64 date) {
    // A fresh UUID for each charge lets a test add the same merchant and amount several times.
    auto e = ExpensesCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces), merchant, amount, date,
                                       clock.now());
    db().insert(e);
  }
  // The amounts stay text, as a form would hold them, and every row gets the same category, so a
  // case differs in its sums alone.
  std::vector<SplitEntry> splits(std::initializer_list<QString> amounts) {
    std::vector<SplitEntry> out;
    for (const QString& a : amounts) out.push_back({a, QStringLiteral("grocery-food")});
    return out;
  }
};

TEST_F(ExpenseSaveTest, RefusalsSayWhyAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(ExpenseSaveRequest&, ScriptedPrompts&)> setUp;
    QString message;  // "" for field messages only
  };
  // Each case spoils a valid request in one way. The first split adds up to 9.98 against 10.00 and
  // the second to 100.02 against 100.00, both two cents off and so past the one cent allowed, once
  // below and once above.
  const std::vector<Case> cases = {
      {"invalid fields", [](ExpenseSaveRequest&, ScriptedPrompts& p) { p.valid = false; }, QString()},
      {"split two cents short",
       [this](ExpenseSaveRequest& r, ScriptedPrompts&) {
         r.isSplit = true;
         r.splits = splits({"5.00", "4.98"});
       },
       QStringLiteral("Split total $9.98 must equal $10.00.")},
      {"split two cents over at 100",
       [this](ExpenseSaveRequest& r, ScriptedPrompts&) {
         r.amount = 100;
         r.isSplit = true;
         r.splits = splits({"50.00", "50.02"});
       },
       QStringLiteral("Split total $100.02 must equal $100.00.")},
      {"investment without account",
       [](ExpenseSaveRequest& r, ScriptedPrompts&) { r.categoryId = QStringLiteral("investments"); },
       QStringLiteral("Select an investment account to link this transaction to")},
      {"investment without account, also when split",
       [this](ExpenseSaveRequest& r, ScriptedPrompts&) {
         // These splits do add up to 10.00, so the missing account is the one reason left to
         // refuse.
         r.categoryId = QStringLiteral("investments");
         r.isSplit = true;
         r.splits = splits({"5.00", "5.00"});
       },
       QStringLiteral("Select an investment account to link this transaction to")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New prompts for each case, or the messages of the case before would be counted again.
    prompts = std::make_shared<ScriptedPrompts>();
    ExpenseSaveRequest r = request();
    c.setUp(r, *prompts);
    const ExpenseSaveResult result = save(r);
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(result.newId);
    EXPECT_EQ(prompts->messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // A refusal comes before the busy flag is raised, so there is nothing to lower afterwards.
    EXPECT_TRUE(prompts->busy.empty());
    EXPECT_EQ(expenseCount(), 0);
  }
}

TEST_F(ExpenseSaveTest, SplitsWithinOneCentSaveInWholeCents) {
  EXPECT_TRUE(splitTotalAccepted(9.99, 10.00));
  // Comparing raw doubles would not do here: 100.00 - 99.99 comes out slightly above 0.01, while
  // 10.00 - 9.99 comes out slightly below. The rule has to give the same answer at both sizes.
  EXPECT_TRUE(splitTotalAccepted(99.99, 100.00));
  EXPECT_TRUE(splitTotalAccepted(0.1 + 0.2, 0.3));
  EXPECT_FALSE(splitTotalAccepted(99.98, 100.00));
  EXPECT_FALSE(splitTotalAccepted(10.02, 10.00));

  // Both sums are one cent short, 9.99 and 99.99, and are saved without a message.
  for (const auto& [amount, rows] : std::vector<std::pair<double, std::vector<SplitEntry>>>{
           {10.00, splits({"5.00", "4.99"})}, {100.00, splits({"60.00", "39.99"})}}) {
    SCOPED_TRACE(amount);
    ExpenseSaveRequest r = request(QStringLiteral("Shop ") + QString::number(amount), amount);
    r.isSplit = true;
    r.splits = rows;
    EXPECT_TRUE(save(r).saved);
  }
  EXPECT_EQ(expenseCount(), 2);
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(ExpenseSaveTest, AnEmptySplitRowIsStoredAsZeroWithoutCategory) {
  ExpenseSaveRequest r = request();
  r.categoryId = QStringLiteral("healthcare");
  r.isSplit = true;
  // The second row has neither amount nor category. It counts as zero in the total, so 10.00 still
  // matches the expense and the save goes through.
  r.splits = {{QStringLiteral("10.00"), QStringLiteral("grocery-food")}, {}};
  const ExpenseSaveResult result = save(r);
  ASSERT_TRUE(result.newId);
  // Sorting by amount, largest first, fixes the order for the checks below: the 10.00 row, then
  // the empty one.
  auto rows = db().select<ExpenseSplit>("WHERE expense_id = ? ORDER BY amount DESC", {*result.newId});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].amount, 10.0);
  EXPECT_DOUBLE_EQ(rows[1].amount, 0.0);
  EXPECT_FALSE(rows[1].categoryId);
  // The split expense keeps no single category of its own.
  EXPECT_NE(only().categoryId, QString("healthcare"));
}

// A new expense in this category, with a source account and a linked bank account, is written as a
// transfer instead. The result then says saved but carries no new id, so callers must not take a
// missing id for a failure.
TEST_F(ExpenseSaveTest, NewInternalTransferBecomesAPendingTransfer) {
  ExpenseSaveRequest r = request(QStringLiteral("Transfer to Savings"), 250);
  r.categoryId = QStringLiteral("internal-transfer");
  r.linkedEntityType = QStringLiteral("bank_account");
  r.linkedEntityId = savings;
  addCharge(QStringLiteral("Transfer to Savings"), 250, r.date);  // would be a duplicate
  const ExpenseSaveResult result = save(r);
  EXPECT_TRUE(result.saved);
  EXPECT_FALSE(result.newId);
  // The matching charge above raises no question, as a transfer does not go through the duplicate
  // check.
  EXPECT_TRUE(prompts->duplicatesShown.isEmpty());
  EXPECT_EQ(prompts->busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers WHERE is_pending = 1 AND from_account_id = ? AND to_account_id = ?",
                   {checking, savings}),
            1);
  // A transfer has two sides, both pending: an expense tied to it by transfer_id and, below, money
  // received on the savings account. The charge added by hand has no transfer_id and so stays out
  // of this count.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE transfer_id IS NOT NULL AND bank_status = 'pending'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_received WHERE status = 'pending' AND bank_account_id = ?", {savings}), 1);
}

TEST_F(ExpenseSaveTest, TransferCategoryWithoutBothAccountsIsAPlainExpense) {
  // The first round has a target but no source, the second a source but no target. Either gap is
  // enough to keep the save a plain expense with an id of its own.
  for (bool withoutSource : {true, false}) {
    ExpenseSaveRequest r = request(withoutSource ? QStringLiteral("A") : QStringLiteral("B"));
    r.categoryId = QStringLiteral("internal-transfer");
    r.linkedEntityType = QStringLiteral("bank_account");
    if (withoutSource) {
      r.accountId.reset();
      r.linkedEntityId = savings;
    }
    EXPECT_TRUE(save(r).newId);
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers"), 0);
  EXPECT_EQ(expenseCount(), 2);
}

TEST_F(ExpenseSaveTest, DuplicateQuestionSkipsOnlyOnYes) {
  // One hour before the request, with the same merchant and amount: the times need not be equal
  // for a charge to count as a duplicate.
  addCharge(QStringLiteral("Corner Shop"), 10, localMs(2024, 6, 15, 8));
  prompts->skipDuplicate = true;
  EXPECT_FALSE(save(request()).saved);
  EXPECT_EQ(prompts->duplicatesShown, QStringList{"Corner Shop"});
  // The question is asked before the flag goes up, so a skipped save never shows the form as busy.
  EXPECT_TRUE(prompts->busy.empty());
  EXPECT_EQ(expenseCount(), 1);

  prompts->skipDuplicate = false;  // "No, save anyway" or a dismissal
  EXPECT_TRUE(save(request()).newId);
  EXPECT_EQ(expenseCount(), 2);
}

TEST_F(ExpenseSaveTest, EditUpdatesAndResyncsItsTransferWithoutConverting) {
  // Logging the transfer writes three rows of 100: the transfer, its expense and the money
  // received.
  const QString transferId =
      transfersDao(db()).logTransfer(100, checking, savings, localMs(2024, 6, 14, 9), {});
  const auto transfer = *transfersDao(db()).getTransferById(transferId);
  ExpenseSaveRequest r = request(QStringLiteral("Move to savings"), 120);
  // The id makes this an edit. The rest of the request is what turns a new expense into a
  // transfer, so the counts below show that an edit is never converted into a second one.
  r.expenseId = transfer.expenseId;
  r.categoryId = QStringLiteral("internal-transfer");
  r.linkedEntityType = QStringLiteral("bank_account");
  r.linkedEntityId = savings;
  const ExpenseSaveResult result = save(r);
  EXPECT_TRUE(result.saved);
  // Only a newly added expense reports an id; an edit leaves it empty although it is saved.
  EXPECT_FALSE(result.newId);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 1);
  // Editing the expense to 120 must carry over to the transfer and to the received side, or the
  // two accounts would disagree by 20.
  EXPECT_EQ(scalar("SELECT CAST(amount AS INTEGER) FROM bank_transfers"), 120);
  EXPECT_EQ(scalar("SELECT CAST(amount AS INTEGER) FROM money_received"), 120);
}

TEST_F(ExpenseSaveTest, LoanPaymentCreatesItsPaymentOrNothing) {
  const QString loan = addLoan(QStringLiteral("Car loan"));
  ExpenseSaveRequest r = request(QStringLiteral("Car loan payment"), 300);
  r.categoryId = QStringLiteral("loan-payments");
  r.linkedEntityType = QStringLiteral("loan");
  r.linkedEntityId = loan;
  const ExpenseSaveResult result = save(r);
  ASSERT_TRUE(result.newId);
  // Bound to both ids, so the payment has to hang on this expense and on this loan.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM loan_payments WHERE expense_id = ? AND loan_id = ?", {*result.newId, loan}), 1);

  // Without a loan linked the category alone makes a plain expense.
  ExpenseSaveRequest plain = request(QStringLiteral("Other payment"), 40);
  plain.categoryId = QStringLiteral("loan-payments");
  EXPECT_TRUE(save(plain).newId);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM loan_payments"), 1);

  // A payment that cannot be written takes its expense with it.
  failWritesTo(QStringLiteral("loan_payments"));
  // Cleared so that the count further down covers the failing save alone.
  prompts->messages.clear();
  const qint64 before = expenseCount();
  r.merchant = QStringLiteral("Car loan payment 2");
  EXPECT_FALSE(save(r).saved);
  // The expense and its payment stand or fall together: when the payment fails, the expense must
  // not stay behind without it.
  EXPECT_EQ(expenseCount(), before);
  ASSERT_EQ(prompts->messages.size(), 1);
  // Just the fixed beginning is compared, as the rest is the text of the error itself.
  EXPECT_TRUE(prompts->messages.front().startsWith("Error saving expense: ")) << prompts->messages.front().toStdString();
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(ExpenseSaveTest, SubscriptionOfferFollowsTheMatches) {
  const qint64 date = localMs(2024, 6, 15, 9);
  struct Case {
    const char* name;
    int subscriptions;
    // The number of subscriptions the question must list; empty means that no question may be
    // asked.
    std::optional<size_t> offered;
  };
  for (const Case& c : {Case{"none", 0, std::nullopt}, Case{"one", 1, 1u}, Case{"several", 2, 2u}}) {
    SCOPED_TRACE(c.name);
    // Leaves each case with its own subscriptions. The expenses are not cleared, which is why the
    // merchant below carries the case's name: the three charges share an amount and a date, and
    // must not be taken for duplicates.
    db().customStatement("DELETE FROM subscriptions", {}, {QStringLiteral("subscriptions")});
    prompts = std::make_shared<ScriptedPrompts>();
    QString first;
    for (int i = 0; i < c.subscriptions; ++i) {
      // Billing dates from the day of the charge onwards, one day apart (86,400,000 ms). With two
      // subscriptions, the one due a day later must still be offered.
      const QString id = addSubscription(QStringLiteral("Stream %1").arg(i), 15.49, date + i * 86'400'000LL);
      if (i == 0) first = id;
    }
    // Far from its billing date: never offered.
    addSubscription(QStringLiteral("Later"), 15.49, date + 10 * 86'400'000LL);
    // The answer is always the first subscription, the one due on the day itself; the expense must
    // end up linked to exactly that one.
    prompts->pickSubscription = c.subscriptions ? std::optional<QString>(first) : std::nullopt;
    const ExpenseSaveResult result = save(request(QStringLiteral("Stream ") + c.name, 15.49));
    ASSERT_TRUE(result.newId);
    if (c.offered) {
      // The question comes up even for a single match: it is put to the user, not linked silently.
      EXPECT_EQ(prompts->offeredCounts, std::vector<size_t>{*c.offered});
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE id = ? AND subscription_id = ?", {*result.newId, first}), 1);
    } else {
      EXPECT_TRUE(prompts->offeredCounts.empty());
    }
    // The busy flag stays up through the question and comes down once.
    for (bool b : prompts->busyWhileAsked) EXPECT_TRUE(b);
    EXPECT_EQ(prompts->busy, (std::vector<bool>{true, false}));
  }
}

TEST_F(ExpenseSaveTest, RecurringChargeNeedsTwoEarlierChargesAndOneOpenNotice) {
  // One earlier charge plus the one being saved makes two, which is still too few: the new charge
  // does not count towards the two needed.
  addCharge(QStringLiteral("Gym Club"), 40, localMs(2024, 5, 15, 9));
  EXPECT_TRUE(save(request(QStringLiteral("Gym Club"), 40)).newId);
  EXPECT_TRUE(prompts->sheets.empty());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM smart_notifications"), 0);

  // Clears the first part, or its charges would count as earlier ones too.
  db().customStatement("DELETE FROM expenses", {}, {QStringLiteral("expenses")});
  addCharge(QStringLiteral("Gym Club"), 40, localMs(2024, 4, 15, 9));
  // A little off on purpose, 41 instead of 40 and the 14th instead of the 15th: amount and day
  // need to be similar, not equal.
  addCharge(QStringLiteral("Gym Club"), 41, localMs(2024, 5, 14, 9));
  EXPECT_TRUE(save(request(QStringLiteral("Gym Club"), 40)).newId);
  ASSERT_EQ(prompts->sheets.size(), 1u);
  // Two, not three, as the charge just saved is left out of the count that the notice shows.
  EXPECT_EQ(prompts->sheets.front().count, 2);
  const auto notices = db().select<SmartNotification>("WHERE type = 'recurring_detected'", {});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.front().title, "Recurring charge detected");
  EXPECT_EQ(notices.front().body, "We've seen Gym Club appear 2 times before at a similar amount.");
  // The payload holds the merchant in lower case, while the body keeps the spelling of the charge.
  EXPECT_EQ(notices.front().payload, QString("gym club"));
  EXPECT_EQ(notices.front().isDismissed, 0);  // the sheet was closed otherwise

  // The open notice holds back a second one.
  EXPECT_TRUE(save(request(QStringLiteral("Gym Club"), 40)).newId);
  EXPECT_EQ(prompts->sheets.size(), 1u);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM smart_notifications"), 1);
}

TEST_F(ExpenseSaveTest, RecurringSheetActionsDismissTheNotice) {
  for (auto choice : {RecurringSheetChoice::NotRecurring, RecurringSheetChoice::AddBill}) {
    // The notices are not cleared between the rounds. The first round leaves none open, so the
    // second still gets a sheet of its own.
    db().customStatement("DELETE FROM expenses", {}, {QStringLiteral("expenses")});
    addCharge(QStringLiteral("Water Co"), 30, localMs(2024, 4, 15, 9));
    addCharge(QStringLiteral("Water Co"), 30, localMs(2024, 5, 15, 9));
    prompts = std::make_shared<ScriptedPrompts>();
    prompts->sheetChoice = choice;
    EXPECT_TRUE(save(request(QStringLiteral("Water Co"), 30)).newId);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM smart_notifications WHERE is_dismissed = 0"), 0);
    if (choice == RecurringSheetChoice::AddBill) {
      // Adding a bill also opens the subscription form, once, filled in with the merchant and
      // amount just saved.
      ASSERT_EQ(prompts->subscriptionForms.size(), 1u);
      EXPECT_EQ(prompts->subscriptionForms.front().first, "Water Co");
      EXPECT_DOUBLE_EQ(prompts->subscriptionForms.front().second, 30);
    } else {
      EXPECT_TRUE(prompts->subscriptionForms.empty());
    }
  }
}

TEST_F(ExpenseSaveTest, AFailedFollowUpStillReportsTheSavedExpense) {
  addCharge(QStringLiteral("Gym Club"), 40, localMs(2024, 4, 15, 9));
  addCharge(QStringLiteral("Gym Club"), 40, localMs(2024, 5, 15, 9));
  // The notice can no longer be written, while the expense itself still can, so the failure falls
  // in the step after the save.
  failWritesTo(QStringLiteral("smart_notifications"));
  const ExpenseSaveResult result = save(request(QStringLiteral("Gym Club"), 40));
  EXPECT_TRUE(result.saved);
  ASSERT_TRUE(result.newId);
  // The two earlier charges and the new one: a failed follow-up must not undo the expense.
  EXPECT_EQ(expenseCount(), 3);
  ASSERT_EQ(prompts->messages.size(), 1);
  EXPECT_TRUE(prompts->messages.front().startsWith("Expense saved, but the recurring check failed: "))
      << prompts->messages.front().toStdString();
  EXPECT_EQ(loggedErrors(), 1);
  // The flag has to come down after a failure too, or the form would stay locked on an expense
  // that is already stored.
  EXPECT_EQ(prompts->busy, (std::vector<bool>{true, false}));
}

TEST_F(ExpenseSaveTest, AClosedFormGetsNoQuestionsButTheExpense) {
  // One matching subscription and two earlier charges: with an open form this save would bring up
  // both the subscription question and the recurring sheet.
  addSubscription(QStringLiteral("Stream"), 15.49, localMs(2024, 6, 15, 9));
  addCharge(QStringLiteral("Stream"), 15.49, localMs(2024, 4, 15, 9));
  addCharge(QStringLiteral("Stream"), 15.49, localMs(2024, 5, 15, 9));
  prompts->open = false;
  EXPECT_TRUE(save(request(QStringLiteral("Stream"), 15.49)).newId);
  EXPECT_TRUE(prompts->offeredCounts.empty());
  EXPECT_TRUE(prompts->sheets.empty());
  // The notice is written all the same and waits for the banner.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM smart_notifications WHERE is_dismissed = 0"), 1);
}

TEST_F(ExpenseSaveTest, ExtrasOfANewExpenseAreWrittenTogether) {
  // The extras belong to an expense that already exists, so it is saved first and its id passed
  // on.
  const QString id = save(request()).newId.value_or(QString());
  ASSERT_FALSE(id.isEmpty());
  const QString tagA = tagsDao(db()).createTag(QStringLiteral("Trip"), QStringLiteral("expense"));
  const QString tagB = tagsDao(db()).createTag(QStringLiteral("Work"), QStringLiteral("expense"));
  BillInput bill;
  bill.name = QStringLiteral("Power");
  bill.expectedAmount = 10;
  bill.dueDayOfMonth = 20;
  const QString billId = recurringBillsDao(db()).insertBill(bill);
  NewExpenseExtras extras;
  extras.tagIds = {tagB, tagA};
  extras.billId = billId;
  extras.date = localMs(2024, 6, 15, 9);
  extras.amount = 10;
  extras.accountId = checking;
  extras.accountName = QStringLiteral("Checking");
  extras.pending = true;
  saveNewExpenseExtras(db(), id, extras);
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction(id, QStringLiteral("expense")).size(), 2);
  const auto payments = db().select<RecurringBillPayment>("WHERE linked_expense_id = ?", {id});
  ASSERT_EQ(payments.size(), 1u);
  // The payment is booked under the first day of the month of its date: 15 June becomes 1 June,
  // whatever the bill's due day of 20.
  EXPECT_EQ(payments.front().billingMonth, localMs(2024, 6, 1));
  EXPECT_EQ(payments.front().paidFromLabel, QString("Checking"));
  EXPECT_EQ(payments.front().status, "pending");

  // One failing part writes none of them.
  const QString second = save(request(QStringLiteral("Other"))).newId.value_or(QString());
  // The bill payment fails here, and the tags must be missing as well, so all the extras have to
  // be written in one transaction.
  failWritesTo(QStringLiteral("recurring_bill_payments"));
  EXPECT_ANY_THROW(saveNewExpenseExtras(db(), second, extras));
  EXPECT_TRUE(tagsDao(db()).getTagIdsForTransaction(second, QStringLiteral("expense")).isEmpty());
}

TEST(ExpenseFieldRules, MessagesAndPaidFromRule) {
  // Blanks alone count as empty.
  EXPECT_EQ(merchantFieldError("  "), QString("Merchant is required"));
  EXPECT_FALSE(merchantFieldError("x"));
  EXPECT_EQ(amountFieldError(""), QString("Amount is required"));
  EXPECT_EQ(amountFieldError("0"), QString("Enter a valid amount"));
  EXPECT_EQ(amountFieldError("abc"), QString("Enter a valid amount"));
  // A thousands separator is accepted, so the text cannot go straight to a plain number
  // conversion.
  EXPECT_FALSE(amountFieldError("1,234.5"));

  // With the first flag false, no account is asked for, whatever the other values are.
  EXPECT_FALSE(paidFromError(false, std::nullopt, false, false));
  // The last flag, the confirmation, is set here and still does not help: it counts only when the
  // third flag allows it, as the next two cases show.
  EXPECT_EQ(paidFromError(true, std::nullopt, false, true), QString("Select the account this was paid from"));
  EXPECT_EQ(paidFromError(true, std::nullopt, true, false),
            QString("Pick the account it was paid from, or confirm it was paid from outside your accounts"));
  EXPECT_FALSE(paidFromError(true, std::nullopt, true, true));
  // A chosen account settles the matter without any confirmation.
  EXPECT_FALSE(paidFromError(true, QString("a"), false, false));
}

}  // namespace
