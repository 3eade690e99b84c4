/*
 * Drives the add and edit form for bank accounts through its widgets and setters, then compares
 * what it shows, stores or hands back. Each test shows a window first, opens the form with an
 * options struct, fills it, calls save() and pumps events before it reads the database, since the
 * close that follows a save runs through queued work. The same form either writes rows itself or,
 * given onConfigure, only passes its values to that callback. Error texts, snack messages and row
 * counts stand in for what a user would notice.
 */
#include <QCheckBox>
#include <QPointer>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

class AccountFormTest : public test::AccountsUiTest {
 protected:
  // The caller gets a plain pointer it does not own. A save that succeeds closes the form and
  // deletes it, so a test that looks at the form afterwards has to hold it in a QPointer.
  AddEditBankAccountScreen* open(AddEditBankAccountOptions options) {
    return pushScreen(new AddEditBankAccountScreen(std::move(options)));
  }
  // Looks the edit up by object name and gives nullptr when there is none. The tests use the
  // result unchecked, so renaming a field's object name in the form crashes them instead of
  // failing an expectation.
  static QLineEdit* field(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

TEST_F(AccountFormTest, AddWritesAccountAndFirstSnapshot) {
  shownWindow(500);
  auto* s = open({});
  // Typed in lower case on purpose: the stored name is expected as "Rainy Day".
  typeInto(field(s, "accountName"), "rainy day");
  typeInto(field(s, "startingBalance"), "1250.5");
  EXPECT_EQ(field(s, "startingBalance")->text(), "1,250.5");
  s->setAccountType("savings");
  shoot("account_form_add_narrow");
  s->save();
  pumpEvents(3);
  // Depth 0 means the form has left the navigation stack; a save that fails leaves it at 1.
  EXPECT_EQ(nav->depth(), 0);
  const auto all = bankAccountsDao(db()).accountsWithSnapshots();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "Rainy Day");
  EXPECT_EQ(all[0].accountType, "savings");
  EXPECT_DOUBLE_EQ(*all[0].lastBalance, 1250.5);
  // The balance at the start of the day: today's entries count after it.
  EXPECT_EQ(*all[0].lastSnapshotDate, test::nyMs(2025, 3, 12));
}

// The form's optional statement day starts unset and is drawn so; a day
// and an APY picked on their sliders show as chosen and are saved, and the
// clear control unsets the day again.
TEST_F(AccountFormTest, TheSlidersStartUnsetAndKeepWhatIsPicked) {
  shownWindow(500);
  auto* s = open({});
  typeInto(field(s, "accountName"), "rainy day");
  typeInto(field(s, "startingBalance"), "100");
  s->setAccountType("savings");
  pumpEvents(3);
  DaySlider* day = s->findChild<DaySlider*>();
  ApySlider* apy = s->findChild<ApySlider*>();
  ASSERT_TRUE(day && apy);
  ASSERT_EQ(day->labelText(), "Interest Statement Day (optional)");
  EXPECT_EQ(day->displayText(), "optional");
  EXPECT_TRUE(day->slider()->property("unset").toBool());
  // One step right from unset gives 16 and one step left gives 14, so the unset handle rests on 15
  // although no day counts as chosen.
  QTest::keyClick(day->slider(), Qt::Key_Right);
  pumpEvents(3);
  EXPECT_EQ(day->value(), 16);
  EXPECT_EQ(day->displayText(), "16th");
  EXPECT_FALSE(day->slider()->property("unset").toBool());
  test::click(day->findChild<QToolButton*>("sliderClear"));
  EXPECT_EQ(day->value(), std::nullopt);
  EXPECT_TRUE(day->slider()->property("unset").toBool());
  // Stepping left after the clear also proves that the handle went back to 15: had it stayed on
  // 16, this key would give 15, not 14.
  QTest::keyClick(day->slider(), Qt::Key_Left);
  // 250 presses are expected to reach 2.5, which makes one press worth 0.01 when counted from
  // zero.
  for (int i = 0; i < 250; ++i) QTest::keyClick(apy->slider(), Qt::Key_Right);
  pumpEvents(3);
  EXPECT_EQ(day->value(), 14);
  ASSERT_TRUE(apy->value());
  EXPECT_DOUBLE_EQ(*apy->value(), 2.5);
  s->save();
  pumpEvents(3);
  const auto all = bankAccountsDao(db()).accountsWithSnapshots();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].statementDay, 14);
  EXPECT_EQ(all[0].apy, 2.5);
}

TEST_F(AccountFormTest, FieldErrorsBlockTheSave) {
  shownWindow(500);
  auto* s = open({});
  field(s, "lastFour")->setText("123");
  // Three fields are wrong at once, and each must carry its own message after a single save, so
  // the validation may not stop at the first error.
  s->save();
  EXPECT_EQ(s->fieldError("name"), "Enter an account name");
  EXPECT_EQ(s->fieldError("lastFour"), "Enter exactly 4 digits");
  EXPECT_EQ(s->fieldError("balance"), "Enter a balance");
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_accounts"), 0);
  // A negative prefill is refused.
  AddEditBankAccountOptions o;
  o.initialName = "Checking";
  // The prefill reaches the field formatted, as "-5.00", without being rejected; the refusal comes
  // only with the save.
  o.initialBalance = -5;
  auto* neg = open(o);
  EXPECT_EQ(field(neg, "startingBalance")->text(), "-5.00");
  neg->save();
  EXPECT_EQ(neg->fieldError("balance"), "Balance cannot be negative");
}

TEST_F(AccountFormTest, FailingSnapshotInsertLeavesNoAccount) {
  // The account itself can still be inserted, only its first snapshot cannot. Finding no account
  // afterwards shows that the two are stored together or not at all.
  failInsertsInto("bank_snapshots");
  shownWindow(500);
  auto* s = open({});
  field(s, "accountName")->setText("Checking");
  field(s, "startingBalance")->setText("100");
  s->save();
  pumpEvents(3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_accounts"), 0);
  EXPECT_EQ(nav->depth(), 1);  // still open with its values
  EXPECT_TRUE(snack().startsWith("Error saving account: ")) << snack().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM error_log"), 1);
}

TEST_F(AccountFormTest, ConfigureHandsBackOnce) {
  std::vector<BankAccountFormValues> got;
  AddEditBankAccountOptions o;
  o.onConfigure = [&](const BankAccountFormValues& v) { got.push_back(v); };
  shownWindow(500);

  // Closed with a blank nickname: nothing.
  FormRoute* blank = openFormAdaptive(window.get(), [o](bool asDialog) {
    // The captured options are const inside the lambda, so each call changes a copy.
    AddEditBankAccountOptions c = o;
    c.asDialog = asDialog;
    return new AddEditBankAccountScreen(c);
  });
  pumpEvents(3);
  blank->close();
  pumpEvents(3);
  EXPECT_TRUE(got.empty());

  // Closed with a nickname: once.
  FormRoute* typed = openFormAdaptive(window.get(), [o](bool asDialog) {
    AddEditBankAccountOptions c = o;
    c.asDialog = asDialog;
    c.initialName = "Joint";
    c.initialBalance = 42;
    return new AddEditBankAccountScreen(c);
  });
  pumpEvents(3);
  typed->close();
  pumpEvents(3);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "Joint");
  EXPECT_EQ(got[0].balance, 42.0);

  // Saved: once, and the close that follows adds nothing.
  got.clear();
  AddEditBankAccountOptions c = o;
  c.initialName = "Vacation";
  c.initialBalance = 10;
  c.initialInstitutionId = QString("inst-local-bank");
  // The QPointer turns null when the form is deleted, which the check below relies on; a plain
  // pointer would be left dangling.
  QPointer<AddEditBankAccountScreen> s = open(c);
  s->save();
  pumpEvents(3);
  // Deferred deletions are not run by a plain processEvents() outside a running event loop, so
  // they are flushed here before the form is expected gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(s) << "the save closes the form, which hands back again on its way out";
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].institutionId, "inst-local-bank");
  // With onConfigure set, the values go to the callback alone and no row is written.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_accounts"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_snapshots"), 0);
}

TEST_F(AccountFormTest, InstitutionChoices) {
  // A storedId is checked first; without one, an empty storedName means the column must be null.
  // The last case shows that typed text wins over a fixed selection.
  struct Case {
    const char* selection;
    const char* typed;
    std::optional<QString> storedName;  // none: no institution stored
    const char* storedId;               // when fixed
  } cases[] = {
      {"inst-local-bank", "", std::nullopt, "inst-local-bank"},
      {"__other__", "", std::nullopt, nullptr},
      {"__other__", "Alliant Credit Union", QString("Alliant Credit Union"), nullptr},
      {"inst-local-bank", "First State Bank", QString("First State Bank"), nullptr},
  };
  shownWindow(500);
  int n = 0;
  for (const Case& c : cases) {
    auto* s = open({});
    // Accounts pile up over the loop, so each gets its own number for the query below to find just
    // one row.
    field(s, "accountName")->setText(QStringLiteral("Acct %1").arg(++n));
    field(s, "startingBalance")->setText("1");
    s->setInstitutionSelection(QString::fromLatin1(c.selection));
    field(s, "customInstitution")->setText(QString::fromUtf8(c.typed));
    s->save();
    pumpEvents(3);
    const auto row = db().customSelect("SELECT institution_id FROM bank_accounts WHERE name = ?",
                                       {QStringLiteral("Acct %1").arg(n)});
    ASSERT_EQ(row.size(), 1u);
    const SqlValue id = row.front().at(0);
    if (c.storedId) {
      EXPECT_EQ(id.toText(), c.storedId);
    } else if (!c.storedName) {
      EXPECT_TRUE(id.isNull()) << c.selection;
    } else {
      const auto inst = institutionsDao(db()).getInstitution(id.toText());
      ASSERT_TRUE(inst);
      EXPECT_EQ(inst->name, *c.storedName);
    }
  }
}

TEST_F(AccountFormTest, InitialInstitutionNameMatchesOrCreates) {
  shownWindow(500);
  AddEditBankAccountOptions o;
  o.initialInstitutionName = "local / community";
  auto* s = open(o);
  EXPECT_EQ(s->institutionSelection(), "inst-local-bank");
  AddEditBankAccountOptions o2;
  o2.initialInstitutionName = "Zephyr Savings Cooperative";
  // No save is called: an unknown name already has its institution row once the form is open.
  auto* s2 = open(o2);
  ASSERT_TRUE(s2->institutionSelection());
  EXPECT_EQ(institutionsDao(db()).getInstitution(*s2->institutionSelection())->name, "Zephyr Savings Cooperative");
}

TEST_F(AccountFormTest, CustomTypeRoundTrip) {
  const QString id = addAccount("Health", "HSA");
  bankAccountsDao(db()).insertSnapshot(id, 100, test::nyMs(2025, 3, 1, 23));
  shownWindow(900);
  AddEditBankAccountOptions o;
  o.account = account(id);
  auto* s = open(o);
  // "HSA" is none of the form's own types, so it appears as "other" plus the custom text, and
  // saving must write the text back, not "other".
  EXPECT_EQ(s->accountType(), "other");
  EXPECT_EQ(field(s, "customType")->text(), "HSA");
  EXPECT_EQ(s->findChild<SegmentedButton*>("accountTypes")->selected(), "other");
  shoot("account_form_edit_wide");
  s->save();
  pumpEvents(3);
  EXPECT_EQ(account(id).accountType, "HSA");
  // A blank custom type stores "other".
  o.account = account(id);
  auto* again = open(o);
  field(again, "customType")->setText("  ");
  again->save();
  pumpEvents(3);
  EXPECT_EQ(account(id).accountType, "other");
}

TEST_F(AccountFormTest, AnEditKeepsTheStoredValuesTheFormDoesNotShow) {
  // Set up in onboarding or imported: a free-text institution and a currency.
  const QString id = addAccount("Euro Checking", "checking");
  db().customStatement("UPDATE bank_accounts SET institution = 'Caisse Locale', currency = 'EUR' WHERE id = ?1", {id});
  shownWindow(900);
  AddEditBankAccountOptions o;
  o.account = account(id);
  auto* s = open(o);
  field(s, "accountName")->setText("Euro Everyday");
  // The save may touch only the columns the form edits; writing a whole row built from its fields
  // would lose the institution text and the currency.
  s->save();
  pumpEvents(3);
  const auto row = db().selectOne<BankAccount>("WHERE id = ?", {id});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "Euro Everyday");
  EXPECT_EQ(row->institution, QStringLiteral("Caisse Locale"));
  EXPECT_EQ(row->currency, "EUR");
}

TEST_F(AccountFormTest, GoalSwitchNeedsAnotherAccount) {
  const QString only = addAccount("Savings", "savings");
  shownWindow(500);
  AddEditBankAccountOptions edit;
  edit.account = account(only);
  // The account being edited does not count as another one, whereas for the new account below the
  // stored one does.
  auto* e = open(edit);
  EXPECT_FALSE(e->goalSwitchShown());
  auto* add = open({});
  EXPECT_FALSE(add->goalSwitchShown());  // checking
  add->setAccountType("money_market");
  EXPECT_TRUE(add->goalSwitchShown());
  add->findChild<QCheckBox*>("goalAccount")->setChecked(true);
  EXPECT_TRUE(add->isGoalAccount());
  // Changing to a type without the switch must clear the choice as well as hide it, or a hidden
  // flag could be saved.
  add->setAccountType("checking");
  EXPECT_FALSE(add->isGoalAccount());
  EXPECT_FALSE(add->goalSwitchShown());
}

TEST_F(AccountFormTest, LastActiveAccountIsKept) {
  const QString only = addAccount("Checking");
  shownWindow(500);
  AddEditBankAccountOptions o;
  o.account = account(only);
  auto* s = open(o);
  s->confirmArchive();
  pumpEvents(2);
  EXPECT_EQ(snack(), "You must keep at least one bank account active.");
  // The refusal comes before any confirmation is opened.
  EXPECT_FALSE(test::topOverlay(window.get()));
  EXPECT_EQ(bankAccountsDao(db()).getActiveBankAccountCount(), 1);
}

TEST_F(AccountFormTest, SnapshotRemovalNeedsNoConfirmation) {
  const QString id = addAccount("Checking");
  const QString snap = bankAccountsDao(db()).insertSnapshot(id, 100, test::nyMs(2025, 3, 1, 23));
  bankAccountsDao(db()).insertSnapshot(id, 200, test::nyMs(2025, 3, 5, 23));
  shownWindow(500);
  AddEditBankAccountOptions o;
  o.account = account(id);
  auto* s = open(o);
  ASSERT_EQ(s->snapshotHistory().size(), 2u);
  // The history is newest first: 5 March with 200 stands before 1 March with 100.
  EXPECT_DOUBLE_EQ(s->snapshotHistory()[0].balance, 200);
  s->removeSnapshot(snap);
  EXPECT_EQ(s->snapshotHistory().size(), 1u);
  EXPECT_FALSE(test::topOverlay(window.get()));
}

}  // namespace
}  // namespace cw
