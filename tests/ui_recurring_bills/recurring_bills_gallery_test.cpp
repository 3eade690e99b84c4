// Renders "Scheduled Payments" (both tabs, narrow and wide) and its two
// dialogs to PNG files under the build folder (test-output/gallery).
#include "recurring_bills_fixture.h"

#include <QTabBar>

#include "features/recurring_bills/ui/bill_actions.h"

using namespace cw;
using namespace cw::bills;
using namespace cw::test;

namespace {

// Fills the database with one example of each state worth seeing in a picture. The tests save
// images and assert only that the rows and dialogs they need are there.
class RecurringBillsGallery : public RecurringBillsTest {
 protected:
  // With the clock on 10 June the bills spread over the states: Rent paid, City Power & Light past
  // its day 9, Phone pending on its due day, Internet due in three days, Car Insurance later, Gym
  // skipped. The function must return void because ASSERT_EQ returns without a value.
  void seed() {
    addAccount("chk", "Everyday Checking");
    addAccount("sav", "High Yield Savings");
    addCard("visa", "Travel Card", QStringLiteral("4821"));
    const QString rent = addBill("Rent", 1, 1450, QStringLiteral("https://landlord.example"));
    addBill("City Power & Light", 9, 96.2);
    const QString phone = addBill("Phone", 10, 45);
    addBill("Internet with a very long provider name that must be cut", 13, 80);
    addBill("Car Insurance", 22, 132.75);
    const QString gym = addBill("Gym", 28, 30);
    // The bills were just created on 10 June, after the due days of Rent and City Power & Light.
    // Moving creation to January makes those June dates count.
    db().customStatement(QStringLiteral("UPDATE recurring_bills SET created_at = ?"), {localMs(2026, 1, 1)},
                         {QStringLiteral("recurring_bills")});
    BillPaymentRequest r;
    r.billId = rent;
    r.billName = "Rent";
    r.billingMonth = junePaymentKey();
    r.payer = PaidFromOption{"chk", "Everyday Checking", "bank_account", std::nullopt};
    r.amountText = "1450";
    r.datePaid = localMs(2026, 6, 1);
    ASSERT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
    // The request is reused, so the payer, the billing month and the paid date of 1 June carry
    // over from Rent; only the fields set here differ.
    r.billId = phone;
    r.billName = "Phone";
    r.amountText = "45";
    r.status = "pending";
    r.notesText = "Autopay";
    ASSERT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
    (void)dao().skipBillForMonth(gym, junePaymentKey());
    PlannedTransferInput t;
    t.name = "Emergency fund";
    t.amount = 250;
    t.dueDayOfMonth = 5;
    t.fromAccountId = "chk";
    t.toAccountId = "sav";
    t.notes = "Half of every paycheck bonus goes here until the fund holds six months of costs.";
    (void)dao().insertTransfer(t);
    t.name = "Vacation";
    t.amount = 75;
    t.dueDayOfMonth = 21;
    // Clears the note carried over from the first transfer, so the pictures show one transfer with
    // a note and one without. The accounts stay the same for both.
    t.notes.reset();
    (void)dao().insertTransfer(t);
  }
};

// The widths lie on either side of the 720 pixel breakpoint, so 719 gives the narrow layout and
// 1200 the wide one. Each pass opens a new window over the same seeded rows.
TEST_F(RecurringBillsGallery, BothTabsNarrowAndWide) {
  seed();
  for (int width : {719, 1200}) {
    RecurringBillsScreen* s = openScreen(width, 820);
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_payments_%1").arg(width));
    // Index 1 is the transfers tab. The settle() after it lets the tab finish its layout before
    // the picture is taken.
    s->tabs()->setCurrentIndex(1);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_transfers_%1").arg(width));
  }
}

// Leaves out seed(), so both tabs have nothing to list.
TEST_F(RecurringBillsGallery, EmptyStates) {
  for (int width : {719, 1200}) {
    RecurringBillsScreen* s = openScreen(width, 700);
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_empty_%1").arg(width));
    s->tabs()->setCurrentIndex(1);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_transfers_empty_%1").arg(width));
  }
}

// Tapping a row leads to different dialogs by state: Car Insurance is unpaid and opens the payment
// dialog, while Phone already has a June payment and opens its history.
TEST_F(RecurringBillsGallery, Dialogs) {
  seed();
  for (int width : {480, 1200}) {
    RecurringBillsScreen* s = openScreen(width, 820);
    BillRow* row = rowNamed(s->checklist(), "Car Insurance");
    ASSERT_NE(row, nullptr);
    row->tap();
    settle();
    auto* d = dialog<MarkBillPaidDialog>();
    ASSERT_NE(d, nullptr);
    // The option text joins the card name and its last four digits, and must match what the payer
    // box shows exactly.
    chooseOption(d->payerBox(), "Travel Card ....4821");
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_mark_paid_%1").arg(width));
    // The payment dialog is closed without confirming, so Car Insurance is still unpaid when the
    // second width runs.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    settle();
    rowNamed(s->checklist(), "Phone")->tap();
    settle();
    ASSERT_NE(dialog<BillHistoryDialog>(), nullptr);
    saveGalleryShot(window.get(), QStringLiteral("recurring_bills_history_%1").arg(width));
  }
}

// Opens the dialogs through bill_actions on a bare window, with no scheduled payments screen
// behind them.
TEST_F(RecurringBillsGallery, ScheduleVariantDialogs) {
  seed();
  auto* snapshot = &bankAccountsDao(db());
  (void)snapshot->insertSnapshot("chk", 1204.17, localMs(2026, 6, 1));
  BillInput in;
  in.name = "Water & Sewer";
  in.expectedAmount = 64.3;
  in.dueDayOfMonth = 18;
  in.paymentMethod = "auto_debit";
  in.notes = "City utilities, account 4471";
  // The bill names its own account, and the test below presses confirm without choosing a payer by
  // hand.
  in.fromAccountId = "chk";
  in.managementUrl = "https://water.example";
  const QString water = dao().insertBill(in);
  for (int width : {480, 1200}) {
    showWindow(width, 820);
    bill_actions::showBillMarkPaidDialog(window.get(), bill(water), junePaymentKey());
    settle();
    ASSERT_NE(dialog<MarkBillPaidDialog>(), nullptr);
    saveGalleryShot(window.get(), QStringLiteral("bill_actions_mark_paid_%1").arg(width));
    click(dialog<MarkBillPaidDialog>()->findChild<QPushButton*>("confirmButton"));
    settle();
    // Adds a payment for May from the card, so the history covers an earlier month and another
    // kind of payer.
    BillPaymentInput old;
    old.billId = water;
    old.billingMonth = ShownMonth{2026, 5}.billingMonth();
    old.datePaid = localMs(2026, 5, 18);
    old.amountPaid = 61.9;
    old.paidFromAccountId = "visa";
    old.paidFromAccountType = "credit_card";
    old.paidFromLabel = "Travel Card ....4821";
    (void)dao().markAsPaid(old);
    bill_actions::showBillHistoryDialog(window.get(), bill(water), junePaymentKey());
    settle();
    ASSERT_NE(dialog<BillHistoryDialog>(), nullptr);
    saveGalleryShot(window.get(), QStringLiteral("bill_actions_history_%1").arg(width));
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    settle();
    // Removes this bill's payments so that the 1200 pass starts from the same unpaid bill as the
    // 480 pass.
    db().customStatement("DELETE FROM recurring_bill_payments WHERE bill_id = ?", {water},
                         {"recurring_bill_payments"});
  }
}

}  // namespace
