// The charge form: refunds, dates and status, links, matches, failures.
#include <QCompleter>
#include <QPlainTextEdit>

#include <QToolButton>
#include <QVBoxLayout>

#include "card_forms_fixture.h"
#include "shared/widgets/widget_helpers.h"
#include "features/credit_cards/cc_charge_entry_logic.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/scheduled_bill_picker.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

// Adds one card, so a form opened without arguments has something to charge, and helpers that open
// the form as a page and read back what it stored.
class ChargeForm : public test::CardFormsTest {
 protected:
  QString card;

  void SetUp() override {
    CardFormsTest::SetUp();
    card = addCard(QStringLiteral("Blue Card"));
  }
  // The window is made on the first call only. Later calls push another page onto the same
  // navigator, so one test can open several forms in turn, or set the clock before the first.
  LogCcChargeScreen* open(CcChargeFormArgs args = {}) {
    if (!window) shownWindow(500);
    return pushScreen(new LogCcChargeScreen(std::move(args), false));
  }
  // The merchant is added to whatever the field holds, while the amount replaces it; a prefilled
  // amount would otherwise run together with the typed one.
  static void enter(LogCcChargeScreen* s, const QString& merchant, const QString& amount) {
    typeInto(s->fields()->merchantEdit(), merchant);
    retype(s->fields()->amountEdit(), amount);
  }
  // Inserts the subscription first and then clears is_active with a statement of its own when the
  // test wants a stopped one.
  QString addSubscription(const QString& name, double amount, qint64 next, bool active = true) {
    SubscriptionInput in;
    in.name = name;
    in.amount = amount;
    in.nextBillingDate = next;
    const QString id = subscriptionsDao(db()).insertSubscription(in);
    if (!active)
      db().customStatement(QStringLiteral("UPDATE subscriptions SET is_active = 0 WHERE id = ?"), {id},
                           {QStringLiteral("subscriptions")});
    return id;
  }
  QString addBill(const QString& name, double amount) {
    BillInput in;
    in.name = name;
    in.expectedAmount = amount;
    in.dueDayOfMonth = 15;
    in.paymentMethod = QStringLiteral("credit_card");
    return recurringBillsDao(db()).insertBill(in);
  }
  qint64 chargeCount() { return count(QStringLiteral("SELECT COUNT(*) FROM cc_charges")); }
  // Tests read the columns by position: 0 amount, 1 cashback type, 2 category, 3 status, 4
  // subscription. There is no filter or order, so the table must hold exactly one charge when this
  // is called.
  QueryRow charge() {
    return row(QStringLiteral("SELECT amount, cashback_type, category_id, status, subscription_id, charge_date, "
                              "merchant, notes FROM cc_charges"));
  }
  ModalOverlay* overlay() { return test::topOverlay(window.get()); }
};

// The minus sign is all that makes this a refund: no switch is pressed. Title, button and refund
// box have to change while the amount is typed, before anything is saved.
TEST_F(ChargeForm, ANegativeAmountIsARefundStoredAsAStatementCredit) {
  auto* s = open();
  EXPECT_EQ(s->title(), QStringLiteral("Log CC Charge"));
  enter(s, QStringLiteral("Store Return"), QStringLiteral("-50"));
  EXPECT_EQ(s->title(), QStringLiteral("Log CC Refund"));
  EXPECT_EQ(s->fields()->submitButton()->text(), QStringLiteral("Log Refund"));
  // isVisibleTo(s) asks whether the box would show along with the form, so the answer does not
  // depend on the state of the window around it.
  EXPECT_TRUE(s->fields()->findChild<QWidget*>(QStringLiteral("refundBox"))->isVisibleTo(s));
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"))->text(), QStringLiteral("Log CC Refund"));
  click(s->fields()->submitButton());
  flush();
  ASSERT_EQ(chargeCount(), 1);
  const QueryRow r = charge();
  EXPECT_DOUBLE_EQ(r.at(0).toReal(), -50);
  // Neither value was chosen in the form. The cashback type is spelled with an underscore and the
  // category id with a hyphen, so the two strings are not interchangeable.
  EXPECT_EQ(r.at(1).toText(), QStringLiteral("statement_credit"));
  EXPECT_EQ(r.at(2).toText(), QStringLiteral("statement-credit"));
  EXPECT_EQ(checkpoints, 1);
}

// One form takes all the cases in turn, so a refused submit has to leave it open and ready for new
// input. A zero amount gets a different message from a missing one, and 0.00 counts as zero.
TEST_F(ChargeForm, BlankOrZeroAmountsAndMissingMerchantsAreRefused) {
  auto* s = open();
  struct Case {
    const char* merchant;
    const char* amount;
    const char* merchantError;
    const char* amountError;
  };
  for (const Case& c : {Case{"", "12", "Merchant is required", ""}, Case{"Cafe", "", "", "Amount is required"},
                        Case{"Cafe", "0", "", "Enter a valid amount"}, Case{"Cafe", "0.00", "", "Enter a valid amount"}}) {
    retype(s->fields()->merchantEdit(), QString::fromLatin1(c.merchant));
    retype(s->fields()->amountEdit(), QString::fromLatin1(c.amount));
    click(s->fields()->submitButton());
    EXPECT_EQ(s->fields()->merchantError(), QString::fromLatin1(c.merchantError)) << c.amount;
    EXPECT_EQ(s->fields()->amountError(), QString::fromLatin1(c.amountError)) << c.amount;
  }
  // Checked once after the loop: a charge stored by any of the cases would still be in the table,
  // and a checkpoint would still be counted.
  EXPECT_EQ(chargeCount(), 0);
  EXPECT_EQ(checkpoints, 0);
}

// With the clock at 12 March, two days back (10 March) is still pending and five days back (7
// March) is billed. A click on the status ends this: nine days back then stays pending, and one
// day back stays billed.
TEST_F(ChargeForm, PendingFollowsTheDateUntilSetByHand) {
  auto* s = open();
  EXPECT_EQ(s->status(), QStringLiteral("pending"));
  const QDateTime today = QDateTime::fromMSecsSinceEpoch(nowMs());
  s->chooseDay(today);
  EXPECT_EQ(s->date(), today);  // today keeps the time
  s->chooseDay(today.addDays(-2));
  EXPECT_EQ(s->status(), QStringLiteral("pending"));
  s->chooseDay(today.addDays(-5));
  EXPECT_EQ(s->status(), QStringLiteral("billed"));
  EXPECT_EQ(s->date().time(), QTime(12, 0));  // another day takes noon
  // Chosen by hand, the status no longer follows the date.
  click(s->fields()->statusChoice()->button(QStringLiteral("pending")));
  s->chooseDay(today.addDays(-9));
  EXPECT_EQ(s->status(), QStringLiteral("pending"));
  click(s->fields()->statusChoice()->button(QStringLiteral("billed")));
  s->chooseDay(today.addDays(-1));
  EXPECT_EQ(s->status(), QStringLiteral("billed"));
  enter(s, QStringLiteral("Diner"), QStringLiteral("20"));
  click(s->fields()->submitButton());
  // The date alone would have made yesterday pending, so a stored billed proves that the choice by
  // hand reaches the database.
  EXPECT_EQ(charge().at(3).toText(), QStringLiteral("billed"));
}

TEST_F(ChargeForm, BillingMonthStartsAtLocalMidnightOfTheFirst) {
  // The clock moves into April so that 31 March lies in the past and in an earlier month than
  // today.
  clock.set(test::nyMs(2025, 4, 2, 9));
  auto* s = open();
  s->chooseDay(QDateTime(QDate(2025, 3, 31), QTime(14, 0)));
  // 31 March at 14:00 gives 1 March at 00:00. The hour 0 is passed because nyMs would otherwise
  // return noon.
  EXPECT_EQ(s->billingMonth(), test::nyMs(2025, 3, 1, 0));
}

// A bill is paid for one month, so its link ends when the charge moves to another; a subscription
// link is not tied to a month. The clock stands at 2 May, which puts days of both May and April in
// the past.
TEST_F(ChargeForm, AnotherMonthDropsTheBillButKeepsTheSubscription) {
  clock.set(test::nyMs(2025, 5, 2, 9));
  const QString bill = addBill(QStringLiteral("Phone"), 60);
  auto* s = open();
  // The result is built by hand and handed to the form, so the picker itself is never opened here.
  ScheduledPickerResult pick;
  pick.billId = bill;
  pick.billName = QStringLiteral("Phone");
  pick.billAmount = 60;
  pick.billNotes = QStringLiteral("Family plan");
  s->applyScheduledPick(pick);
  EXPECT_EQ(s->fields()->merchantEdit()->text(), QStringLiteral("Phone"));
  EXPECT_EQ(s->fields()->amountEdit()->text(), QStringLiteral("60.00"));
  EXPECT_EQ(s->fields()->notesEdit()->toPlainText(), QStringLiteral("Family plan"));
  s->chooseDay(QDateTime(QDate(2025, 5, 1), QTime(0, 0)));
  EXPECT_EQ(s->linkedBillId(), bill);  // same month
  // Only one day earlier than the choice above, but across the month boundary: the month decides,
  // not the distance in days.
  s->chooseDay(QDateTime(QDate(2025, 4, 30), QTime(0, 0)));
  EXPECT_EQ(s->linkedBillId(), std::nullopt);
  // The April lookup finds the bill unpaid there, so the row stays offered.
  EXPECT_TRUE(s->hasScheduledOptions());

  ScheduledPickerResult sub;
  sub.subscriptionId = addSubscription(QStringLiteral("Music"), 9.99, test::nyMs(2025, 6, 1));
  sub.subscriptionName = QStringLiteral("Music");
  sub.subscriptionAmount = 9.99;
  s->applyScheduledPick(sub);
  // The form still stands on 30 April from the step above, so this is a change of month too, and
  // the subscription has to survive it.
  s->chooseDay(QDateTime(QDate(2025, 5, 2), QTime(0, 0)));
  EXPECT_EQ(s->linkedSubscriptionId(), sub.subscriptionId);
}

// Each keystroke in the merchant field starts the wait again, so the category is looked up once
// typing pauses and not for every letter.
TEST_F(ChargeForm, KeywordCategoryWaitsForTheLastKeystroke) {
  const QString category = categoriesDao(db()).insertCategory(QStringLiteral("Zorblax"));
  // Set before the form opens, and long enough to observe the timer while it runs. TearDown puts
  // the usual delay back.
  LogCcChargeScreen::categoryDelayMs = 1000;
  auto* s = open();
  typeInto(s->fields()->merchantEdit(), QStringLiteral("Zorblax Mar"));
  ASSERT_TRUE(s->categoryTimer().isActive());
  QTest::qWait(200);
  // About 800 ms are left after the wait of 200. The next key sets the timer back to about 1000,
  // which is why the remaining time must grow; a timer left running would show less.
  const int waited = s->categoryTimer().remainingTime();
  typeInto(s->fields()->merchantEdit(), QStringLiteral("k"));
  EXPECT_GT(s->categoryTimer().remainingTime(), waited);  // started again
  EXPECT_EQ(s->categoryId(), std::nullopt);
  // Runs the event loop until the timer has fired and the category is set. The merchant is then
  // Zorblax Mark, which contains the category's name.
  EXPECT_TRUE(QTest::qWaitFor([&] { return s->categoryId().has_value(); }, 5000));
  EXPECT_EQ(s->categoryId(), category);
  // A chosen category stays; typing starts no new wait.
  const QString other = categoriesDao(db()).insertCategory(QStringLiteral("Other Things"));
  s->chooseCategory(other);
  // This text would match the first category again, so a lookup that still ran would replace the
  // choice made by hand.
  typeInto(s->fields()->merchantEdit(), QStringLiteral(" Zorblax"));
  EXPECT_FALSE(s->categoryTimer().isActive());
  EXPECT_EQ(s->categoryId(), other);
}

// A single letter offers nothing although all three stored merchants begin with it. The second
// typing adds to the first and makes Cos, which fits Costco and Cost Plus but not Coffee Bar.
TEST_F(ChargeForm, MerchantOptionsComeFromTwoCharacters) {
  for (const char* m : {"Costco", "Coffee Bar", "Cost Plus"}) {
    NewCcCharge c;
    c.cardId = card;
    c.merchant = QString::fromLatin1(m);
    c.amount = 5;
    c.chargeDate = nowMs();
    creditCardsDao(db()).insertCharge(c);
  }
  auto* s = open();
  typeInto(s->fields()->merchantEdit(), QStringLiteral("C"));
  EXPECT_EQ(s->fields()->merchantCompleter()->model()->rowCount(), 0);
  typeInto(s->fields()->merchantEdit(), QStringLiteral("os"));
  EXPECT_EQ(s->fields()->merchantCompleter()->model()->rowCount(), 2);
}

// One amount stored on the bill and the subscription, the amount charged, and whether the stored
// one should change. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct LinkCase {
  const char* name;
  double linkedAmount;
  double charged;
  bool updated;
};

class ChargeLinkAmounts : public ChargeForm, public ::testing::WithParamInterface<LinkCase> {};

// The amount field keeps two decimals, so the half-cent rule is driven
// through the save itself.
TEST_P(ChargeLinkAmounts, BillAndSubscriptionTakeTheChargeOnlyBeyondHalfACent) {
  const LinkCase& c = GetParam();
  CcChargeEntry e;
  e.cardId = card;
  e.cardName = QStringLiteral("Blue Card");
  e.merchant = QStringLiteral("Internet");
  e.amount = c.charged;
  e.chargeDate = nowMs();
  // Bill and subscription are linked to the same charge, so one save covers both. The entry also
  // carries their stored amounts, against which the charge can be compared.
  e.billId = addBill(QStringLiteral("Internet"), c.linkedAmount);
  e.billAmount = c.linkedAmount;
  e.subscriptionId = addSubscription(QStringLiteral("Stream"), c.linkedAmount, test::nyMs(2025, 4, 12));
  e.subscriptionAmount = c.linkedAmount;
  saveCcChargeEntry(db(), e);
  const double bill = row(QStringLiteral("SELECT expected_amount FROM recurring_bills WHERE id = ?"), {*e.billId}).at(0).toReal();
  const double sub = row(QStringLiteral("SELECT amount FROM subscriptions WHERE id = ?"), {*e.subscriptionId}).at(0).toReal();
  // Starting from 15.99, a charge of 15.994 differs by 0.004 and changes nothing, while 15.996
  // differs by 0.006 and is taken over. The tolerance must stay far below these differences, or
  // both outcomes would pass.
  EXPECT_NEAR(bill, c.updated ? c.charged : c.linkedAmount, 1e-9);
  EXPECT_NEAR(sub, c.updated ? c.charged : c.linkedAmount, 1e-9);
  // The payment records what was really charged in every case, even where the bill keeps its own
  // expected amount.
  EXPECT_NEAR(row(QStringLiteral("SELECT amount_paid FROM recurring_bill_payments")).at(0).toReal(), c.charged, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Threshold, ChargeLinkAmounts,
                         ::testing::Values(LinkCase{"larger", 15.99, 16.49, true},
                                           LinkCase{"withinHalfCent", 15.99, 15.994, false},
                                           LinkCase{"justBeyond", 15.99, 15.996, true},
                                           LinkCase{"equal", 20.0, 20.0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChargeForm, ALinkedBillIsPaidByTheChargeForItsMonth) {
  const QString bill = addBill(QStringLiteral("Internet"), 15.99);
  auto* s = open();
  ScheduledPickerResult pick;
  pick.billId = bill;
  pick.billName = QStringLiteral("Internet");
  pick.billAmount = 15.99;
  s->applyScheduledPick(pick);
  // The pick filled in 15.99. Raising it by 0.50 lets the test tell the charged amount from the
  // bill's, both in the payment and in the new expected amount.
  retype(s->fields()->amountEdit(), QStringLiteral("16.49"));
  click(s->fields()->submitButton());
  flush();
  const QueryRow paid = row(QStringLiteral("SELECT amount_paid, billing_month, paid_from_account_id, "
                                           "paid_from_account_type, paid_from_label, linked_expense_id, status FROM "
                                           "recurring_bill_payments"));
  EXPECT_NEAR(paid.at(0).toReal(), 16.49, 1e-9);
  // The charge is dated 12 March, but the payment is filed under the first of that month at local
  // midnight.
  EXPECT_EQ(paid.at(1).toInteger(), test::nyMs(2025, 3, 1, 0));
  EXPECT_EQ(paid.at(2).toText(), card);
  EXPECT_EQ(paid.at(3).toText(), QStringLiteral("credit_card"));
  EXPECT_EQ(paid.at(4).toText(), QStringLiteral("Blue Card"));
  // The payment points back to the charge that made it, so the charge's id must be known when the
  // payment is written.
  EXPECT_EQ(paid.at(5).toText(), row(QStringLiteral("SELECT id FROM cc_charges")).at(0).toText());
  EXPECT_EQ(paid.at(6).toText(), QStringLiteral("pending"));
  EXPECT_NEAR(row(QStringLiteral("SELECT expected_amount FROM recurring_bills")).at(0).toReal(), 16.49, 1e-9);

  // A subscription chosen in the picker is linked, and nothing is asked.
  const QString sub = addSubscription(QStringLiteral("Stream"), 16.49, nowMs() + 86400000);
  auto* again = open();
  ScheduledPickerResult subPick;
  subPick.subscriptionId = sub;
  subPick.subscriptionName = QStringLiteral("Stream");
  subPick.subscriptionAmount = 16.49;
  again->applyScheduledPick(subPick);
  click(again->fields()->submitButton());
  flush();
  EXPECT_EQ(overlay(), nullptr);
  // Filtered by subscription, because the bill's charge from the first half is still in the table.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = ?"), {sub}), 1);
}

// The charge is saved first and the question comes after, so the answer only adds a link to a row
// that already exists.
TEST_F(ChargeForm, MatchingSubscriptionsAreOfferedAfterTheSave) {
  clock.set(test::nyMs(2025, 3, 3, 10));
  // Two days after the charge of 3 March and 0.50 above its amount, which still counts as a match.
  const QString near = addSubscription(QStringLiteral("Video"), 15.99, test::nyMs(2025, 3, 5));
  // The same price as Video, but due five days after the charge: the date alone rules it out.
  addSubscription(QStringLiteral("Far"), 15.99, test::nyMs(2025, 3, 8));
  // The exact amount charged below and due the next day, so only its being inactive keeps it out.
  addSubscription(QStringLiteral("Stopped"), 15.49, test::nyMs(2025, 3, 4), false);

  // One match: Link.
  auto* s = open();
  enter(s, QStringLiteral("Video Co"), QStringLiteral("15.49"));
  click(s->fields()->submitButton());
  flush();
  ASSERT_TRUE(overlay());
  EXPECT_EQ(checkpoints, 1);  // started once the charge was stored
  // The form counts as saving until the question is answered, even though the charge is already in
  // the database.
  EXPECT_TRUE(s->isSaving());
  click(overlay()->findChild<QPushButton*>(QStringLiteral("subscriptionLink")));
  flush();
  EXPECT_EQ(charge().at(4).toText(), near);
  // The answer also ends the form: its page is no longer the current one.
  EXPECT_NE(nav->currentWidget(), s);

  // Several matches: the second row links; Skip links nothing.
  const QString second = addSubscription(QStringLiteral("Video Plus"), 16.0, test::nyMs(2025, 3, 2));
  for (bool skip : {false, true}) {
    // charge() reads the only row of the table, so the charge of the round before has to go first.
    db().customStatement(QStringLiteral("DELETE FROM cc_charges"), {}, {QStringLiteral("cc_charges")});
    auto* f = open();
    enter(f, QStringLiteral("Streaming"), QStringLiteral("15.50"));
    click(f->fields()->submitButton());
    flush();
    ASSERT_TRUE(overlay());
    QList<QWidget*> options = overlay()->findChildren<QWidget*>(QStringLiteral("subscriptionOption"));
    ASSERT_EQ(options.size(), 2);
    // The second row is clicked because a form that linked the first match regardless of the
    // choice would then be caught.
    click(skip ? overlay()->findChild<QPushButton*>(QStringLiteral("subscriptionSkip")) : options[1]);
    flush();
    EXPECT_EQ(charge().at(4).isNull(), skip);
    if (!skip) {
      EXPECT_EQ(charge().at(4).toText(), second);
    }
  }

  // A credit matches nothing.
  db().customStatement(QStringLiteral("DELETE FROM cc_charges"), {}, {QStringLiteral("cc_charges")});
  auto* credit = open();
  // The amount that brought up the question above, with its sign turned, so the sign is what keeps
  // the question away.
  enter(credit, QStringLiteral("Video Co"), QStringLiteral("-15.49"));
  click(credit->fields()->submitButton());
  flush();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(chargeCount(), 1);
}

// The write that fails is the bill's payment, not the charge itself. An empty charge table
// afterwards shows that the two are stored together or not at all.
TEST_F(ChargeForm, AFailedSaveLeavesNoChargeAndStartsNoCheckpoint) {
  const QString bill = addBill(QStringLiteral("Gym"), 30);
  auto* s = open();
  ScheduledPickerResult pick;
  pick.billId = bill;
  pick.billName = QStringLiteral("Gym");
  pick.billAmount = 30;
  s->applyScheduledPick(pick);
  failWritesOf(QStringLiteral("recurring_bill_payments"));
  click(s->fields()->submitButton());
  flush();
  // Only the start of the message is compared, since the rest is the text of the error.
  EXPECT_TRUE(snack().startsWith(QStringLiteral("Error logging charge: "))) << snack().toStdString();
  EXPECT_EQ(chargeCount(), 0);
  EXPECT_EQ(checkpoints, 0);
  // Saving has to be reset on failure and the page kept, or the second submit below could not go
  // through.
  EXPECT_FALSE(s->isSaving());
  EXPECT_EQ(nav->currentWidget(), s);

  healWritesOf(QStringLiteral("recurring_bill_payments"));
  // Nothing is entered again, so the form must have kept its fields and the linked bill. Exactly
  // one charge and one payment then show that the first attempt left nothing behind.
  click(s->fields()->submitButton());
  flush();
  EXPECT_EQ(chargeCount(), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM recurring_bill_payments")), 1);
  EXPECT_EQ(checkpoints, 1);
}

TEST_F(ChargeForm, OpeningPrefillsFromTheSubscriptionAndChoosesACard) {
  addCard(QStringLiteral("Amber Card"));
  // The row is filled by hand and passed to the form. The category is set only here, not through
  // addSubscription, so the form has to take it from this row.
  SubscriptionRow sub;
  sub.id = addSubscription(QStringLiteral("Cloud Storage"), 1299.5, test::nyMs(2025, 3, 20));
  sub.name = QStringLiteral("Cloud Storage");
  sub.amount = 1299.5;
  sub.categoryId = QStringLiteral("entertainment");
  CcChargeFormArgs args;
  args.subscription = sub;
  args.date = QDateTime::fromMSecsSinceEpoch(test::nyMs(2025, 3, 20));  // after now: today is kept
  // An id that fits no card. The form falls back to the first card in its list instead of opening
  // with none.
  args.initialCardId = QStringLiteral("archived-or-gone");
  auto* s = open(args);
  EXPECT_EQ(s->date().date(), QDate(2025, 3, 12));
  EXPECT_EQ(s->fields()->merchantEdit()->text(), QStringLiteral("Cloud Storage"));
  EXPECT_EQ(s->fields()->amountEdit()->text(), QStringLiteral("1,299.50"));
  EXPECT_EQ(s->categoryId(), QStringLiteral("entertainment"));
  EXPECT_EQ(s->linkedSubscriptionId(), sub.id);
  // Amber Card was added after Blue Card but comes first, so the list goes by name and not by age.
  EXPECT_EQ(s->cards().front().name, QStringLiteral("Amber Card"));
  EXPECT_EQ(s->selectedCardId(), s->cards().front().id);

  args.initialCardId = card;
  args.date = QDateTime(QDate(2025, 3, 10), QTime(8, 0));
  auto* chosen = open(args);
  // Blue Card is not first in the list, so a valid id really is used and the fallback is not
  // taken.
  EXPECT_EQ(chosen->selectedCardId(), card);
  // Only the day of the argument counts: 08:00 was passed in, and the form sets noon as it does
  // for any day other than today.
  EXPECT_EQ(chosen->date(), QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
}

TEST_F(ChargeForm, AReceiptFillsAChargeAndItsOwnDate) {
  auto* s = open();
  ParsedRecord r;
  r.merchant = QStringLiteral("Hardware Store");
  // A receipt is read as a purchase, so the sign is dropped: -12 fills in 12.00, whereas the same
  // amount typed by hand would make a refund.
  r.amount = -12;
  r.date = QDateTime(QDate(2025, 3, 4), QTime(17, 45));
  s->fillFromAi(r);
  EXPECT_EQ(s->fields()->amountEdit()->text(), QStringLiteral("12.00"));
  // The receipt's time, 17:45, is kept, unlike a day chosen in the form, which takes noon. Eight
  // days before today also makes the charge billed.
  EXPECT_EQ(s->date(), r.date);
  EXPECT_EQ(s->status(), QStringLiteral("billed"));
  EXPECT_FALSE(s->isRefund());
}

TEST_F(ChargeForm, TheCardWebsiteOpensOnlySafeLinks) {
  for (auto [url, opened] : {std::pair{"https://bank.example/login", true}, std::pair{"http://bank.example", false},
                             std::pair{"javascript:alert(1)", false}}) {
    // The address is part of the name, so each round gets an institution of its own; a repeated
    // name would not be inserted again.
    const QString inst = institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("Bank ") + QString::fromLatin1(url),
                                                                          QStringLiteral("#123456"));
    db().customStatement(QStringLiteral("UPDATE financial_institutions SET portal_url = ? WHERE id = ?"),
                         {QString::fromLatin1(url), inst}, {QStringLiteral("financial_institutions")});
    const QString id = addCardWithIssuer(QStringLiteral("AAA ") + QString::fromLatin1(url), inst);
    CcChargeFormArgs args;
    args.initialCardId = id;
    auto* s = open(args);
    // The form holds the stored text unchanged for all three, so the decision whether to open it
    // is made at the click.
    EXPECT_EQ(s->portalUrl(), QString::fromLatin1(url));
    // The launcher keeps its list through all rounds, so the test looks at the growth: one more
    // for https, none for http or javascript.
    const size_t before = launcher.openedLinks().size();
    click(s->fields()->findChild<QToolButton*>(QStringLiteral("openCardWebsite")));
    EXPECT_EQ(launcher.openedLinks().size(), before + (opened ? 1 : 0)) << url;
  }
}

TEST_F(ChargeForm, WithoutCardsTheFormSaysSo) {
  // The card added by SetUp is hidden, not deleted: a form that finds only hidden cards behaves as
  // if there were none.
  db().customStatement(QStringLiteral("UPDATE credit_cards SET is_hidden = 1"), {}, {QStringLiteral("credit_cards")});
  auto* s = open();
  EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("NoCardsState")));
  // The fields object still exists and can be asked; it is merely not shown.
  EXPECT_FALSE(s->fields()->isVisibleTo(s));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// These tests go through openCcChargeForm and the router, where ChargeForm builds the screen
// itself. No card is added in advance.
class ChargeDialog : public test::CardFormsTest {};

// The names begin with A and B so that the card with a website comes first in the list and the
// plain one last.
TEST_F(ChargeDialog, TheSidePanelNeedsAWebsiteAndRoom) {
  const QString inst = institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("Web Bank"), QStringLiteral("#123456"));
  db().customStatement(QStringLiteral("UPDATE financial_institutions SET portal_url = 'https://web.example' WHERE id = ?"),
                       {inst}, {QStringLiteral("financial_institutions")});
  const QString withSite = addCardWithIssuer(QStringLiteral("A Web Card"), inst);
  addCard(QStringLiteral("B Plain Card"));
  // Wide enough for the form to open in an overlay, which the panel can then widen.
  shownWindow(1100);
  openCcChargeForm(window.get(), {.initialCardId = withSite});
  flush();
  ModalOverlay* overlay = test::topOverlay(window.get());
  ASSERT_TRUE(overlay);
  auto* s = overlay->findChild<LogCcChargeScreen*>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->dialogHeader()->expandButton());
  EXPECT_EQ(s->dialogHeader()->expandButton()->toolTip(), QStringLiteral("Expand"));
  click(s->dialogHeader()->expandButton());
  flush();
  EXPECT_TRUE(s->panelShown());
  EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("ccChargeRightPanel")));
  EXPECT_EQ(s->dialogHeader()->expandButton()->toolTip(), QStringLiteral("Collapse"));
  EXPECT_GT(overlay->surface()->width(), 900);

  // Opening the panel is no input of the form.
  EXPECT_FALSE(hasUnsavedInput(s));

  // A card without a website offers no toggle.
  const QString plain = s->cards().back().id;
  s->chooseCard(plain);
  flush();
  EXPECT_FALSE(s->panelShown());
  // The button is asked for anew because changing the card takes it away; a pointer kept from
  // before must not be used here.
  EXPECT_EQ(s->dialogHeader()->expandButton(), nullptr);
  // The card chosen is: the close asks first.
  click(overlay->findChild<QToolButton*>(QStringLiteral("dialogClose")));
  flush();
  // The question now lies above the form's own overlay, so the top one is no longer the form.
  ModalOverlay* question = test::topOverlay(window.get());
  ASSERT_TRUE(question);
  ASSERT_EQ(question->objectName(), QStringLiteral("unsavedInputDialog"));
  click(question->findChild<QPushButton*>(QStringLiteral("unsavedDiscard")));
  flush();
  // Discard closes both the question and the form beneath it, so no overlay may remain.
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
}

// The names are known to the router through the registration in SetUp. The path is then followed
// at width 500, where the charge form opens as a page of the navigator.
TEST_F(ChargeDialog, TheThreeFormsAreRouted) {
  for (const char* screen : {"AddEditCreditCardScreen", "CcEducationScreen", "LogCcChargeScreen"})
    EXPECT_TRUE(AppRouter::hasScreen(QString::fromLatin1(screen))) << screen;
  shownWindow(500);
  nav->pushNamed(QStringLiteral("/cc-charges/add"));
  flush();
  EXPECT_TRUE(qobject_cast<LogCcChargeScreen*>(nav->currentWidget()));
}

}  // namespace
}  // namespace cw
