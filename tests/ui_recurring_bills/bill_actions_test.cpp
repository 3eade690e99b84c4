// The Bills schedule's bill actions: labels and preselection, the pending or
// posted writes, the history's status toggle and account links.
#include "recurring_bills_fixture.h"

#include "app/app_router.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "shared/widgets/category_picker.h"
#include "features/recurring_bills/ui/bill_actions.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::bills;
using namespace cw::test;

namespace {

// The id is the name in lower case, so "Savings" gets "savings". The linked institution's name and
// the one typed for the account go to separate fields, which lets the label tests check which one
// wins.
BankAccountWithSnapshot account(const char* name, std::optional<QString> linked, std::optional<QString> own,
                                std::optional<double> balance) {
  BankAccountWithSnapshot a;
  a.id = QString::fromLatin1(name).toLower();
  a.name = QString::fromLatin1(name);
  a.institutionName = std::move(linked);
  a.institution = std::move(own);
  a.lastBalance = balance;
  return a;
}

// The account with its current figure: the snapshot's and then some.
AccountEstimatedBalance estimated(const char* name, std::optional<QString> linked, std::optional<QString> own,
                                  std::optional<double> balance) {
  // The snapshot inside the account is one dollar below the estimate: 1203.17 for 1204.17. A label
  // built from the wrong figure would show $1,203.17 and fail.
  AccountEstimatedBalance e;
  e.account =
      account(name, std::move(linked), std::move(own), balance ? std::optional<double>(*balance - 1) : std::nullopt);
  // Without a balance the estimate is 0.0 while the snapshot stays empty. This is the case where a
  // label must leave the amount out instead of showing $0.00.
  e.estimatedBalance = balance.value_or(0.0);
  return e;
}

TEST(BillActionLabels, BankLabelsJoinWhatIsPresent) {
  // The linked institution wins over the account's own, which is used only when there is no linked
  // one. Missing parts leave no stray separator, and an empty text counts as missing, as the
  // "Savings" case shows.
  EXPECT_EQ(bankPayerLabel(estimated("Everyday Checking", QString("First Bank"), QString("own"), 1204.17)),
            "Everyday Checking - First Bank - $1,204.17");
  EXPECT_EQ(bankPayerLabel(estimated("Everyday Checking", std::nullopt, QString("Credit Union"), 1204.17)),
            "Everyday Checking - Credit Union - $1,204.17");
  EXPECT_EQ(bankPayerLabel(estimated("Everyday Checking", std::nullopt, std::nullopt, 1204.17)),
            "Everyday Checking - $1,204.17");
  EXPECT_EQ(bankPayerLabel(estimated("Everyday Checking", QString("First Bank"), std::nullopt, std::nullopt)),
            "Everyday Checking - First Bank");
  EXPECT_EQ(bankPayerLabel(estimated("Savings", std::nullopt, QString(""), std::nullopt)), "Savings");
  CreditCardWithStats card;
  card.id = "c";
  card.name = "Travel Card";
  card.lastFour = "4821";
  // Accounts come before cards in the options, and each option carries the payer type that the
  // recording code later goes by.
  const auto options = billActionsPayerOptions({estimated("Checking", std::nullopt, std::nullopt, 10)}, {card});
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].label, "Checking - $10.00");
  EXPECT_EQ(options[1].label, "Travel Card ....4821");
  EXPECT_EQ(options[1].type, "credit_card");
}

TEST(BillActionLabels, PreselectionPrefersTheCardAndNeedsAMatch) {
  const std::vector<PaidFromOption> options = {{"acc", "Checking", "bank_account", std::nullopt},
                                               {"card", "Visa", "credit_card", std::nullopt}};
  RecurringBill b = billRow("b", "Power", 5, 10);
  EXPECT_FALSE(preselectedPayerId(b, options));
  b.fromAccountId = "acc";
  EXPECT_EQ(preselectedPayerId(b, options), std::optional<QString>("acc"));
  b.linkedCardId = "card";
  EXPECT_EQ(preselectedPayerId(b, options), std::optional<QString>("card"));
  // A card that is no longer offered does not fall back to the account, although "acc" is still
  // set and on offer. Nothing is preselected, so the user has to choose.
  b.linkedCardId = "gone";
  EXPECT_FALSE(preselectedPayerId(b, options));
  b.linkedCardId.reset();
  b.fromAccountId = "gone";
  EXPECT_FALSE(preselectedPayerId(b, options));
}

TEST(BillActionDates, EarliestDayNeverLiesAfterTheCurrentMonth) {
  ASSERT_TRUE(kNewYorkTimeZone);
  // The result is the first day of the billing month or of today's month, whichever is earlier.
  // With today at 10 June 2026, August gives 1 June, June gives 1 June, and November 2025 gives 1
  // November 2025.
  const QDate today(2026, 6, 10);
  EXPECT_EQ(earliestPickableDay(ShownMonth{2026, 8}.billingMonth(), today), QDate(2026, 6, 1));
  EXPECT_EQ(earliestPickableDay(ShownMonth{2026, 6}.billingMonth(), today), QDate(2026, 6, 1));
  EXPECT_EQ(earliestPickableDay(ShownMonth{2025, 11}.billingMonth(), today), QDate(2025, 11, 1));
}

// Adds a page stack for the dialogs to open over, and helpers that record a payment through the
// production path and read it back as the month's list shows it.
class BillActionsTest : public RecurringBillsTest {
 protected:
  // Both stay null until openHost has run, so a test must call it before opening a dialog. Their
  // Qt parents own them, not the fixture.
  PageStack* host = nullptr;
  QWidget* context = nullptr;

  // A window holding a page stack, so account links have a host.
  void openHost(int width = 1000) {
    showWindow(width);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    host = new PageStack;
    layout->addWidget(host);
    context = new QWidget;
    host->pushPage(context);
    settle();
  }
  // Pays 20 from the given payer, whatever amount the bill expects. A month of 0 stands for June.
  // The new row's id is found by taking the bill's most recently changed payment.
  QString recordWith(const QString& billId, const PaidFromOption& payer, const QString& status,
                     qint64 month = 0) {
    BillPaymentRequest r;
    r.billId = billId;
    r.billName = bill(billId).name;
    r.billingMonth = month ? month : junePaymentKey();
    r.payer = payer;
    r.amountText = QStringLiteral("20");
    r.datePaid = clock->now();
    r.status = status;
    EXPECT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
    auto rows = db().select<RecurringBillPayment>("WHERE bill_id = ? ORDER BY last_modified DESC", {billId});
    return rows.front().id;
  }
  // Reads through the month's query instead of the table, because the status of a payment with a
  // linked transaction comes from that transaction and not from the payment's row. Only June is
  // searched; an id from another month fails the test and gives an empty payment.
  RecurringBillPayment shown(const QString& paymentId) {
    for (const RecurringBillPayment& p : dao().paymentsForMonth(junePaymentKey()))
      if (p.id == paymentId) return p;
    ADD_FAILURE() << "no payment " << paymentId.toStdString();
    return {};
  }
};

TEST_F(BillActionsTest, DialogStartsWithTheBillsValues) {
  addAccount("acc", "Checking");
  addCard("card", "Visa", QStringLiteral("1234"));
  BillInput in;
  in.name = "Rent";
  in.expectedAmount = 1500;
  in.dueDayOfMonth = 1;
  in.paymentMethod = "debit";
  in.notes = "Landlord";
  // The bill names both an account and a card, so the payer shown below proves that the card is
  // preferred in the dialog too.
  in.fromAccountId = "acc";
  in.linkedCardId = "card";
  in.categoryId = "cc-payments";  // an internal one
  in.managementUrl = "https://landlord.example";
  const QString id = dao().insertBill(in);
  openHost();
  bill_actions::showBillMarkPaidDialog(context, bill(id), junePaymentKey());
  settle();
  auto* d = dialog<MarkBillPaidDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->payerBox()->currentText(), "Visa ....1234");
  EXPECT_EQ(d->findChild<QLineEdit*>("paidAmount")->text(), "1500.00");
  EXPECT_EQ(d->findChild<NotesEdit*>("paidNotes")->text(), "Landlord");
  EXPECT_EQ(d->status(), "pending");
  // The fixture's clock supplies the time, which makes an exact comparison possible.
  EXPECT_EQ(d->datePaid(), clock->now());  // the opening moment, time of day included
  // The button depends on the bill's management address, which is set above.
  EXPECT_NE(d->findChild<QPushButton*>("payOnline"), nullptr);
  EXPECT_NE(d->findChild<SegmentedButton*>("paymentStatus"), nullptr);
  auto* category = d->findChild<CategoryPickerField*>("paidCategory");
  ASSERT_NE(category, nullptr);
  // The internal category is not shown as the selection, yet it must not be lost: the row written
  // below still carries it. A change that saved only what the picker shows would drop it.
  EXPECT_EQ(category->shownText(), "Select category");
  click(d->findChild<QPushButton*>("confirmButton"));
  settle();
  const auto rows = db().select<RecurringBillPayment>("WHERE is_hidden = 0", {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().categoryId, std::optional<QString>("cc-payments"));  // kept unless another is picked
  EXPECT_EQ(rows.front().status, "pending");
  EXPECT_EQ(rows.front().notes, std::optional<QString>("Landlord"));
}

TEST_F(BillActionsTest, WithoutAccountsOrCardsOnlyTheHintShows) {
  const QString id = addBill("Power", 12, 45);
  openHost();
  bill_actions::showBillMarkPaidDialog(context, bill(id), junePaymentKey());
  settle();
  auto* d = dialog<MarkBillPaidDialog>();
  ASSERT_NE(d, nullptr);
  // The hint is the box's placeholder, not an entry, so it can never be picked as a payer.
  EXPECT_EQ(d->payerBox()->count(), 0);
  EXPECT_EQ(d->payerBox()->placeholderText(), "Select an account or card");
  // Confirming without a payer is refused with a message, and no payment row is written.
  click(d->findChild<QPushButton*>("confirmButton"));
  settle();
  EXPECT_EQ(snack(), "Select an account or card");
  EXPECT_EQ(paymentRows(), 0);
}

TEST_F(BillActionsTest, WritesFollowTheChosenStatus) {
  addAccount("acc", "Checking");
  addCard("card", "Visa");
  // A bank payment makes an expense whose bank status is "pending" or, once posted, empty. A card
  // payment makes a charge that is "pending" or, once posted, "billed". The column that does not
  // apply to a case is left empty and not checked.
  struct Case {
    const char* type;
    const char* status;
    std::optional<QString> bankStatus;
    const char* chargeStatus;
  };
  int n = 0;
  for (const Case& c : {Case{"bank_account", "pending", QString("pending"), nullptr},
                        Case{"bank_account", "posted", std::nullopt, nullptr},
                        Case{"credit_card", "pending", std::nullopt, "pending"},
                        Case{"credit_card", "posted", std::nullopt, "billed"}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.status);
    // Every case gets a bill of its own, because a second payment for the same bill and month
    // would be refused.
    const QString id = addBill(QStringLiteral("Bill %1").arg(++n), 12, 45);
    const bool card = QString::fromLatin1(c.type) == "credit_card";
    const QString paymentId = recordWith(
        id, {card ? "card" : "acc", card ? "Visa" : "Checking", QString::fromLatin1(c.type), std::nullopt},
        QString::fromLatin1(c.status));
    const auto p = db().selectOne<RecurringBillPayment>("WHERE id = ?", {paymentId});
    EXPECT_EQ(p->status, QString::fromLatin1(c.status));
    if (card) {
      // The linked id points to a card charge or to an expense depending on the payer's type, so
      // the type decides which table to look in.
      EXPECT_EQ(db().selectOne<CcCharge>("WHERE id = ?", {*p->linkedExpenseId})->status, c.chargeStatus);
    } else {
      EXPECT_EQ(db().selectOne<Expense>("WHERE id = ?", {*p->linkedExpenseId})->bankStatus, c.bankStatus);
    }
    EXPECT_EQ(shown(paymentId).status, QString::fromLatin1(c.status));  // what the checklist reads
  }
}

TEST_F(BillActionsTest, StatusChoiceInTheDialogIsWritten) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 12, 45);
  openHost();
  bill_actions::showBillMarkPaidDialog(context, bill(id), junePaymentKey());
  settle();
  auto* d = dialog<MarkBillPaidDialog>();
  // The bill names no payer, so nothing is preselected and the choice has to be made here before
  // confirming.
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  click(d->findChild<SegmentedButton*>("paymentStatus")->button("posted"));
  auto* amount = d->findChild<QLineEdit*>("paidAmount");
  // An emptied amount is written as 0; it is neither refused nor replaced by the bill's expected
  // 45.
  amount->clear();
  click(d->findChild<QPushButton*>("confirmButton"));
  settle();
  const auto rows = db().select<RecurringBillPayment>("WHERE is_hidden = 0", {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().status, "posted");
  EXPECT_DOUBLE_EQ(rows.front().amountPaid, 0);
  // For a bank payment "posted" means that the expense has no bank status at all, so the test is
  // for an empty value and not for the word.
  EXPECT_FALSE(db().selectOne<Expense>("WHERE id = ?", {*rows.front().linkedExpenseId})->bankStatus);
}

TEST_F(BillActionsTest, ToggleFlipsWhereTheStatusLives) {
  addAccount("acc", "Checking");
  addCard("card", "Visa");
  const PaidFromOption bank{"acc", "Checking", "bank_account", std::nullopt};
  const PaidFromOption visa{"card", "Visa", "credit_card", std::nullopt};
  // Marks a bill as paid directly through the dao, with no expense or charge behind it. The status
  // of such a payment lives in its own row, unlike that of the recorded ones.
  auto unlinked = [&](const QString& status) {
    const QString id = addBill("U " + status, 3, 10);
    BillPaymentInput in;
    in.billId = id;
    in.billingMonth = junePaymentKey();
    in.datePaid = clock->now();
    in.status = status;
    return dao().markAsPaid(in);
  };
  struct Case {
    QString paymentId;
    const char* before;
    const char* after;
  };
  // The toggle has two targets but three starting points: pending becomes posted, while posted and
  // skipped both become pending. The outcome looks the same whether the row, an expense or a
  // charge holds the status.
  std::vector<Case> cases = {
      {unlinked("pending"), "pending", "posted"},
      {unlinked("posted"), "posted", "pending"},
      {unlinked("skipped"), "skipped", "pending"},
      {recordWith(addBill("E1", 3, 10), bank, "pending"), "pending", "posted"},
      {recordWith(addBill("E2", 3, 10), bank, "posted"), "posted", "pending"},
      {recordWith(addBill("C1", 3, 10), visa, "pending"), "pending", "posted"},
      {recordWith(addBill("C2", 3, 10), visa, "posted"), "posted", "pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paymentId.toStdString() + " " + c.before);
    const RecurringBillPayment p = shown(c.paymentId);
    EXPECT_EQ(p.status, c.before);
    // The toggle gets the payment as it was read just before, and its result tells whether
    // something was changed. The new status is read again, not taken from the old copy.
    EXPECT_TRUE(togglePaymentStatus(db(), p));
    EXPECT_EQ(shown(c.paymentId).status, c.after);
  }
  // A deleted expense and a charge already paid by a card payment stay as they are.
  const QString gone = recordWith(addBill("E3", 3, 10), bank, "pending");
  db().customStatement(QStringLiteral("UPDATE expenses SET is_hidden = 1 WHERE id = ?"),
                       {*shown(gone).linkedExpenseId}, {QStringLiteral("expenses")});
  // Recorded as pending, the payment reads as posted once its expense is hidden. There is no
  // visible transaction left to flip, so the toggle returns false and the status stays.
  EXPECT_EQ(shown(gone).status, "posted");
  EXPECT_FALSE(togglePaymentStatus(db(), shown(gone)));
  EXPECT_EQ(shown(gone).status, "posted");
  const QString paid = recordWith(addBill("C3", 3, 10), visa, "posted");
  db().customStatement(QStringLiteral("UPDATE cc_charges SET status = 'paid' WHERE id = ?"),
                       {*shown(paid).linkedExpenseId}, {QStringLiteral("cc_charges")});
  // "paid" is a further state of a charge beside pending and billed. The toggle must not overwrite
  // it, as it would undo what the card payment settled.
  EXPECT_FALSE(togglePaymentStatus(db(), shown(paid)));
  EXPECT_EQ(db().selectOne<CcCharge>("WHERE id = ?", {*shown(paid).linkedExpenseId})->status, "paid");
  // Linked rows are not written: their status follows the transaction.
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_bill_payments WHERE linked_expense_id IS NOT NULL AND "
                  "status = 'posted' AND bill_id IN (SELECT id FROM recurring_bills WHERE name = 'E1')"),
            0);
}

TEST_F(BillActionsTest, HistoryTogglesAndFollowsItsStream) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 12, 45);
  const QString paymentId = recordWith(id, {"acc", "Checking", "bank_account", std::nullopt}, "pending");
  openHost();
  bill_actions::showBillHistoryDialog(context, bill(id), junePaymentKey());
  settle();
  auto* history = dialog<BillHistoryDialog>();
  ASSERT_NE(history, nullptr);
  // The tooltip names what a click will do, not the current state, so a pending payment offers
  // "Mark as posted".
  auto* toggle = history->findChild<QToolButton*>("statusToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->toolTip(), "Mark as posted");
  click(toggle);
  settle();
  // The dialog was not reopened: the new status has to reach it through the stream it listens to.
  EXPECT_EQ(history->payments().front().status, "posted");
  // Looked up afresh, because the history may have rebuilt its rows after the change and the
  // earlier pointer may no longer be valid.
  toggle = history->findChild<QToolButton*>("statusToggle");
  EXPECT_EQ(toggle->toolTip(), "Mark as pending");
  EXPECT_EQ(shown(paymentId).status, "posted");
}

TEST_F(BillActionsTest, ViewAccountOpensTheLedgerAtThePaymentsMonth) {
  addAccount("acc", "Checking");
  addCard("card", "Visa");
  QVariantMap ledger, charges;
  AppRouter::registerScreen("AllTransactionsScreen", [&ledger](const RouteArgs& a) -> QWidget* {
    ledger = a.values;
    auto* w = new QWidget;
    w->setObjectName("fakeLedger");
    return w;
  });
  AppRouter::registerScreen("CcChargesScreen", [&charges](const RouteArgs& a) -> QWidget* {
    charges = a.values;
    auto* w = new QWidget;
    w->setObjectName("fakeCharges");
    return w;
  });
  const QString id = addBill("Power", 12, 45);
  BillPaymentRequest r;
  r.billId = id;
  r.billName = "Power";
  // The payment lies in April while the history is opened for June. The year and month passed to
  // the ledger must come from the payment, not from the month on show.
  r.billingMonth = ShownMonth{2026, 4}.billingMonth();
  r.payer = PaidFromOption{"acc", "Checking", "bank_account", std::nullopt};
  r.datePaid = localMs(2026, 4, 3);
  ASSERT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
  openHost();
  bill_actions::showBillHistoryDialog(context, bill(id), junePaymentKey());
  settle();
  auto* link = dialog<BillHistoryDialog>()->findChild<LinkedItemRow*>("viewAccount");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->property("linkText").toString(), "View Checking");
  QTest::mouseClick(link, Qt::LeftButton);
  settle();
  // The dialog has to close when the link is followed; otherwise it would stay in front of the
  // page that opens.
  EXPECT_EQ(dialog<BillHistoryDialog>(), nullptr);
  EXPECT_EQ(host->currentWidget()->objectName(), "fakeLedger");
  EXPECT_EQ(ledger.value("bankAccountId").toString(), "acc");
  EXPECT_EQ(ledger.value("accountName").toString(), "Checking");
  EXPECT_EQ(ledger.value("initialYear").toInt(), 2026);
  EXPECT_EQ(ledger.value("initialMonth").toInt(), 4);

  // The same request is reused for June with the card. It is accepted because April's payment
  // belongs to another month, and the bill now has two payments and so two links.
  r.billingMonth = junePaymentKey();
  r.payer = PaidFromOption{"card", "Visa", "credit_card", std::nullopt};
  r.datePaid = clock->now();
  ASSERT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
  bill_actions::showBillHistoryDialog(context, bill(id), junePaymentKey());
  settle();
  QList<LinkedItemRow*> links = dialog<BillHistoryDialog>()->findChildren<LinkedItemRow*>("viewAccount");
  ASSERT_EQ(links.size(), 2);
  QTest::mouseClick(links.front(), Qt::LeftButton);  // newest first: the card payment
  settle();
  EXPECT_EQ(host->currentWidget()->objectName(), "fakeCharges");
  // The charges screen takes the card under "id", while the ledger takes its account under
  // "bankAccountId"; a link must use the key that its target reads.
  EXPECT_EQ(charges.value("id").toString(), "card");
  AppRouter::unregisterScreen("AllTransactionsScreen");
  AppRouter::unregisterScreen("CcChargesScreen");
}

TEST_F(BillActionsTest, NoLinkWithoutPayerAndAccountWordWithoutLabel) {
  const QString id = addBill("Power", 12, 45);
  BillPaymentInput none;
  none.billId = id;
  none.billingMonth = junePaymentKey();
  none.datePaid = clock->now();
  none.status = "pending";
  (void)dao().markAsPaid(none);
  // Starts as a copy of the June payment, then moves to May and gains an account id and type but
  // no label. Two payments thus give a single link, and its text falls back to the plain word
  // "account".
  BillPaymentInput unlabelled = none;
  unlabelled.billingMonth = ShownMonth{2026, 5}.billingMonth();
  unlabelled.paidFromAccountId = "acc";
  unlabelled.paidFromAccountType = "bank_account";
  (void)dao().markAsPaid(unlabelled);
  openHost();
  bill_actions::showBillHistoryDialog(context, bill(id), junePaymentKey());
  settle();
  QList<LinkedItemRow*> links = dialog<BillHistoryDialog>()->findChildren<LinkedItemRow*>("viewAccount");
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links.front()->property("linkText").toString(), "View account");
}

TEST_F(BillActionsTest, LogPaymentReopensTheDialogForTheSameMonth) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 12, 45);
  // A month other than the current one, so a dialog that fell back to June instead of taking over
  // the history's month would be noticed.
  const qint64 may = ShownMonth{2026, 5}.billingMonth();
  openHost();
  bill_actions::showBillHistoryDialog(context, bill(id), may);
  settle();
  ASSERT_NE(dialog<BillHistoryDialog>()->findChild<QWidget*>("noPayments"), nullptr);
  click(dialog<BillHistoryDialog>()->findChild<QPushButton*>("logPayment"));
  settle();
  // The history gives way to the payment dialog; the two are not stacked.
  EXPECT_EQ(dialog<BillHistoryDialog>(), nullptr);
  auto* d = dialog<MarkBillPaidDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->config().billingMonth, may);
  // May lies before the current month, so its own first day is the earliest one that can be
  // picked.
  EXPECT_EQ(d->config().earliestDay, QDate(2026, 5, 1));
  EXPECT_TRUE(d->config().offerStatus);
}

// The overdue pass's row of an auto debit without an account logs no money:
// the payment takes its place, and a second one for the month is refused; a
// failed insert leaves no orphan.
TEST_F(BillActionsTest, OverduePendingRowGivesWayToThePaymentAndTheFailedInsertLeavesNoOrphan) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 2, 45);
  // Auto debit without an account is the case in which the overdue pass adds a payment row that
  // has no expense behind it.
  db().customStatement("UPDATE recurring_bills SET payment_method = 'auto_debit' WHERE id = ?", {id});
  (void)OverdueAutoPending(db()).createPendingForOverdueItems(clock->now());
  ASSERT_EQ(paymentRows(), 1);
  BillPaymentRequest r;
  r.billId = id;
  r.billName = "Power";
  r.billingMonth = junePaymentKey();
  r.payer = PaidFromOption{"acc", "Checking", "bank_account", std::nullopt};
  r.datePaid = clock->now();
  r.status = "pending";
  // A row for June already exists, yet the payment is accepted, because that row stands for no
  // money. Afterwards one expense is visible and no visible payment is without a link.
  EXPECT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
  EXPECT_EQ(visibleExpenses(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_bill_payments WHERE is_hidden = 0 AND linked_expense_id IS NULL"), 0);
  // Now the month has a real payment, so the same request is refused, and refused before a second
  // expense is written.
  EXPECT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::AlreadyPaid);
  EXPECT_EQ(visibleExpenses(), 1);
  // A second bill gives the failing attempt a merchant name of its own, which keeps its leftovers
  // apart from the expense already written for "Power".
  const QString water = addBill("Water", 3, 20);
  r.billId = water;
  r.billName = "Water";
  failInserts("recurring_bill_payments");
  EXPECT_THROW((void)recordBillPayment(db(), r), std::exception);
  // The expense and its payment are kept or dropped together. The count does not filter on
  // is_hidden, so even a hidden leftover would fail the test.
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE merchant = 'Water'"), 0);
}

}  // namespace
