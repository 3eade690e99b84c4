/*
 * Drives the bank account step of onboarding through its real widgets and checks the outcome in
 * three places: on the screen, in the view model's drafts and in the database. Tests usually store
 * accounts first, open the step, fill in the entry form or a card, and then press a button or call
 * the card's save. Stored rows reach the screen when it loads, so seeding comes before open() or
 * is followed by loadDrafts(). Failures are provoked with SQL triggers or a renamed table, so that
 * the real write and load paths report them. Signals and setText() stand in for gestures except
 * where typing itself is being tested.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step6_bank_account/bank_account_handler.h"
#include "features/onboarding/step6_bank_account/bank_account_view_model.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_card.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "features/onboarding/ui/step6_bank_account/components/entry_form.h"
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"
#include "onboarding_ui_fixture.h"
#include "support/new_york_time.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"

namespace cw::test {
namespace {

// The two status lines separate a half-filled form from an empty list: this one appears once a
// name or a balance has been entered without the other, even if accounts are already listed.
const QString kFinish = QStringLiteral("Finish filling in the current account or clear the form to continue.");
const QString kAddOne = QStringLiteral("Add at least one account to continue.");

class BankAccountStep : public OnboardingUiTest {
 protected:
  // EXPECT is used because GoogleTest's fatal ASSERT macros contain a return statement and cannot
  // be used in a constructor.
  BankAccountStep() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }

  void open() {
    start(QStringLiteral("/onboarding/bank-account"));
    ASSERT_NE(screen(), nullptr);
  }
  // Looks up the top screen afresh on each call, so the result can be null once navigation has
  // moved on. form() dereferences it, so it may only be used while this step is on top.
  Step6BankAccountScreen* screen() const { return top<Step6BankAccountScreen>(); }
  AccountFields* form() const { return screen()->entryForm()->fields(); }
  BankAccountsDao& accounts() const { return db().dao<BankAccountsDao>(); }
  // Writes an account straight to the database with a known institution and returns its id. A
  // screen that is already open does not list it until loadDrafts() runs.
  QString seed(const QString& name, double balance = 10) {
    AccountDraft d;
    d.name = name;
    d.balance = balance;
    d.institutionId = QStringLiteral("inst-local-bank");
    return BankAccountHandler::presaveBankAccount(db(), d);
  }
  // Replaces all three fields at once without key events. Leaving out the notes clears whatever
  // was there, and the final pumpEvents() lets the screen react before the caller checks it.
  static void type(AccountFields* f, const QString& name, const QString& balance, const QString& notes = {}) {
    f->nameField()->setText(name);
    f->balanceField()->setText(balance);
    f->notesField()->setText(notes);
    pumpEvents();
  }
  // Chooses an institution through "Browse all", as a user would.
  static void pick(AccountFields* f, const QString& id) {
    InstitutionPicker* picker = nullptr;
    // A field group can hold more than one picker, so the one not explicitly hidden is used.
    // isHidden() ignores the state of parent widgets, which isVisible() would not.
    for (auto* p : f->findChildren<InstitutionPicker*>())
      if (!p->isHidden()) picker = p;
    // A fatal failure here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_NE(picker, nullptr);
    ModalOverlay* overlay = picker->openBrowseAll();
    pumpEvents();
    for (auto* row : overlay->findChildren<ClickableRow*>())
      if (row->property("rowId").toString() == id) {
        row->clicked();  // the row may lie below the sheet's visible part
        break;
      }
    pumpEvents();
  }
  // Reads the button itself and not the view model, so the wiring between the two is tested as
  // well.
  bool continueEnabled() const { return screen()->findChild<QPushButton*>(QStringLiteral("stepContinue"))->isEnabled(); }
  int storedCount() const { return int(accounts().accountsWithSnapshots().size()); }
  // Asks whether the widget would be visible if the screen were, so the answer does not depend on
  // the window being displayed. A null widget counts as not shown.
  bool shown(const QWidget* w) const { return w && w->isVisibleTo(screen()); }
};

TEST_F(BankAccountStep, ContinueAndTheStatusLineFollowWhatIsTypedAndListed) {
  struct Case {
    int drafts;
    const char* name;
    const char* balance;
    const char* notes;
    bool allowed;
    const QString* status;
  };
  // Only name and balance decide the outcome. One without the other blocks Continue even with an
  // account listed, both together allow it, and notes count for nothing. Blanks count as empty: "
  // " and " " with one stored account behave like the untouched form. The rows are ordered by
  // drafts because seeding only ever adds accounts.
  const Case cases[] = {
      {0, "", "", "", false, &kAddOne},          {0, "Checking", "", "", false, &kFinish},
      {0, "", "12", "", false, &kFinish},        {0, "", "", "Just notes", false, &kAddOne},
      {0, "Checking", "12", "", true, nullptr},  {1, "", "", "", true, nullptr},
      {1, "Savings", "", "", false, &kFinish},   {1, "", "", "Just notes", true, nullptr},
      {1, "  ", " ", "", true, nullptr},
  };
  int seeded = 0;
  for (const Case& c : cases) {
    while (seeded < c.drafts) seed(QStringLiteral("Seeded %1").arg(++seeded));
    open();
    type(form(), QLatin1String(c.name), QLatin1String(c.balance), QLatin1String(c.notes));
    const std::string label = std::to_string(c.drafts) + " '" + c.name + "' '" + c.balance + "' '" + c.notes + "'";
    EXPECT_EQ(continueEnabled(), c.allowed) << label;
    EXPECT_EQ(screen()->statusText(), c.status ? *c.status : QString()) << label;
  }
  // The loop has left one stored account, so three more make four, the number at which the form
  // gives way to the maxReached label.
  for (int i = 1; i <= 3; ++i) seed(QStringLiteral("More %1").arg(i));
  open();
  EXPECT_FALSE(shown(screen()->entryForm())) << "four stored accounts hide the form";
  EXPECT_TRUE(continueEnabled());
  EXPECT_EQ(screen()->statusText(), QString());
  EXPECT_TRUE(shown(screen()->findChild<QLabel*>(QStringLiteral("maxReached"))));
}

TEST_F(BankAccountStep, ContinueWithoutAnInstitutionAsksForOneAndAddsNothing) {
  open();
  // Name and balance are enough to enable Continue; the missing institution is only reported when
  // the button is pressed.
  type(form(), QStringLiteral("Checking"), QStringLiteral("100"));
  ASSERT_TRUE(continueEnabled());
  tap("stepContinue");
  EXPECT_TRUE(shown(form()->institutionError()));
  EXPECT_EQ(form()->institutionError()->text(), QStringLiteral("Please select an institution"));
  EXPECT_EQ(storedCount(), 0);
  EXPECT_EQ(form()->nameField()->text(), QStringLiteral("Checking")) << "the form keeps what was typed";
  EXPECT_FALSE(stepDone(QStringLiteral("first_bank_account")));
}

TEST_F(BankAccountStep, AFourthAccountOnContinueIsAddedSavedAndLeadsToCreditCards) {
  // Three stored accounts leave room for one more, so the form is still offered and Continue has
  // to add its contents as the fourth before moving on.
  for (const char* n : {"One", "Two", "Three"}) seed(QLatin1String(n));
  open();
  EXPECT_EQ(screen()->cards().size(), 3u);
  EXPECT_EQ(form()->choices().institutionId, QStringLiteral("inst-local-bank")) << "the last account's bank is preselected";
  type(form(), QStringLiteral("Four"), QStringLiteral("40"));
  tap("stepContinue");
  EXPECT_EQ(storedCount(), 4);
  EXPECT_TRUE(stepDone(QStringLiteral("first_bank_account")));
  EXPECT_EQ(topName(), QStringLiteral("step7CreditCardsScreen"));
  nav->pop();
  pumpEvents();
  ASSERT_NE(screen(), nullptr);
  EXPECT_FALSE(shown(screen()->entryForm()));
  EXPECT_EQ(screen()->cards().size(), 4u);
  // Going from four accounts to three must bring the form back, and the count read from the
  // database shows that the removal was written and not just drawn.
  QTest::mouseClick(screen()->cards()[0]->findChild<QPushButton*>(QStringLiteral("cardRemove")), Qt::LeftButton);
  pumpEvents();
  EXPECT_TRUE(shown(screen()->entryForm()));
  EXPECT_EQ(storedCount(), 3) << "the removed account is archived";
}

TEST_F(BankAccountStep, AFailureOnTheThirdAccountKeepsTheEarlierOnesAndLetsTheUserTryAgain) {
  for (const char* n : {"A", "B", "C", "D"}) seed(QLatin1String(n));
  open();
  // Changes the row behind the open screen, which still holds the name A. Finding A in the table
  // afterwards proves that Continue wrote that account before C failed and that the failure did
  // not roll it back.
  db().customStatement(QStringLiteral("UPDATE bank_accounts SET name = 'A changed elsewhere' WHERE name = 'A'"));
  // Aborts any update of the row named C, while A and B can still be written. The text given to
  // RAISE becomes the database error that the snack bar must repeat.
  db().customStatement(QStringLiteral("CREATE TRIGGER fail_c BEFORE UPDATE ON bank_accounts WHEN OLD.name = 'C' "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  tap("stepContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("disk full")));
  EXPECT_FALSE(stepDone(QStringLiteral("first_bank_account")));
  EXPECT_TRUE(continueEnabled());
  EXPECT_FALSE(screen()->viewModel().saving());
  EXPECT_EQ(topName(), QStringLiteral("step6BankAccountScreen"));
  QStringList names;
  for (const auto& a : accounts().accountsWithSnapshots()) names << a.name;
  EXPECT_TRUE(names.contains(QStringLiteral("A"))) << "the first account was written again before the failure";
}

TEST_F(BankAccountStep, TypedBalancesAreGroupedAndStoredAsNumbersAndZeroIsAccepted) {
  open();
  // Each round goes from key presses to the stored number: 1234.50 is displayed as 1,234.50 and
  // stored as 1234.5, so the grouping comma must be removed before parsing. The second round shows
  // that a typed 0 is a real balance and not an empty field. Both values are exact in binary, so
  // comparing doubles with EXPECT_EQ is sound.
  for (const auto& [typed, shownText, stored] :
       {std::tuple{"1234.50", "1,234.50", 1234.5}, std::tuple{"0", "0", 0.0}}) {
    form()->nameField()->setText(QStringLiteral("Account"));
    form()->balanceField()->edit()->clear();
    // Real key presses are needed here because the grouping and the refused minus sign concern
    // what happens while typing.
    QTest::keyClicks(form()->balanceField()->edit(), QLatin1String(typed));
    EXPECT_EQ(form()->balanceField()->text(), QLatin1String(shownText));
    pick(form(), QStringLiteral("inst-local-bank"));
    tap("addAccount");
    ASSERT_FALSE(screen()->viewModel().drafts().empty());
    const QString id = *screen()->viewModel().drafts().back().id;
    EXPECT_EQ(accounts().getSnapshotHistory(id).front().balance, stored) << typed;
    EXPECT_EQ(form()->nameField()->text(), QString()) << "the form is cleared after an add";
  }
  QTest::keyClicks(form()->balanceField()->edit(), QStringLiteral("-5"));
  EXPECT_EQ(form()->balanceField()->text(), QStringLiteral("5")) << "a minus sign cannot be typed in the form";
}

TEST_F(BankAccountStep, AnAddKeepsTheBankAndResetsTheOtherChoices) {
  open();
  type(form(), QStringLiteral("Savings"), QStringLiteral("10"), QStringLiteral("note"));
  pick(form(), QStringLiteral("__other__"));
  ASSERT_TRUE(shown(form()->bankNameField()));
  form()->bankNameField()->setText(QStringLiteral("First National Bank"));
  // Emits the control's signal directly, which runs the connected handlers without having to find
  // and click the right segment.
  form()->typeControl()->chosen(QStringLiteral("savings"));
  pumpEvents();
  tap("addAccount");
  ASSERT_EQ(screen()->viewModel().draftCount(), 1);
  const AccountDraft added = screen()->viewModel().drafts()[0];
  // A typed bank is stored as text in customInstitution, with no institution id; the picker's
  // "__other__" value stays in the form and does not reach the draft.
  EXPECT_EQ(added.institutionId, std::nullopt);
  EXPECT_EQ(added.customInstitution, QStringLiteral("First National Bank"));
  EXPECT_EQ(added.notes, QStringLiteral("note"));
  // Comparing with an otherwise default AccountChoices covers every remaining choice at once,
  // including the savings type picked above. The bank choice survives the add, but the typed bank
  // name does not.
  EXPECT_EQ(form()->choices(), AccountChoices{.institutionId = QStringLiteral("__other__")});
  EXPECT_EQ(form()->bankNameField()->text(), QString());
  EXPECT_EQ(screen()->cards()[0]->subtitleText(), QStringLiteral("First National Bank"));
}

TEST_F(BankAccountStep, TheGoalSwitchNeedsASecondAccountAndTheApySitsUpFrontOnlyForSavingsInTheForm) {
  open();
  // Opened first so that a collapsed section cannot be the reason why the goal row reads as
  // hidden.
  form()->setAdvancedShown(true);
  QWidget* goalRow = form()->findChild<QWidget*>(QStringLiteral("goalAccountRow"));
  QWidget* advanced = form()->findChild<QWidget*>(QStringLiteral("advancedBox"));
  for (const char* type : {"savings", "money_market", "other", "checking"}) {
    form()->typeControl()->chosen(QLatin1String(type));
    pumpEvents();
    EXPECT_FALSE(shown(goalRow)) << type << ": never for the first account";
  }
  seed(QStringLiteral("First"));
  open();
  form()->setAdvancedShown(true);
  // The earlier pointers belong to the form from the previous open(), so both widgets are looked
  // up again.
  goalRow = form()->findChild<QWidget*>(QStringLiteral("goalAccountRow"));
  advanced = form()->findChild<QWidget*>(QStringLiteral("advancedBox"));
  struct Case {
    const char* type;
    bool goal;
    bool apyOutside;
  };
  // With one account stored, the one being entered would be the second, so the form offers the
  // goal switch for every type but checking. Only savings takes the APY slider out of the advanced
  // box.
  for (const Case& c : {Case{"savings", true, true}, Case{"money_market", true, false}, Case{"other", true, false},
                        Case{"checking", false, false}}) {
    form()->typeControl()->chosen(QLatin1String(c.type));
    pumpEvents();
    EXPECT_EQ(shown(goalRow), c.goal) << c.type;
    EXPECT_EQ(advanced->isAncestorOf(form()->apySlider()), !c.apyOutside) << c.type;
  }
  form()->typeControl()->chosen(QStringLiteral("savings"));
  form()->goalSwitch()->click();
  // The flag is set while savings is selected, so the later check shows that choosing checking
  // resets the value and does not merely hide the switch.
  ASSERT_TRUE(screen()->choices().isGoalAccount);
  form()->typeControl()->chosen(QStringLiteral("checking"));
  pumpEvents();
  EXPECT_FALSE(screen()->choices().isGoalAccount) << "checking turns the goal switch off";

  AccountCard* card = screen()->cards()[0];
  card->setOpen(true);
  card->fields()->setAdvancedShown(true);
  card->fields()->typeControl()->chosen(QStringLiteral("savings"));
  pumpEvents();
  EXPECT_TRUE(card->findChild<QWidget*>(QStringLiteral("advancedBox"))->isAncestorOf(card->fields()->apySlider()))
      << "a card keeps the APY in its advanced part";
  QWidget* cardGoal = card->findChild<QWidget*>(QStringLiteral("goalAccountRow"));
  EXPECT_FALSE(shown(cardGoal)) << "one account on the screen";
  // A card is itself one of the listed accounts, so it needs a second one before its goal row
  // appears. The reload must keep the same card object and leave it open, since the pointers taken
  // above are used again.
  seed(QStringLiteral("Second"));
  screen()->viewModel().loadDrafts();
  pumpEvents();
  EXPECT_TRUE(card->isOpen());
  EXPECT_TRUE(shown(cardGoal)) << "two accounts on the screen";
}

TEST_F(BankAccountStep, ACardWithATypedBankNeedsAnInstitutionAndRefusesANegativeBalance) {
  open();
  type(form(), QStringLiteral("Credit union"), QStringLiteral("50"));
  pick(form(), QStringLiteral("__other__"));
  form()->bankNameField()->setText(QStringLiteral("Riverside Credit"));
  form()->apySlider()->changed(3.25);
  tap("addAccount");
  ASSERT_EQ(screen()->cards().size(), 1u);
  AccountCard* card = screen()->cards()[0];
  card->setOpen(true);
  EXPECT_EQ(card->fields()->choices().institutionId, std::nullopt) << "a typed bank leaves the draft without an institution";
  EXPECT_EQ(card->fields()->apySlider()->value(), 3.25);
  // Set in code so that the minus sign reaches the field and save() has to refuse it. Balance and
  // institution are both wrong here, and one save must report both.
  card->fields()->balanceField()->setText(QStringLiteral("-20"));
  card->save();
  EXPECT_EQ(card->fields()->balanceField()->errorText(), QStringLiteral("Balance cannot be negative"));
  EXPECT_TRUE(shown(card->fields()->institutionError()));
  EXPECT_TRUE(card->isOpen());
  card->fields()->balanceField()->setText(QStringLiteral("75"));
  pick(card->fields(), QStringLiteral("inst-local-bank"));
  card->save();
  pumpEvents();
  EXPECT_FALSE(card->isOpen());
  const QString id = *screen()->viewModel().drafts()[0].id;
  // The add recorded the first snapshot and the successful save the second; the refused save in
  // between left none.
  EXPECT_EQ(accounts().getSnapshotHistory(id).size(), 2u) << "a card edit records a further snapshot";
  EXPECT_EQ(accounts().getAccountById(id)->apy, 3.25) << "an unchanged APY is kept";
}

TEST_F(BankAccountStep, FailedCardWritesAreSaidAndKeepTheCardAsItWas) {
  seed(QStringLiteral("Kept"));
  seed(QStringLiteral("Other"));
  open();
  AccountCard* card = screen()->cards()[0];
  card->setOpen(true);
  card->fields()->nameField()->setText(QStringLiteral("Typed name"));
  // Blocks every update of the table. Removing an account fails as well as saving one, because
  // removal archives the row by updating it; the two paths use different message prefixes.
  db().customStatement(QStringLiteral("CREATE TRIGGER ro_u BEFORE UPDATE ON bank_accounts BEGIN SELECT RAISE(ABORT, 'read only'); END"));
  card->save();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving account: "))) << snackText().toStdString();
  EXPECT_TRUE(card->isOpen());
  EXPECT_EQ(card->fields()->nameField()->text(), QStringLiteral("Typed name"));
  // The typed name lives only in the card's fields, so the draft still carries the stored name
  // after the failed write.
  EXPECT_EQ(screen()->viewModel().drafts()[0].name, QStringLiteral("Kept"));
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("cardRemove")), Qt::LeftButton);
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
  EXPECT_EQ(screen()->cards().size(), 2u) << "the account stays listed";
}

TEST_F(BankAccountStep, ACardStaysWithItsAccountWhenTheListChanges) {
  seed(QStringLiteral("First"));
  seed(QStringLiteral("Second"));
  open();
  // Held across the removal to check identity: the card at index 1 must become the card at index 0
  // as the same object, or its half-typed text and open state would be lost.
  AccountCard* second = screen()->cards()[1];
  second->setOpen(true);
  second->fields()->nameField()->setText(QStringLiteral("Half typed"));
  QTest::mouseClick(screen()->cards()[0]->findChild<QPushButton*>(QStringLiteral("cardRemove")), Qt::LeftButton);
  pumpEvents();
  ASSERT_EQ(screen()->cards().size(), 1u);
  EXPECT_EQ(screen()->cards()[0], second);
  EXPECT_TRUE(second->isOpen());
  EXPECT_EQ(second->fields()->nameField()->text(), QStringLiteral("Half typed"));
  second->cancel();
  EXPECT_EQ(second->fields()->nameField()->text(), QStringLiteral("Half typed")) << "cancel keeps the text until a refill";
  // With editing cancelled, the next load is what puts the stored name back into the fields.
  screen()->viewModel().loadDrafts();
  EXPECT_EQ(second->fields()->nameField()->text(), QStringLiteral("Second"));
}

TEST_F(BankAccountStep, AFailedLoadIsSaidAndTheFormStaysUsable) {
  // Renamed before open(), so the screen's very first load fails. No account is listed then, and
  // the status line is the ordinary one for an empty step.
  db().customStatement(QStringLiteral("ALTER TABLE financial_institutions RENAME TO institutions_gone"));
  open();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error: "))) << snackText().toStdString();
  EXPECT_TRUE(shown(screen()->entryForm()));
  EXPECT_EQ(screen()->statusText(), kAddOne);
}

TEST_F(BankAccountStep, AReopenedCompletedStepListsEveryAccountAndContinueInsertsNothing) {
  seed(QStringLiteral("Mine"));
  NewBankAccount elsewhere;
  elsewhere.name = QStringLiteral("Made in settings");
  elsewhere.lastFour = QStringLiteral("9911");
  // Inserted through the DAO and not through seed(), so this account did not come from the
  // onboarding handler. The last four digits are checked at the end to show that Continue leaves
  // its details alone.
  const QString otherId = accounts().insertAccount(elsewhere);
  provider.completeBankAccountStep();
  open();
  EXPECT_EQ(screen()->cards().size(), 2u);
  // Counts snapshot rows across all accounts, so a needless snapshot for either one would show up,
  // even with the number of accounts unchanged.
  const int snapshotsBefore = int(db().customSelect(QStringLiteral("SELECT id FROM bank_snapshots")).size());
  tap("stepContinue");
  EXPECT_EQ(topName(), QStringLiteral("step7CreditCardsScreen"));
  EXPECT_EQ(storedCount(), 2);
  EXPECT_EQ(int(db().customSelect(QStringLiteral("SELECT id FROM bank_snapshots")).size()), snapshotsBefore);
  EXPECT_EQ(accounts().getAccountById(otherId)->lastFour, QStringLiteral("9911"));
}

TEST_F(BankAccountStep, Screenshots) {
  seed(QStringLiteral("Everyday checking"), 2450.75);
  open();
  screenshot(QStringLiteral("bank_account_step"), {1280, 900});
  screenshot(QStringLiteral("bank_account_step"), {420, 900});
  form()->typeControl()->chosen(QStringLiteral("savings"));
  form()->setAdvancedShown(true);
  screenshot(QStringLiteral("bank_account_form_advanced"), {1280, 1400});
  form()->setAdvancedShown(false);
  screen()->cards()[0]->setOpen(true);
  screenshot(QStringLiteral("bank_account_card_open"), {1280, 1100});
  screenshot(QStringLiteral("bank_account_card_open"), {420, 1100});

  // The third of the four parts is empty, and the subtitle must skip it without leaving a doubled
  // separator.
  OnboardingDraftTile tile(2, QStringLiteral("Sapphire Rewards"), {QStringLiteral("Chase"), QStringLiteral("Visa"), {},
                                                                   QStringLiteral("Due day 12")},
                           {}, {});
  // The tile has no parent or layout to size it, so it gets a fixed width and its own preferred
  // height before being grabbed.
  tile.resize(520, tile.sizeHint().height());
  EXPECT_EQ(tile.subtitle(), QStringLiteral("Chase · Visa · Due day 12"));
  // Saving a pixmap does not create missing directories, so the output folder has to exist first.
  QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding"));
  EXPECT_TRUE(tile.grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding/draft_tile.png")));
}

}  // namespace
}  // namespace cw::test
