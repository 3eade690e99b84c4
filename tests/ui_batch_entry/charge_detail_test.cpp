// The card charge detail: actions by status, credits, moves between cards,
// delete, auto-categorize and the payment link.
#include "batch_fixture.h"

#include "app/app_router.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"

using namespace cw;
using namespace cw::test;

namespace {

// Drives the charge detail against a fixture database: a test adds charges, opens the content for
// one in a shown window, clicks its actions or calls the methods behind them, then reads the
// stored rows back with SQL. open() hands the content a close callback that appends to closes, so
// the length of that list tells whether an action finished or left the content up. SetUp()
// installs an auto-categorize backend that answers from reply or failure, which a test may change
// between clicks. The last two tests go through showCcChargeDetail() instead, to check the overlay
// around the content.
class ChargeDetailTest : public BatchEntryTest {
 protected:
  QString reply = QStringLiteral("healthcare");
  // While this is set it wins over reply: the backend calls onError with it and never looks at
  // reply.
  std::optional<QString> failure;
  int requests = 0;
  // Grows by one charge id per close and is not cleared by open(), so the expected sizes count
  // over the whole test.
  std::vector<QString> closes;

  void SetUp() override {
    BatchEntryTest::SetUp();
    // The second function reads reply and failure when a request arrives, not when it is
    // installed, so tests can change both while a content is already open.
    AutoCategorizeService::setBackend({[](auto cb) { cb(true); },
                                       [this](const QString&, auto onReply, auto onError) {
                                         ++requests;
                                         if (failure) onError(*failure);
                                         else onReply(reply);
                                       }});
  }
  // A missing id marks the test as failed but doesn't stop it; the caller carries on with a
  // default row.
  CcChargeRow rowOf(const QString& id) {
    for (const CcChargeRow& c : cards().charges())
      if (c.id == id) return c;
    ADD_FAILURE() << "no charge " << id.toStdString();
    return {};
  }
  // Unlike rowOf(), this reports nothing for an unknown id and just returns a default card.
  CreditCardWithStats cardOf(const QString& id) {
    for (const CreditCardWithStats& c : cards().cardsWithStats())
      if (c.id == id) return c;
    return {};
  }
  // The content embedded in a window, closing through its callback.
  CardDetailChargeContent* open(const QString& chargeId) {
    makeShownWindow(1000, 800);
    // The row is read again on each call, so reopening a charge shows what the previous action
    // wrote.
    const CcChargeRow c = rowOf(chargeId);
    // chargeId is captured by copy because the callback runs after open() has returned. The
    // callback only records the close; nothing here removes the content from the window.
    auto* content = new CardDetailChargeContent(c, cardOf(c.cardId), false, [this, chargeId] {
      closes.push_back(chargeId);
    }, window.get());
    content->setGeometry(0, 0, 420, 800);
    content->show();
    settle();
    return content;
  }
  // The name and last four digits matter: the move test looks for both in the dialog line and in
  // the message.
  QString secondCard() {
    NewCreditCard card;
    card.name = QStringLiteral("Everyday Card");
    card.lastFour = QStringLiteral("4821");
    return cards().insertCard(card);
  }
};

TEST_F(ChargeDetailTest, ActionsByStatus) {
  const QString pending = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9), std::nullopt, "pending");
  const QString billed = addCharge(QStringLiteral("Deli"), 8, localMs(2026, 6, 2, 9));
  const QString payment = addPayment();
  // The dereference relies on addPayment() having linked at least one charge to the payment.
  const QString paid = *text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {payment});
  // Status "paid" but no payment row behind it. The expected actions differ from the other paid
  // charge only in "View payment batch", so that action hangs on the payment and not on the
  // status.
  const QString paidNoPayment = addCharge(QStringLiteral("Old"), 5, localMs(2026, 5, 2, 9), std::nullopt, "paid");
  const QStringList common{"Move to Another Card", "Edit", "Delete", "Auto Categorize"};
  struct Case {
    QString id;
    QStringList actions;
  };
  const Case cases[] = {
      {pending, QStringList{"Mark as Billed"} + common},
      {billed, QStringList{"Move back to Pending"} + common},
      {paid, {"Edit category or notes", "Auto Categorize", "View payment batch"}},
      {paidNoPayment, {"Edit category or notes", "Auto Categorize"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    CardDetailChargeContent* content = open(c.id);
    QStringList shown = content->actionTexts();
    QStringList wanted = c.actions;
    // Both lists are sorted, so the order of the actions is not checked, but a missing, extra or
    // doubled one still fails.
    shown.sort();
    wanted.sort();
    EXPECT_EQ(shown, wanted);
  }
}

TEST_F(ChargeDetailTest, StatusMovesWriteAndClose) {
  const QString pending = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9), std::nullopt, "pending");
  CardDetailChargeContent* content = open(pending);
  click(content->action(QStringLiteral("Mark as Billed")));
  settle();
  EXPECT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {pending}), QStringLiteral("billed"));
  EXPECT_EQ(closes.size(), 1u);
  // The content has to be opened again here, since the action wanted next is offered only for a
  // billed charge.
  content = open(pending);
  click(content->action(QStringLiteral("Move back to Pending")));
  settle();
  EXPECT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {pending}), QStringLiteral("pending"));
  // A failing write is said and the content stays.
  content = open(pending);
  // Has to follow the two successful moves, which write to the same table.
  failWritesTo(QStringLiteral("cc_charges"));
  click(content->action(QStringLiteral("Mark as Billed")));
  settle();
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error updating charge: ")));
  // Still the two closes of the earlier moves: the failed write added none.
  EXPECT_EQ(closes.size(), 2u);
}

TEST_F(ChargeDetailTest, CreditShowsPlusAndRewardsLine) {
  // A negative amount is a credit. The detail turns the sign round, so -25 reads "+$25.00".
  const QString credit = addCharge(QStringLiteral("Refund"), -25, localMs(2026, 6, 1, 9));
  CardDetailChargeContent* content = open(credit);
  EXPECT_EQ(content->findChild<QLabel*>(QStringLiteral("chargeAmount"))->text(), QStringLiteral("+$25.00"));
  EXPECT_FALSE(content->action(QStringLiteral("Auto Categorize")));  // a credit keeps its type's category
  EXPECT_FALSE(content->findChild<QWidget*>(QStringLiteral("rewardsLine")));

  // A row built in memory is enough for the text rule: 50 at 1.5 percent gives 0.75.
  CcChargeRow c;
  c.amount = 50;
  c.rewardPercent = 1.5;
  EXPECT_EQ(chargeRewardText(c), QStringLiteral("1.5% = $0.75"));
  // A manual zero is not the same as no manual value. It overrides the 1.5 percent and leaves no
  // reward text, where an unset value would fall back to that rate.
  c.manualRewardPercent = 0;
  EXPECT_EQ(chargeRewardText(c), std::nullopt);
  c.manualRewardPercent.reset();
  c.rewardPercent.reset();
  EXPECT_EQ(chargeRewardText(c), std::nullopt);
}

TEST_F(ChargeDetailTest, MoveToAnotherCard) {
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9));
  // With a single card there is nowhere to go.
  CardDetailChargeContent* content = open(charge);
  ModalOverlay* dialog = content->moveToCard();
  settle();
  EXPECT_TRUE(dialog->findChild<QLabel*>() &&
              [&] {
                for (QLabel* l : dialog->findChildren<QLabel*>())
                  if (l->text() == QStringLiteral("No other credit cards to move this charge to.")) return true;
                return false;
              }());
  // Ends the dialog without a choice, so it adds nothing to closes and the single close expected
  // after the move belongs to the move alone.
  dialog->finish();
  settle();

  const QString other = secondCard();
  // Gives the charge a manual rate so that the move has something to clear; without it the later
  // check for an empty column would prove nothing.
  cards().updateChargeRewardPercent(charge, 4.0);
  content = open(charge);
  dialog = content->moveToCard();
  settle();
  auto lines = dialog->findChildren<QPushButton*>(QStringLiteral("moveCardLine"));
  // Two cards exist by now but only one line is listed, because the charge's own card is left out.
  // The assert also guards the lines[0] below.
  ASSERT_EQ(lines.size(), 1);
  bool lastFourShown = false;
  for (QLabel* l : lines[0]->findChildren<QLabel*>()) lastFourShown |= l->text() == QStringLiteral("····4821");
  EXPECT_TRUE(lastFourShown);
  click(lines[0]);
  settle();
  EXPECT_EQ(text("SELECT card_id FROM cc_charges WHERE id = ?", {charge}), other);
  // The cast lets the text helper read a numeric column; no value means NULL, so the manual rate
  // did not travel to the new card.
  EXPECT_EQ(text("SELECT CAST(manual_reward_percent AS TEXT) FROM cc_charges WHERE id = ?", {charge}), std::nullopt);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Moved to Everyday Card."));
  EXPECT_EQ(closes.size(), 1u);

  // A billed charge of a payment batch stays where it is.
  const QString batch = addBatch(false);
  const QString inBatch = *text("SELECT id FROM cc_charges WHERE payment_batch_id = ? LIMIT 1", {batch});
  // Status "billed" takes the paid status out of the picture, leaving the link to the payment
  // batch as the reason for the refusal.
  db().customStatement("UPDATE cc_charges SET status = 'billed' WHERE id = ?", {inBatch}, {"cc_charges"});
  content = open(inBatch);
  // Calls moveTo() directly, past the card dialog, which shows that the refusal sits in the move
  // itself.
  content->moveTo(cardOf(other));
  settle();
  EXPECT_EQ(text("SELECT card_id FROM cc_charges WHERE id = ?", {inBatch}), cardId);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("This charge already has a payment applied and cannot be moved."));
  EXPECT_EQ(closes.size(), 1u);
}

TEST_F(ChargeDetailTest, DeleteAsksFirstAndHidesTheBillPayment) {
  const QString charge = addCharge(QStringLiteral("Internet"), 60, localMs(2026, 6, 1, 9));
  BillInput bill;
  bill.name = QStringLiteral("Internet");
  bill.expectedAmount = 60;
  bill.paymentMethod = QStringLiteral("card");
  const QString billId = recurringBillsDao(db()).insertBill(bill);
  BillPaymentInput paid;
  paid.billId = billId;
  paid.billingMonth = localMs(2026, 6, 1);
  paid.datePaid = localMs(2026, 6, 1, 9);
  paid.amountPaid = 60;
  // This link is what ties the bill payment to the charge, and the deletion must follow it to hide
  // both rows.
  paid.linkedExpenseId = charge;
  recurringBillsDao(db()).markAsPaid(paid);
  CardDetailChargeContent* content = open(charge);
  // Only opens the question. The first round cancels, to show that nothing is written or closed
  // before the answer.
  content->confirmDelete();
  settle();
  pressInTop("cancelDelete");
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_charges WHERE id = ?", {charge}), 0);
  EXPECT_TRUE(closes.empty());
  content->confirmDelete();
  settle();
  pressInTop("confirmDelete");
  // Deleting keeps the row and sets is_hidden, which is why it can still be selected by id
  // afterwards.
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_charges WHERE id = ?", {charge}), 1);
  EXPECT_EQ(scalar("SELECT is_hidden FROM recurring_bill_payments WHERE linked_expense_id = ?", {charge}), 1);
  EXPECT_EQ(closes.size(), 1u);
}

TEST_F(ChargeDetailTest, AutoCategorize) {
  const QString charge = addCharge(QStringLiteral("Pharmacy"), 20, localMs(2026, 6, 1, 9));
  CardDetailChargeContent* content = open(charge);
  ASSERT_TRUE(content->aiAvailable());
  click(content->action(QStringLiteral("Auto Categorize")));
  pumpEvents(8);
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = ?", {charge}), QStringLiteral("healthcare"));
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Category set to \"Healthcare\""));
  EXPECT_EQ(closes.size(), 1u);

  // A reply that matches no category is no error: the user gets a message, and the content stays
  // open.
  reply = QStringLiteral("no idea");
  content = open(charge);
  click(content->action(QStringLiteral("Auto Categorize")));
  pumpEvents(8);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("No matching category found."));
  EXPECT_EQ(closes.size(), 1u);

  failure = QStringLiteral("provider down");
  // Taken just before the click, so the difference of one belongs to this failure and not to
  // anything logged earlier.
  const qint64 logged = loggedErrors();
  // Reuses the same content, which is possible because the unmatched reply did not close it.
  click(content->action(QStringLiteral("Auto Categorize")));
  pumpEvents(8);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Auto-categorize failed. Please try again."));
  EXPECT_EQ(loggedErrors(), logged + 1);
  // The busy state must end after a failure too.
  EXPECT_FALSE(content->isCategorizing());
}

TEST_F(ChargeDetailTest, ViewPaymentBatchOpensThePayment) {
  const QString payment = addPayment();
  const QString paid = *text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {payment});
  makeShownWindow(1000, 800);
  auto* nav = new AppNavigator(window.get());
  nav->setGeometry(0, 0, 1000, 800);
  nav->show();
  // The detail is shown from a page inside the navigator, so that the payment link has a navigator
  // to open its screen on.
  auto* host = new QWidget;
  nav->push(host);
  settle();
  const CcChargeRow row = rowOf(paid);
  showCcChargeDetail(host, row, cardOf(row.cardId));
  settle();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  EXPECT_LE(dialog->surface()->width(), 420);
  auto* content = dialog->findChild<CardDetailChargeContent*>();
  ASSERT_TRUE(content);
  click(content->findChild<QPushButton*>(QStringLiteral("viewPaymentBatch")));
  settle();
  // The dialog must be gone as well as the new page opened, or it would stay on top of the payment
  // screen.
  EXPECT_FALSE(topOverlay(window.get()));
  auto* screen = qobject_cast<PaymentBatchScreen*>(nav->topPage());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->payment().id, payment);
}

TEST_F(ChargeDetailTest, NarrowWindowShowsASheetWithAHandle) {
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9));
  // At 420 wide the detail comes as a bottom sheet, while the 1000 wide window in the test above
  // gets a dialog at most 420 wide.
  makeShownWindow(420, 800);
  const CcChargeRow row = rowOf(charge);
  showCcChargeDetail(window.get(), row, cardOf(row.cardId));
  settle();
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->options().placement, OverlayPlacement::Bottom);
  EXPECT_TRUE(sheet->findChild<QFrame*>(QStringLiteral("dragHandle")));
  saveGalleryShot(window.get(), QStringLiteral("card_charge_detail_sheet"));
  sheet->finish();
  settle();
  const QString payment = addPayment();
  const CcChargeRow paid = rowOf(*text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {payment}));
  makeShownWindow(1000, 800);
  showCcChargeDetail(window.get(), paid, cardOf(paid.cardId));
  settle();
  saveGalleryShot(window.get(), QStringLiteral("card_charge_detail_paid_dialog"));
}

}  // namespace
