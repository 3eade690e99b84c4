/*
 * Tests the recurring bill editor at two levels: the field checks and the mapping between form
 * values and an action are called directly, while the other tests drive the real form in a window.
 * The widget tests share one path: store a row or prepare an action, open the form with openBill,
 * type, choose a payer, pressSubmit, then compare the stored row, the action or the error text.
 * openBill replaces the fixture's window, so a form pointer is good only until the next openBill
 * or window.reset(). After a submit that closes the form, only the row or the action may be read.
 */
#include "bill_editors_fixture.h"
#include "features/bills/recurring_bill_form_logic.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

// The fixed amount lets a test that reopens the bill expect 1234.5 to show as "1,234.50". Leaving
// out both ids gives a bill without a payer; giving both builds the conflicting row that the payer
// test saves again to see which one wins.
BillInput billOf(const QString& name, std::optional<QString> account = {}, std::optional<QString> card = {}) {
  BillInput b;
  b.name = name;
  b.expectedAmount = 1234.5;
  b.dueDayOfMonth = 9;
  b.paymentMethod = "debit";
  b.fromAccountId = std::move(account);
  b.linkedCardId = std::move(card);
  return b;
}

}  // namespace

TEST(BillFormChecks, FieldRules) {
  // Exactly at the name limit, so adding one character ("b", 129 in total) must tip it over.
  const QString n128(128, 'a');
  struct Case {
    // A check returns the message to show, or nullopt when the text is accepted. The shared
    // signature lets one table cover four functions.
    std::optional<QString> (*check)(const QString&);
    QString text;
    std::optional<QString> error;
  } cases[] = {
      {billNameError, "", "Name is required"},
      {billNameError, "   ", "Name is required"},
      {billNameError, n128, std::nullopt},
      {billNameError, "  " + n128 + "  ", std::nullopt},  // the limit applies after trimming
      {billNameError, n128 + "b", "Too long (max 128 characters)"},
      {billAmountError, "", "Amount is required"},
      {billAmountError, "  ", "Amount is required"},
      {billAmountError, "0", "Enter a valid amount"},
      {billAmountError, "0.00", "Enter a valid amount"},
      {billAmountError, "-5", "Enter a valid amount"},
      {billAmountError, "1,234.5", std::nullopt},
      {billNotesError, QString(500, 'n'), std::nullopt},
      {billNotesError, QString(501, 'n'), "Too long (max 500 characters)"},
      {billPortalError, "", std::nullopt},
      {billPortalError, "   ", std::nullopt},
      {billPortalError, "example.com/pay", "Must start with http:// or https://"},
      {billPortalError, "ftp://example.com", "Must start with http:// or https://"},
      {billPortalError, "HTTPS://EXAMPLE.COM/PAY", std::nullopt},
      {billPortalError, "Http://example.com", std::nullopt},
  };
  // One loop runs the whole table, so the tested text is printed to tell which entry failed.
  for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.error) << c.text.toStdString();
}

// A real id goes into the resolved field and a pending choice goes into the hint by its name,
// leaving both resolved ids empty. The table also fixes what happens to the other hint: choosing a
// card, stored or pending, drops the account hint, but choosing an account leaves the card hint
// "old card" in place. With no payer at all both ids are cleared and both hints stay.
TEST(BillFormChecks, ActionPayerCasesKeepUnnamedHints) {
  struct Case {
    std::optional<QString> from, card;
    std::optional<QString> ra, rc, accountHint, cardHint;
  } cases[] = {
      {std::nullopt, QString("card-9"), std::nullopt, QString("card-9"), std::nullopt, QString("old card")},
      {std::nullopt, pendingChoice("New Visa"), std::nullopt, std::nullopt, std::nullopt, QString("New Visa")},
      {pendingChoice("New Checking"), std::nullopt, std::nullopt, std::nullopt, QString("New Checking"),
       QString("old card")},
      {QString("acc-2"), std::nullopt, QString("acc-2"), std::nullopt, QString("old account"), QString("old card")},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString("old account"), QString("old card")},
  };
  for (const Case& c : cases) {
    // Both ids and both hints start filled, so a field that is left alone shows its old value and
    // a cleared one shows nullopt; empty starting values could not tell these apart.
    AddSubscriptionAction a;
    a.amount = 10;
    a.accountHint = "old account";
    a.cardHint = "old card";
    a.resolvedAccountId = "acc-1";
    a.resolvedCardId = "card-1";
    a.category = "Utilities";
    BillFormValues v;
    v.name = " Water ";
    // The mapping is called without the form's own checks, so it has to cope with text that is not
    // a number.
    v.amount = "not a number";
    v.dueDay = 12;
    v.fromAccountId = c.from;
    v.linkedCardId = c.card;
    applyBillFormToAction(v, a);
    EXPECT_EQ(a.resolvedAccountId, c.ra);
    EXPECT_EQ(a.resolvedCardId, c.rc);
    EXPECT_EQ(a.accountHint, c.accountHint);
    EXPECT_EQ(a.cardHint, c.cardHint);
    EXPECT_EQ(a.name, "Water");
    EXPECT_EQ(a.amount, 10);  // unreadable: the old amount stays
    EXPECT_EQ(a.billingDay, 12);
    EXPECT_EQ(a.category, QString("Utilities"));  // not carried
    EXPECT_FALSE(a.notes.has_value());
  }
}

// The input alone picks the mode: a bill means edit, an action means editing that action, and
// neither means adding a new bill.
TEST_F(BillEditorsTest, ModesTitlesAndDefaults) {
  AddSubscriptionAction action;
  struct Case {
    RecurringBillEditorInput input;
    QString title, submit;
  } cases[] = {
      {{.bill = row(bills().insertBill(billOf("Rent")))}, "Edit Payment", "Save Changes"},
      {{.action = &action}, "Utility Details", "Save"},
      {{}, "Add Scheduled Payment", "Add Bill"},
  };
  for (const Case& c : cases) {
    AddEditRecurringBillScreen* form = openBill(c.input);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), c.title);
    EXPECT_EQ(named<QPushButton>(form, "submitButton")->text(), c.submit);
    // Destroys the form along with its window, so the pointer must not be used after this.
    window.reset();
  }
  // The same blank input again, this time for the values a new bill starts with. The due day is 1
  // here, whereas an action without a day loads as 15.
  AddEditRecurringBillScreen* form = openBill();
  const BillFormValues v = form->values();
  EXPECT_EQ(v.dueDay, 1);
  EXPECT_EQ(v.paymentMethod, "auto_debit");
  EXPECT_EQ(v.categoryId, QString("bills-fixed"));
  EXPECT_TRUE(named<QPushButton>(form, "segment_auto_debit")->isChecked());
}

// With no accounts or cards stored, the payer field is hidden and the bill may be saved without a
// payer. Once an account exists, choosing "None" is refused instead.
TEST_F(BillEditorsTest, BlankFormWithoutPayersSavesTrimmedRowWithNulls) {
  AddEditRecurringBillScreen* form = openBill();
  EXPECT_FALSE(form->payerFieldShown());
  setLine(form, "billName", "  electric co  ");
  setLine(form, "billAmount", "1234.5");
  // The text is typed key by key, so the thousands comma appears as the field formats it. Saving
  // must read "1,234.5" back as 1234.5.
  EXPECT_EQ(named<QLineEdit>(form, "billAmount")->text(), "1,234.5");
  pressSubmit(form);
  EXPECT_FALSE(editorOpen());
  // onlyRow is empty unless there is exactly one row, so this guards the reads below and also
  // shows that the submit wrote a single bill.
  const auto saved = onlyRow();
  ASSERT_TRUE(saved);
  // The name is trimmed and its words are capitalised: "  electric co  " is stored as "Electric
  // Co".
  EXPECT_EQ(saved->name, "Electric Co");
  EXPECT_EQ(saved->expectedAmount, 1234.5);
  EXPECT_EQ(saved->type, "bill");
  EXPECT_EQ(saved->paymentMethod, "auto_debit");
  EXPECT_EQ(saved->categoryId, QString("bills-fixed"));
  // An optional that holds an empty string still counts as set, so this requires untouched fields
  // to be stored as null and not as empty text.
  EXPECT_FALSE(saved->notes || saved->managementUrl || saved->fromAccountId || saved->linkedCardId);
  EXPECT_EQ(saved->createdAt, kJune10);
  EXPECT_EQ(saved->frequency, "monthly");
  EXPECT_EQ(saved->isActive, 1);
}

TEST_F(BillEditorsTest, FieldErrorsBlockTheWrite) {
  // The account makes the payer field appear and gives it a default, so the cases below fail on
  // their own field and not on a missing payer.
  addAccount("acc-1", "Checking");
  struct Case {
    QString name, amount, notes, portal;
    const char* field;
    QString error;
  } cases[] = {
      {"", "10", "", "", "billName", "Name is required"},
      {"Gas", "", "", "", "billAmount", "Amount is required"},
      {"Gas", "0", "", "", "billAmount", "Enter a valid amount"},
      {"Gas", "0.00", "", "", "billAmount", "Enter a valid amount"},
      {"Gas", "10", "", "gas.example.com", "billPortal", "Must start with http:// or https://"},
  };
  for (const Case& c : cases) {
    // A new form for each case keeps text and errors of the previous one from leaking in.
    AddEditRecurringBillScreen* form = openBill();
    setLine(form, "billName", c.name);
    setLine(form, "billAmount", c.amount);
    setLine(form, "billPortal", c.portal);
    pressSubmit(form);
    EXPECT_TRUE(editorOpen());
    // The form can still be read after the submit because a refused one stays open.
    EXPECT_EQ(fieldError(form, c.field), c.error) << c.field;
    EXPECT_EQ(billRows(), 0);
    window.reset();
  }
  // 501 characters of notes: the notes field says so.
  AddEditRecurringBillScreen* form = openBill();
  setLine(form, "billName", "Gas");
  setLine(form, "billAmount", "10");
  named<NotesEdit>(form, "billNotes")->setText(QString(501, 'n'));
  pressSubmit(form);
  EXPECT_TRUE(editorOpen());
  EXPECT_EQ(billRows(), 0);
  // "None" as payer.
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "billPayer"), "None"));
  // With the long notes gone, the payer is the only invalid field left.
  named<NotesEdit>(form, "billNotes")->setText("");
  pressSubmit(form);
  EXPECT_EQ(fieldError(form, "billPayer"), "Select an account or card");
  EXPECT_EQ(billRows(), 0);
}

// Typing cannot pass the limit, since the field stops at 128 of the 130 characters. A longer name
// can only come from storage, and it must reach the check uncut: if loading shortened the 129
// characters, the bill would be accepted under a changed name.
TEST_F(BillEditorsTest, NameFieldTakes128AndAStoredLongerNameIsRefused) {
  AddEditRecurringBillScreen* form = openBill();
  setLine(form, "billName", QString(130, 'x'));
  EXPECT_EQ(named<QLineEdit>(form, "billName")->text().size(), 128);
  window.reset();

  const QString id = bills().insertBill(billOf(QString(129, 'x')));
  form = openBill({.bill = row(id)});
  pressSubmit(form);
  EXPECT_EQ(fieldError(form, "billName"), "Too long (max 128 characters)");
  EXPECT_EQ(row(id)->lastModified, kJune10);
}

// The list runs "None", accounts, pending accounts, cards, pending cards. Beta and Zeta Checking
// share sort order 1, so the name decides between them, and Alpha Savings comes after both because
// its order is 2.
TEST_F(BillEditorsTest, PayerItemsAndDefaultPayer) {
  addAccount("acc-b", "Zeta Checking", 1);
  addAccount("acc-a", "Alpha Savings", 2);
  addAccount("acc-c", "Beta", 1);
  addCard("card-1", "Travel Visa");
  AddSubscriptionAction action;
  AddEditRecurringBillScreen* form =
      openBill({.action = &action, .pendingBankAccountNames = {"New Checking"}, .pendingCardNames = {"New Amex"}});
  auto* payer = named<QComboBox>(form, "billPayer");
  EXPECT_EQ(itemTexts(payer), QStringList({"None", "Beta", "Zeta Checking", "Alpha Savings", "New Checking (pending)",
                                           "Travel Visa (card)", "New Amex (card, pending)"}));
  // Item data is a prefix for the kind, "b:" for accounts or "c:" for cards, followed by the id. A
  // pending entry has no id yet, so the marker "_pending_:" and its name stand in its place.
  EXPECT_EQ(payer->itemData(4).toString(), "b:_pending_:New Checking");
  EXPECT_EQ(payer->itemData(6).toString(), "c:_pending_:New Amex");
  // The first account by sort order, then name.
  EXPECT_EQ(form->values().fromAccountId, QString("acc-c"));
  EXPECT_EQ(payer->currentText(), "Beta");
  window.reset();

  // A stored card is never replaced; a bill without payer gets the first account.
  struct Case {
    std::optional<QString> account, card;
    std::optional<QString> savedAccount, savedCard;
  } cases[] = {
      {std::nullopt, std::nullopt, QString("acc-c"), std::nullopt},
      {std::nullopt, QString("card-1"), std::nullopt, QString("card-1")},
      {QString("acc-a"), QString("card-1"), std::nullopt, QString("card-1")},  // the card wins
      {QString("acc-gone"), std::nullopt, QString("acc-gone"), std::nullopt},  // unlisted id stays
  };
  // Each bill is opened and saved without touching the payer, so any change in the two ids comes
  // from loading and saving alone.
  for (const Case& c : cases) {
    // Every round adds another bill, so results are read by id; onlyRow would be empty from the
    // second round on.
    const QString id = bills().insertBill(billOf("Power", c.account, c.card));
    form = openBill({.bill = row(id)});
    if (c.card) {
      EXPECT_EQ(named<QComboBox>(form, "billPayer")->currentText(), "Travel Visa (card)");
    }
    pressSubmit(form);
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(row(id)->fromAccountId, c.savedAccount);
    EXPECT_EQ(row(id)->linkedCardId, c.savedCard);
    window.reset();
  }
}

TEST_F(BillEditorsTest, ChoosingACardClearsTheAccountAndEditKeepsCreatedAt) {
  addAccount("acc-1", "Checking");
  addCard("card-1", "Visa");
  const QString id = bills().insertBill(billOf("Internet", QString("acc-1")));
  // Moves the time on by a minute between insert and edit. Without it createdAt and lastModified
  // would be equal, and the test could not show that only the latter changes.
  clock->advance(60'000);
  AddEditRecurringBillScreen* form = openBill({.bill = row(id)});
  // A stored amount is loaded with two decimals, unlike a typed one, which keeps the digits as
  // entered.
  EXPECT_EQ(named<QLineEdit>(form, "billAmount")->text(), "1,234.50");
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "billPayer"), "Visa (card)"));
  // Notes and portal are both trimmed on save, the notes including their line break, while the
  // capitals of the address are kept.
  named<NotesEdit>(form, "billNotes")->setText("  autopay on the 9th \n");
  setLine(form, "billPortal", "  HTTPS://ISP.EXAMPLE.COM  ");
  pressSubmit(form);
  const auto saved = row(id);
  EXPECT_FALSE(saved->fromAccountId.has_value());
  EXPECT_EQ(saved->linkedCardId, QString("card-1"));
  EXPECT_EQ(saved->notes, QString("autopay on the 9th"));
  EXPECT_EQ(saved->managementUrl, QString("HTTPS://ISP.EXAMPLE.COM"));
  EXPECT_EQ(saved->createdAt, kJune10);
  EXPECT_EQ(saved->lastModified, kJune10 + 60'000);
  // Still one row: the save updated the bill and did not insert a second one.
  EXPECT_EQ(billRows(), 1);
}

// A stored method that matches no segment leaves all four unchecked. Saving then writes "venmo"
// back; falling back to the "auto_debit" default would silently change the user's data.
TEST_F(BillEditorsTest, PaymentMethodRowsActAsOneChoiceAndKeepAnUnknownMethod) {
  BillInput odd = billOf("Daycare");
  odd.paymentMethod = "venmo";
  const QString id = bills().insertBill(odd);
  AddEditRecurringBillScreen* form = openBill({.bill = row(id)});
  for (const char* s : {"segment_cash", "segment_check", "segment_debit", "segment_auto_debit"})
    EXPECT_FALSE(named<QPushButton>(form, s)->isChecked()) << s;
  pressSubmit(form);
  EXPECT_EQ(row(id)->paymentMethod, "venmo");
  window.reset();

  form = openBill({.bill = row(id)});
  click(named<QPushButton>(form, "segment_check"));
  click(named<QPushButton>(form, "segment_auto_debit"));
  EXPECT_FALSE(named<QPushButton>(form, "segment_check")->isChecked());
  EXPECT_TRUE(named<QPushButton>(form, "segment_auto_debit")->isChecked());
  // A plain checkable button would switch off on a second click and leave no method chosen.
  click(named<QPushButton>(form, "segment_auto_debit"));  // tapping the chosen one changes nothing
  pressSubmit(form);
  EXPECT_EQ(row(id)->paymentMethod, "auto_debit");
}

// The form writes through the action pointer and reports by calling onActionSaved; the bill table
// stays empty to the end.
TEST_F(BillEditorsTest, ActionModeEditsTheActionInMemory) {
  addAccount("acc-1", "Checking");
  AddSubscriptionAction action;
  action.name = "City Water";
  action.category = "utilities";
  int saved = 0;
  AddEditRecurringBillScreen* form = openBill({.action = &action, .onActionSaved = [&] { ++saved; }});
  const BillFormValues v = form->values();
  // A missing amount loads as empty text and not as "0.00", so the first submit asks for an
  // amount.
  EXPECT_EQ(v.amount, "");
  EXPECT_EQ(v.dueDay, 15);
  EXPECT_EQ(v.fromAccountId, QString("acc-1"));
  EXPECT_EQ(named<QLabel>(form, "dueDayBadge")->text(), "15th");
  pressSubmit(form);
  EXPECT_EQ(fieldError(form, "billAmount"), "Amount is required");
  // The callback must not run for a refused submit, or the caller would take an incomplete action
  // as saved.
  EXPECT_EQ(saved, 0);

  setLine(form, "billAmount", "42.5");
  setLine(form, "billPortal", "https://water.example.com");
  pressSubmit(form);
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(editorOpen());
  EXPECT_EQ(action.amount, 42.5);
  EXPECT_EQ(action.billingDay, 15);
  EXPECT_EQ(action.resolvedAccountId, QString("acc-1"));
  // The form has no part in the action's category, so it must come through the save unchanged.
  EXPECT_EQ(action.category, QString("utilities"));
  EXPECT_EQ(billRows(), 0);
}

// Loading pulls the day into 1 to 31 (0 becomes 1, 45 becomes 31), uses 15 when there is none, and
// rounds the amount to cents, so 19.999 shows as "20.00".
TEST_F(BillEditorsTest, ActionLoadRoundsClampsAndOffersPendingChoices) {
  struct Case {
    std::optional<int> day;
    int shown;
  } days[] = {{0, 1}, {45, 31}, {std::nullopt, 15}, {7, 7}};
  for (const Case& c : days) {
    AddSubscriptionAction a;
    a.billingDay = c.day;
    a.amount = 19.999;
    const BillFormValues v = billFormFromAction(a, {}, {});
    EXPECT_EQ(v.dueDay, c.shown);
    EXPECT_EQ(v.amount, "20.00");
  }

  addCard("card-1", "Visa");
  AddSubscriptionAction action;
  action.name = "Electric";
  action.amount = 80;
  action.accountHint = "New Checking";
  const QStringList pendingAccounts{"New Checking"}, pendingCards{"New Amex"};
  AddEditRecurringBillScreen* form = openBill(
      {.action = &action, .pendingBankAccountNames = pendingAccounts, .pendingCardNames = pendingCards});
  // The hint equals one of the pending account names, so that entry is preselected even though a
  // stored card is available.
  EXPECT_EQ(named<QComboBox>(form, "billPayer")->currentText(), "New Checking (pending)");
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "billPayer"), "New Amex (card, pending)"));
  pressSubmit(form);
  EXPECT_EQ(action.cardHint, QString("New Amex"));
  // The pending card replaces the earlier account choice completely: only cardHint remains, and a
  // leftover accountHint would leave the action with two payers.
  EXPECT_FALSE(action.resolvedCardId || action.resolvedAccountId || action.accountHint);
  window.reset();

  // Re-opened, the pending card is chosen again.
  form = openBill({.action = &action, .pendingBankAccountNames = pendingAccounts, .pendingCardNames = pendingCards});
  EXPECT_EQ(named<QComboBox>(form, "billPayer")->currentText(), "New Amex (card, pending)");
  // The form value is the item data without its "c:" prefix.
  EXPECT_EQ(form->values().linkedCardId, QString("_pending_:New Amex"));
  EXPECT_EQ(billRows(), 0);
}

// The insert is made to fail inside the database, so the error takes the real path through the
// save. The form has to stay open with its text and become usable again, so that the user can
// retry.
TEST_F(BillEditorsTest, AFailedWriteKeepsTheFormAndSaysWhy) {
  addAccount("acc-1", "Checking");
  failBillWrites();
  AddEditRecurringBillScreen* form = openBill();
  setLine(form, "billName", "Phone");
  setLine(form, "billAmount", "55");
  pressSubmit(form);
  EXPECT_TRUE(editorOpen());
  EXPECT_TRUE(snack().startsWith("Error saving bill: ")) << snack().toStdString();
  EXPECT_TRUE(snack().contains("disk I/O error"));
  // The failure is also recorded in error_log, which the failing triggers do not touch.
  EXPECT_EQ(loggedErrors(), 1);
  EXPECT_FALSE(form->isSaving());
  EXPECT_TRUE(named<QPushButton>(form, "submitButton")->isEnabled());
  EXPECT_EQ(named<QLineEdit>(form, "billName")->text(), "Phone");
  EXPECT_EQ(billRows(), 0);
}

TEST_F(BillEditorsTest, DialogFrom700PageBelow) {
  for (int width : {700, 699}) {
    AddEditRecurringBillScreen* form = openBill({}, width);
    ASSERT_TRUE(form);
    FormRoute* route = FormRoute::of(form);
    ASSERT_TRUE(route);
    // 700 is the first width that gets a dialog; 699 must give a page.
    EXPECT_EQ(route->asDialog(), width >= 700) << width;
    EXPECT_LE(form->width(), width);
    window.reset();
  }
}
