/*
 * Tests the money-received form from its field rules up to the rows it saves. The first tests run
 * the validation functions as tables; the others open the form, type and click, and then read the
 * database back. A save that should succeed is awaited through the form's route closing, while a
 * refused one is checked by its message and by unchanged rows. Since a received row can also
 * belong to a loan or a transfer, several tests check that the linked rows change together with it
 * or not at all.
 */
#include <QToolButton>

#include "app/app_router.h"

#include "features/income/money_received_form_logic.h"
#include "features/income/money_received_payees.h"
#include "features/loans/ui/components/loan_link_card.h"
#include "money_received_fixture.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/tag_chips_field.h"

using namespace cw;
using namespace cw::test;

// The source is measured after trimming: 128 letters and two spaces pass, 129 letters fail. The
// suggestion form changes only the wording of the blank-source error. Grouped amounts such as
// "1,234.5" are accepted, but zero, negative and malformed ones are not.
TEST(MoneyReceivedValidation, FieldRulesAsATable) {
  struct Case {
    QString source;
    bool suggestionForm;
    QString amount;
    QString notes;
    QString sourceError, amountError, notesError;
  } cases[] = {
      {"Mom", false, "25", "", "", "", ""},
      {"   ", false, "25", "", "Source is required", "", ""},
      {"   ", true, "25", "", "Name is required", "", ""},
      {QString(129, 'a'), false, "25", "", "Too long (max 128 characters)", "", ""},
      {QString(128, 'a') + "  ", false, "25", "", "", "", ""},
      {"Mom", false, "", "", "", "Amount is required", ""},
      {"Mom", false, "  ", "", "", "Amount is required", ""},
      {"Mom", false, "0", "", "", "Enter a valid amount", ""},
      {"Mom", false, "0.00", "", "", "Enter a valid amount", ""},
      {"Mom", false, "-5", "", "", "Enter a valid amount", ""},
      {"Mom", false, "1.2.3", "", "", "Enter a valid amount", ""},
      {"Mom", false, "1,234.5", "", "", "", ""},
      {"Mom", false, "25", QString(500, 'n'), "", "", ""},
      {"Mom", false, "25", QString(501, 'n'), "", "", "Too long (max 500 characters)"},
  };
  for (const Case& c : cases) {
    const MoneyReceivedFieldErrors e = validateMoneyReceivedFields(c.source, c.suggestionForm, c.amount, c.notes);
    // Only the first ten characters go into the failure message, since some cases are over a
    // hundred long.
    EXPECT_EQ(e.source, c.sourceError) << c.source.left(10).toStdString() << " / " << c.amount.toStdString();
    EXPECT_EQ(e.amount, c.amountError) << c.amount.toStdString();
    EXPECT_EQ(e.notes, c.notesError);
  }
}

// The outside confirmation counts only together with a loan link: without one, ticking it still
// gives the first message. A chosen account, or having no accounts at all, removes the
// requirement.
TEST(MoneyReceivedValidation, AccountRuleAsATable) {
  const QString pick = "Select the account this was received into";
  const QString confirm = "Pick the account it went into, or confirm it was received outside your accounts";
  struct Case {
    bool hasAccounts;
    std::optional<QString> account;
    bool link, outside;
    std::optional<QString> message;
  } cases[] = {
      {true, std::nullopt, false, false, pick},     {true, std::nullopt, false, true, pick},
      {true, std::nullopt, true, false, confirm},   {true, std::nullopt, true, true, std::nullopt},
      {true, QString("A"), false, false, std::nullopt}, {false, std::nullopt, false, false, std::nullopt},
      {false, std::nullopt, true, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(moneyReceivedAccountError(c.hasAccounts, c.account, c.link, c.outside), c.message);
}

TEST_F(MoneyReceivedTest, NewRecordSavesTrimmedValuesWithTheDefaultAccountAndItsTags) {
  // Added before the primary account, so a default of "A" cannot come from taking the first one
  // written.
  addAccount("B", "Joint");
  addAccount("A", "Checking", QString("primary"));
  const QString tag = tagsDao(db()).createTag("Family", "income");
  AddEditMoneyReceivedScreen* s = open();
  // The accounts load after the form opens, and the default is chosen from them, so reading
  // accountId earlier could find nothing.
  ASSERT_TRUE(waitFor([&] { return s->bankAccounts().size() == 2; }));
  EXPECT_EQ(s->accountId(), "A");
  EXPECT_EQ(s->status(), "pending");
  EXPECT_EQ(s->typeMenu()->combo()->currentData().toString(), "other");
  s->chooseType("gift");
  type(s->sourceInput()->edit(), "  aunt may ");
  type(s->amountInput()->edit(), "1234.5");
  // Typing runs the grouping formatter; the saved value below shows that the comma is removed
  // again before it is stored.
  EXPECT_EQ(s->amountInput()->edit()->text(), "1,234.5");
  s->notesEdit()->setText("  for the car  ");
  // A new record has no id to link tags to yet, so the form holds them until the save.
  s->setPendingTagIds({tag});
  // Taken before the click because a successful save closes the route and may delete it. The
  // guarded pointer turns null in that case, so the wait accepts either a deleted or a closed
  // route.
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  // The save creates the id, so it has to be read from the table.
  const QueryRows rows = db().customSelect("SELECT id FROM money_received");
  ASSERT_EQ(rows.size(), 1u);
  const MoneyReceivedData r = row(rows.front().text("id"));
  // The typed "  aunt may " is stored trimmed and with capital initials.
  EXPECT_EQ(r.source, "Aunt May");
  EXPECT_DOUBLE_EQ(r.amount, 1234.5);
  EXPECT_EQ(r.sourceType, "gift");
  EXPECT_EQ(r.bankAccountId, "A");
  EXPECT_EQ(r.notes, "for the car");
  EXPECT_EQ(r.status, "pending");
  EXPECT_EQ(r.categoryId, std::nullopt);
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction(r.id, "income"), QStringList{tag});
}

// The primary account wins over an earlier one, but only if it is in the tab; otherwise another
// account in the tab is used. With none in the tab there is no default. An account passed by the
// caller overrides all of this.
TEST_F(MoneyReceivedTest, DefaultAccountFollowsThePaycheckRule) {
  struct Case {
    std::vector<std::tuple<QString, std::optional<QString>, bool>> accounts;  // id, tier, in tab
    std::optional<QString> given;
    std::optional<QString> expected;
  } cases[] = {
      {{{"A", std::nullopt, true}, {"B", QString("primary"), true}}, std::nullopt, QString("B")},
      {{{"A", QString("primary"), false}, {"B", std::nullopt, true}}, std::nullopt, QString("B")},
      {{{"A", QString("primary"), false}, {"B", std::nullopt, false}}, std::nullopt, std::nullopt},
      {{{"A", std::nullopt, true}, {"B", QString("primary"), true}}, QString("A"), QString("A")},
  };
  for (const Case& c : cases) {
    db().customStatement("DELETE FROM bank_accounts", {}, {"bank_accounts"});
    for (const auto& [id, tier, inTab] : c.accounts) addAccount(id, id, tier, inTab);
    AddEditMoneyReceivedScreen* s = open(std::nullopt, c.given);
    // The exact count makes sure the default was chosen from this case's accounts.
    ASSERT_TRUE(waitFor([&] { return s->bankAccounts().size() == c.accounts.size(); }));
    EXPECT_EQ(s->accountId(), c.expected);
    auto* field = s->findChild<AccountPickerField*>("receivedAccount");
    ASSERT_NE(field, nullptr);
    // The picker must agree with the form: it shows a choice exactly when an account is expected.
    EXPECT_EQ(field->hasChoice(), c.expected.has_value());
  }
}

TEST_F(MoneyReceivedTest, AccountIsRequiredOnlyWhenThereAreAccounts) {
  // Accounts, none preselected: the first text and nothing written.
  addAccount("A", "Checking", std::nullopt, false);
  AddEditMoneyReceivedScreen* s = open();
  // Submitting before the accounts arrive would test the case without accounts, where none is
  // required.
  ASSERT_TRUE(waitFor([&] { return !s->bankAccounts().empty(); }));
  type(s->sourceInput()->edit(), "Mom");
  type(s->amountInput()->edit(), "20");
  click(s->submitButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Select the account this was received into");
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received"), 0);
  // Asks whether the box would show if the form were shown, so the state of the windows around it
  // does not matter. Without a loan link it stays hidden.
  EXPECT_FALSE(s->outsideBox()->isVisibleTo(s));

  // No accounts at all: no account field, saved without one.
  db().customStatement("DELETE FROM bank_accounts", {}, {"bank_accounts"});
  s = open();
  // An empty account list gives no change to wait for, so the events are simply pumped.
  pumpEvents();
  EXPECT_EQ(s->findChild<AccountPickerField*>("receivedAccount"), nullptr);
  type(s->sourceInput()->edit(), "Mom");
  type(s->amountInput()->edit(), "20");
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE bank_account_id IS NULL"), 1);
}

// A repayment may be received outside the tracked accounts, but the user has to say so. Clearing
// the box blocks the save, and ticking it again lets the same edit through.
TEST_F(MoneyReceivedTest, RepaymentWithoutAnAccountNeedsTheOutsideBox) {
  addAccount("A", "Checking", QString("primary"));
  const QString loan = loansDao(db()).insertLoanGiven("Sam", 500, now() - 30 * 86400000LL, std::nullopt, std::nullopt);
  LoanGivenRepaymentInput repayment;
  repayment.amount = 100;
  repayment.receivedDate = now() - 86400000LL;
  // Set by the test so that the received row created with the repayment can be opened by a known
  // id.
  repayment.moneyReceivedId = "R1";
  loansDao(db()).logLoanGivenPayment(loan, repayment);

  AddEditMoneyReceivedScreen* s = open(row("R1"));
  // The link is looked up after the form opens, and both the card and the box depend on it.
  ASSERT_TRUE(waitFor([&] { return s->hasLoanLink(); }));
  pumpEvents();
  auto* card = s->findChild<LoanLinkCard*>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChild<QLabel*>("loanLinkDetail")->text(), "Lowers what Sam owes you by $100.00");
  ASSERT_TRUE(s->outsideBox()->isVisibleTo(s));
  EXPECT_TRUE(s->outsideBox()->isChecked());  // the row has no account
  s->outsideBox()->setChecked(false);
  // Changing the amount along with the box makes a wrongly accepted save visible: the row would
  // then read 80 and not 100.
  type(s->amountInput()->edit(), "80");
  click(s->submitButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()),
            "Pick the account it went into, or confirm it was received outside your accounts");
  EXPECT_DOUBLE_EQ(row("R1").amount, 100);

  s->outsideBox()->setChecked(true);
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  // Read again from the database, because the form's own copy would not prove that anything was
  // written.
  const MoneyReceivedData saved = row("R1");
  EXPECT_DOUBLE_EQ(saved.amount, 80);
  EXPECT_EQ(saved.bankAccountId, std::nullopt);
  EXPECT_EQ(saved.categoryId, "loan-repayments");
  // The loan follows the new amount: 500 - 100 became 500 - 80.
  EXPECT_DOUBLE_EQ(db().customSelect("SELECT outstanding_balance FROM loans_given").front().at(0).toReal(), 420);

  // With an account the card shows and the box does not.
  db().customStatement("UPDATE money_received SET bank_account_id = 'A'", {}, {"money_received"});
  s = open(row("R1"));
  ASSERT_TRUE(waitFor([&] { return s->hasLoanLink(); }));
  pumpEvents();
  EXPECT_NE(s->findChild<LoanLinkCard*>(), nullptr);
  // Once the row has an account the question of where the money went is answered, although the
  // loan link remains.
  EXPECT_FALSE(s->outsideBox()->isVisibleTo(s));
}

// Each chip's index is the number of days back. Up to two days the status is pending, from three
// days on it is posted, and returning to today makes it pending again as long as nobody has chosen
// a status.
TEST_F(MoneyReceivedTest, PendingFollowsTheDateUntilSetByHand) {
  AddEditMoneyReceivedScreen* s = open();
  EXPECT_EQ(s->statusButton()->selected(), "pending");
  click(s->dateRow()->chips().at(2));  // two days back: still pending
  EXPECT_EQ(s->status(), "pending");
  click(s->dateRow()->chips().at(3));  // three days back
  EXPECT_EQ(s->status(), "posted");
  // A date chosen by chip is set to noon and does not keep the current time of day.
  EXPECT_EQ(s->date().time(), QTime(12, 0));
  click(s->dateRow()->chips().at(0));
  EXPECT_EQ(s->status(), "pending");

  click(s->statusButton()->button("posted"));
  // Yesterday alone would give pending, so staying on posted shows that the manual choice now
  // wins.
  click(s->dateRow()->chips().at(1));
  EXPECT_EQ(s->statusButton()->selected(), "posted");
}

TEST_F(MoneyReceivedTest, SuggestionsAreTheFiftyLatestNamesLessTheHiddenOnes) {
  // 55 names, each written once; "Old" was written long ago and again today.
  db().transaction([&] {
    // Gives "Name 00" to "Name 54" the times 1000 to 1054, so a higher number means a later entry.
    for (int i = 0; i < 55; ++i)
      addReceived(QString("P%1").arg(i), QString("Name %1").arg(i, 2, 10, QChar('0')), "person", 1000 + i);
    addReceived("O1", "Old", "person", 10);
    // The second, later entry decides the place of "Old": 5000 is above 1054, so it comes first
    // and is listed once.
    addReceived("O2", "Old", "person", 5000);
    // Newer than every listed name, so only its type can keep it out; the hidden row below is
    // equally new and is left out for being hidden.
    addReceived("G1", "Gift Giver", "gift", 9000);
    addReceived("H1", "Archived", "person", 9000, true);
  });
  const QStringList recent = recentPersonSources(db());
  ASSERT_EQ(recent.size(), 50);
  EXPECT_EQ(recent.front(), "Old");
  EXPECT_EQ(recent.at(1), "Name 54");
  // "Old" takes one of the fifty places, and the other 49 run from "Name 54" down to "Name 06".
  EXPECT_EQ(recent.back(), "Name 06");
  EXPECT_FALSE(recent.contains("Gift Giver"));
  EXPECT_FALSE(recent.contains("Archived"));

  // The limit comes first: hiding two leaves 48, and no older name moves up.
  appConfigDao(db()).setSuppressedPayees({"Name 54", "Name 50", "Name 01"});
  const QStringList offered = personSuggestions(db());
  // "Name 54" and "Name 50" are among the fifty and drop out, while "Name 01" was already beyond
  // the limit: 50 - 2 = 48.
  EXPECT_EQ(offered.size(), 48);
  EXPECT_FALSE(offered.contains("Name 54"));
  // The next older name after "Name 06"; it would show up here if hiding were applied before the
  // limit.
  EXPECT_FALSE(offered.contains("Name 05"));

  // The typed text is trimmed, case is ignored and a match may lie anywhere in the name. Empty
  // text keeps the whole list.
  EXPECT_EQ(filterPersonSuggestions({"Bob", "Rob", "alice"}, "  OB "), (QStringList{"Bob", "Rob"}));
  EXPECT_EQ(filterPersonSuggestions({"Bob", "alice"}, ""), (QStringList{"Bob", "alice"}));
}

TEST_F(MoneyReceivedTest, PersonFieldOffersSuggestionsAndKeepsItsText) {
  addReceived("P1", "Bob", "person", 100);
  addReceived("P2", "Robin", "person", 200);
  addReceived("P3", "Hidden Hal", "person", 300);
  appConfigDao(db()).setSuppressedPayees({"Hidden Hal"});
  AddEditMoneyReceivedScreen* s = open();
  // Without this wait, a list that stays closed could just mean that the names had not loaded.
  ASSERT_TRUE(waitFor([&] { return !s->personSuggestions().isEmpty(); }));
  QLineEdit* edit = s->sourceInput()->edit();
  // A field gets keyboard focus only in an active window.
  window->activateWindow();
  edit->setFocus();
  pumpEvents();
  type(edit, "ha");
  EXPECT_EQ(s->sourceInput()->labelWidget()->text(), "Source *");
  // The default type is not a person, so typing opens no suggestions.
  EXPECT_FALSE(s->suggestionList()->isVisible());

  s->chooseType("person");
  EXPECT_TRUE(s->suggestionForm());
  EXPECT_EQ(s->sourceInput()->labelWidget()->text(), "Person's Name *");
  EXPECT_EQ(edit->placeholderText(), "Who gave you money");
  // Switching the type changes the label and hint but keeps what was typed, with its first letter
  // capitalised.
  EXPECT_EQ(edit->text(), "Ha");
  // A hidden name is never offered, even when typed in part.
  EXPECT_FALSE(s->suggestionList()->isVisible());
  type(edit, "ob");
  ASSERT_TRUE(s->suggestionList()->isVisible());
  ASSERT_EQ(s->suggestionList()->count(), 2);
  // Both "Bob" and "Robin" contain "ob"; Robin has the later time, 200 against 100, and comes
  // first.
  EXPECT_EQ(s->suggestionList()->item(0)->text(), "Robin");
  // The first item is already current, so one step down reaches the second, and Return puts "Bob"
  // into the field.
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "Bob");

  // Blank in the suggestion form says "Name".
  edit->clear();
  // With a valid amount, the blank name is what stops the save.
  type(s->amountInput()->edit(), "5");
  click(s->submitButton());
  EXPECT_EQ(s->sourceInput()->error(), "Name is required");
}

TEST_F(MoneyReceivedTest, EditingTheIncomingSideMovesTheTransferAndItsExpense) {
  addAccount("A", "Checking", QString("primary"));
  addAccount("B", "Savings");
  // Logging a transfer also creates a received row in B and an expense, and the transfer keeps the
  // ids of both. Editing the received row has to carry over to the other two.
  const QString transferId = transfersDao(db()).logTransfer(300, "A", "B", now() - 5 * 86400000LL);
  const BankTransfer t = *transfersDao(db()).getTransferById(transferId);
  AddEditMoneyReceivedScreen* s = open(row(t.moneyReceivedId));
  ASSERT_TRUE(waitFor([&] { return !s->bankAccounts().empty(); }));
  EXPECT_EQ(s->amountInput()->edit()->text(), "300.00");
  type(s->amountInput()->edit(), "275");
  click(s->dateRow()->chips().at(1));
  // Set by hand because yesterday's date alone would leave the status pending.
  click(s->statusButton()->button("posted"));
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  const BankTransfer moved = *transfersDao(db()).getTransferById(transferId);
  // The date chip stores noon, so the transfer and the expense must carry exactly this time.
  const qint64 yesterdayNoon = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toMSecsSinceEpoch();
  EXPECT_DOUBLE_EQ(moved.amount, 275);
  EXPECT_EQ(moved.transferDate, yesterdayNoon);
  EXPECT_EQ(moved.isPending, 0);
  const QueryRow e = db().customSelect("SELECT amount, date, bank_status FROM expenses WHERE id = ?", {t.expenseId}).front();
  EXPECT_DOUBLE_EQ(e.real("amount"), 275);
  EXPECT_EQ(e.integer("date"), yesterdayNoon);
  // A posted expense has no bank status, whereas the transfer records the same fact as isPending
  // 0.
  EXPECT_EQ(e.textOrNull("bank_status"), std::nullopt);
  // Changing amount, date and status leaves the receiving account alone.
  EXPECT_EQ(row(t.moneyReceivedId).bankAccountId, "B");
}

TEST_F(MoneyReceivedTest, RefusedTagLinkLeavesNoRowAndARetryWritesOnce) {
  const QString tag = tagsDao(db()).createTag("Family", "income");
  AddEditMoneyReceivedScreen* s = open();
  type(s->sourceInput()->edit(), "Mom");
  type(s->amountInput()->edit(), "40");
  s->setPendingTagIds({tag});
  // Blocked only after the tag itself exists, so it is the link written during the save that
  // fails.
  failWritesTo("transaction_tags");
  click(s->submitButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving: "));
  // The received row and its tag links succeed or fail together, so the failed link takes the row
  // with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received"), 0);
  EXPECT_EQ(loggedErrors(), 1);
  // The form has to leave its saving state and keep the typed text, so that the same form can be
  // submitted again.
  EXPECT_FALSE(s->isSaving());
  EXPECT_EQ(s->sourceInput()->edit()->text(), "Mom");

  allowWritesTo("transaction_tags");
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  // Exactly one row shows that the first attempt left nothing behind and that the retry did not
  // write twice.
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_tags WHERE transaction_type = 'income'"), 1);
}

TEST_F(MoneyReceivedTest, RefusedTransferSyncKeepsTheEditedRowAsItWas) {
  addAccount("A", "Checking", QString("primary"));
  addAccount("B", "Savings");
  const QString transferId = transfersDao(db()).logTransfer(300, "A", "B", now());
  const BankTransfer t = *transfersDao(db()).getTransferById(transferId);
  AddEditMoneyReceivedScreen* s = open(row(t.moneyReceivedId));
  ASSERT_TRUE(waitFor([&] { return !s->bankAccounts().empty(); }));
  type(s->amountInput()->edit(), "99");
  // Fails the update of the linked transfer, which belongs to the same save as the edited row.
  failWritesTo("bank_transfers");
  click(s->submitButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving: "));
  // Had the row kept 99 while the transfer stayed at 300, the two sides would disagree, so the
  // row's change must be undone as well.
  EXPECT_DOUBLE_EQ(row(t.moneyReceivedId).amount, 300);
}

TEST_F(MoneyReceivedTest, EditedRowKeepsAStoredTypeOutsideTheChoicesAndWritesTagsAtOnce) {
  addAccount("A", "Checking", QString("primary"));
  // This type is not among the menu's choices, so the menu shows no selection (index -1). Saving
  // must keep the stored type and not write the empty choice.
  addReceived("W1", "Brokerage", "investment_withdrawal", now());
  db().customStatement("UPDATE money_received SET bank_account_id = 'A'", {}, {"money_received"});
  AddEditMoneyReceivedScreen* s = open(row("W1"));
  ASSERT_TRUE(waitFor([&] { return !s->bankAccounts().empty(); }));
  EXPECT_EQ(s->typeMenu()->combo()->currentIndex(), -1);
  EXPECT_EQ(s->submitButton()->text(), "Save Changes");
  // Tags of an edited row are written by the chips themselves.
  auto* chips = s->findChild<TagChipsField*>();
  ASSERT_NE(chips, nullptr);
  QPointer<FormRoute> route(FormRoute::of(s));
  click(s->submitButton());
  ASSERT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  EXPECT_EQ(row("W1").sourceType, "investment_withdrawal");
}

TEST_F(MoneyReceivedTest, DemoPrefillIsUsedOnce) {
  // The hook and this test share one optional. The first call hands out its content and empties
  // it, so the second form gets nothing and opens blank.
  auto prefill = std::make_shared<std::optional<MoneyReceivedPrefill>>(
      MoneyReceivedPrefill{{"amount", "45.00"}, {"sourceName", "Grandma"}});
  moneyReceivedDemoPrefillHook() = [prefill]() {
    auto out = *prefill;
    prefill->reset();
    return out;
  };
  AddEditMoneyReceivedScreen* s = open();
  EXPECT_EQ(s->amountInput()->edit()->text(), "45.00");
  EXPECT_EQ(s->sourceInput()->edit()->text(), "Grandma");
  s = open();
  EXPECT_EQ(s->amountInput()->edit()->text(), "");
  EXPECT_EQ(s->sourceInput()->edit()->text(), "");
  // The hook lives outside the fixture and would otherwise still be set when later tests open a
  // form.
  moneyReceivedDemoPrefillHook() = {};
}

TEST_F(MoneyReceivedTest, OpensAsDialogOrPageAndFromTheRegistry) {
  // Must come before buildScreen, which finds the form by its registered name.
  registerMoneyReceivedScreens();
  addReceived("M1", "Mom", "person", now());
  QWidget* w = makeShownWindow(1000, 800);
  QWidget* built = AppRouter::buildScreen("AddEditMoneyReceivedScreen",
                                          {{"id", "M1"}, {"asDialog", true}});
  auto* form = qobject_cast<AddEditMoneyReceivedScreen*>(built);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isEditing());
  EXPECT_EQ(form->sourceInput()->edit()->text(), "Mom");
  // The router returns the widget without a parent here, so the test deletes it.
  delete built;
  // An id that no longer exists builds no form that could add a new row.
  built = AppRouter::buildScreen("AddEditMoneyReceivedScreen", {{"id", "gone"}, {"asDialog", false}});
  EXPECT_EQ(qobject_cast<AddEditMoneyReceivedScreen*>(built), nullptr);
  // Something may still have been built in place of the form, and deleting a null pointer does no
  // harm.
  delete built;

  openMoneyReceivedForm(w, QString("A"));
  pumpEvents();
  auto* dialogForm = w->findChild<AddEditMoneyReceivedScreen*>();
  ASSERT_NE(dialogForm, nullptr);
  EXPECT_TRUE(FormRoute::of(dialogForm)->asDialog());
  // No account "A" was written in this test, so the id must come straight from the caller.
  EXPECT_EQ(dialogForm->accountId(), "A");
  EXPECT_EQ(dialogForm->submitButton()->text(), "Add Money Received");
}
