/*
 * Covers the loans step, which keeps two lists on one screen: loans the user owes and money lent
 * to others. Most tests go through the screen and compare its drafts with the rows in the
 * database, where removal hides a row instead of deleting it. The loan sheet is also opened by
 * itself, and what it returns is caught in the fixture, which separates field checks from saving.
 * Failures are provoked with temporary triggers or a renamed table, and the step must then show
 * the error and keep its lists.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/loans_dao.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"
#include "features/onboarding/ui/step_loans_onboarding/components/loan_sheet.h"
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"
#include "onboarding_ui_fixture.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/institution_picker.h"

namespace cw::test {
namespace {

// Tests either call open() and work through the screen, or call openLoanSheet() and work with the
// loan sheet alone. addLoan, addLent and skipShown use the screen, so they need open() first.
class LoansStep : public OnboardingUiTest {
 protected:
  LoansStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    // Gives the lender tests a listed institution whose id is known.
    harbor = db().dao<InstitutionsDao>().insertInstitutionIfAbsent(QStringLiteral("Harbor Savings"),
                                                                   QStringLiteral("#1E88E5"));
  }
  void open() {
    start(QStringLiteral("/onboarding/loans"));
    ASSERT_NE(screen(), nullptr);
    ASSERT_FALSE(screen()->loading());
  }
  StepLoansOnboardingScreen* screen() const { return top<StepLoansOnboardingScreen>(); }
  // Finds the open sheet of the given type, or null. Closed sheets may still be children of the
  // navigator, so visibility decides; if several were visible, the last one found would win.
  template <class Sheet>
  Sheet* sheet() const {
    Sheet* found = nullptr;
    for (Sheet* s : nav->findChildren<Sheet*>())
      if (s->isVisible()) found = s;
    return found;
  }
  QString topRoute() const { return nav->entries().empty() ? QString() : nav->entries().back().settings.name; }
  // Counts result rows, so the query should select rows rather than use COUNT(*), which would give
  // 1 for any table.
  int rows(const QString& sql) const { return int(db().customSelect(sql).size()); }
  bool skipShown() const { return screen()->frame()->skipButton()->isVisibleTo(screen()); }

  // Fills in only the two fields a loan needs. A failed assertion in here leaves just this helper
  // and the test runs on, so callers check the list size before they index into it.
  void addLoan(const QString& name, const QString& balance) {
    screen()->showAddSheet();
    pumpEvents();
    LoanSheet* s = sheet<LoanSheet>();
    ASSERT_NE(s, nullptr);
    s->nameField()->setText(name);
    s->balanceField()->setText(balance);
    s->submitButton()->click();
    pumpEvents();
  }
  void addLent(const QString& who, const QString& amount, const QString& payment = {}) {
    screen()->showAddLoanGivenSheet();
    pumpEvents();
    LoanGivenSheet* s = sheet<LoanGivenSheet>();
    ASSERT_NE(s, nullptr);
    s->borrowerField()->setText(who);
    s->amountField()->setText(amount);
    // Without a payment argument this sets empty text, which the sheet accepts.
    s->paymentField()->setText(payment);
    s->submitButton()->click();
    pumpEvents();
  }
  LoanSheet* openLoanSheet(std::optional<LoanDraft> initial = std::nullopt) {
    // A marker that no sheet returns. It keeps "still open" apart from "cancelled", which arrives
    // as an invalid QVariant. It must be set before the dialog opens, or the result of an earlier
    // sheet would be taken for the new one.
    returned = QStringLiteral("unset");
    showAdaptiveOnboardingDialog(nav.get(),
                                 LoanSheet::builder({db().dao<InstitutionsDao>().getAllInstitutions(), initial}),
                                 [this](const QVariant& r) { returned = r; });
    pumpEvents();
    return sheet<LoanSheet>();
  }
  // Gives a draft only when the sheet closed with one. The marker string and the invalid value of
  // a cancel both come out as nullopt; the type check is needed because value() on another type
  // would yield a default draft.
  std::optional<LoanDraft> returnedLoan() const {
    if (!returned.isValid() || returned.typeId() != QMetaType::fromType<LoanDraft>().id()) return std::nullopt;
    return returned.value<LoanDraft>();
  }

  // Id of the institution "Harbor Savings", filled in by the constructor.
  QString harbor;
  // The last loan sheet's result: the marker while it is open, invalid after Cancel, otherwise a
  // LoanDraft.
  QVariant returned;
};

TEST_F(LoansStep, ACompletedStepGoesStraightToInvestments) {
  // Marked before the start, since the step skips itself while it is being opened.
  db().dao<OnboardingDao>().markComplete(QStringLiteral("loans_setup"));
  start(QStringLiteral("/onboarding/loans"));
  EXPECT_EQ(topRoute(), QStringLiteral("/onboarding/investment-accounts"));
  EXPECT_EQ(nav->depth(), 1) << "the step replaced itself";
  EXPECT_NE(top<Step8InvestmentAccountsScreen>(), nullptr);
}

TEST_F(LoansStep, LoansAndMoneyLentAreStoredAsAddedAndSkipOnlyWhileBothAreEmpty) {
  open();
  EXPECT_TRUE(skipShown());
  EXPECT_EQ(screen()->addLoanButton()->text(), QStringLiteral("Add a Loan"));
  EXPECT_EQ(screen()->addLoanGivenButton()->text(), QStringLiteral("Add Money Owed to Me"));

  // The amount is typed with its thousands separator, as the field would show it.
  addLoan(QStringLiteral("Car Loan"), QStringLiteral("8,400"));
  ASSERT_EQ(screen()->loans().size(), 1u);
  EXPECT_TRUE(screen()->loans()[0].id) << "presaved on add";
  // One entry in either list is enough to hide Skip, so the test later empties the lists one at a
  // time.
  EXPECT_FALSE(skipShown());
  EXPECT_EQ(screen()->addLoanButton()->text(), QStringLiteral("Add Another Loan"));
  addLent(QStringLiteral("Sam"), QStringLiteral("500"), QStringLiteral("50"));
  ASSERT_EQ(screen()->loansGiven().size(), 1u);
  EXPECT_EQ(screen()->addLoanGivenButton()->text(), QStringLiteral("Add Another"));
  ASSERT_EQ(screen()->loanGivenTiles().size(), 1u);
  // Built with the app's own formatter, so the check is about the layout: amount, dash, monthly
  // payment.
  EXPECT_EQ(screen()->loanGivenTiles()[0]->subtitle(),
            formatCurrency(500) + QStringLiteral(" - ") + formatCurrency(50) + QStringLiteral("/mo"));
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans WHERE is_hidden = 0")), 1);
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given WHERE is_hidden = 0")), 1);

  screen()->remove(0);
  pumpEvents();
  EXPECT_FALSE(skipShown()) << "money lent is still listed";
  screen()->removeLoanGiven(0);
  pumpEvents();
  EXPECT_TRUE(skipShown()) << "removing the last item of both lists brings Skip back";
  // The row is still in the table and only flagged, so queries for listed items have to filter on
  // is_hidden.
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans WHERE is_hidden = 1")), 1) << "removal hides the row";
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given WHERE is_hidden = 1")), 1);
}

TEST_F(LoansStep, WithOnlyMoneyLentContinueWritesNoLoan) {
  open();
  addLent(QStringLiteral("Sam"), QStringLiteral("500"));
  tap("stepContinue");
  // Continue must cope with an empty loan list: no blank loan is written, and the step still
  // counts as done.
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans")), 0);
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given")), 1);
  EXPECT_TRUE(stepDone(QStringLiteral("loans_setup")));
  EXPECT_EQ(topRoute(), QStringLiteral("/onboarding/investment-accounts"));
  EXPECT_EQ(nav->depth(), 2) << "pushed, so Back returns to the lists";
}

TEST_F(LoansStep, EditingMoneyLentTwiceLeavesOneVisibleRowOnTheLastId) {
  open();
  addLent(QStringLiteral("Sam"), QStringLiteral("500"));
  // An edit of money lent hides the old row and inserts a new one, so the id changes every time.
  // The second round shows that the draft took over the new id; with the first id kept, the wrong
  // row would be hidden and two would stay visible.
  for (const char* amount : {"450", "400"}) {
    screen()->showEditLoanGivenSheet(0);
    pumpEvents();
    LoanGivenSheet* s = sheet<LoanGivenSheet>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->submitButton()->text(), QStringLiteral("Save"));
    s->amountField()->setText(QLatin1String(amount));
    s->submitButton()->click();
    pumpEvents();
  }
  // One add and two edits make three rows: 500 and 450 hidden, 400 visible.
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given WHERE is_hidden = 1")), 2);
  const auto visible = db().customSelect(QStringLiteral("SELECT id, outstanding_balance FROM loans_given WHERE is_hidden = 0"));
  ASSERT_EQ(visible.size(), 1u);
  ASSERT_EQ(screen()->loansGiven().size(), 1u);
  EXPECT_EQ(screen()->loansGiven()[0].id, visible[0].text(QStringLiteral("id")));
  EXPECT_EQ(visible[0].real(QStringLiteral("outstanding_balance")), 400);

  // Blocks inserts because an edit here is stored as a new row. The old row must remain visible
  // when its replacement cannot be written.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_lent BEFORE INSERT ON loans_given "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  screen()->showEditLoanGivenSheet(0);
  pumpEvents();
  sheet<LoanGivenSheet>()->amountField()->setText(QStringLiteral("1"));
  sheet<LoanGivenSheet>()->submitButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating: ")) && snackText().contains(QStringLiteral("disk is full")))
      << snackText().toStdString();
  EXPECT_EQ(screen()->loansGiven()[0].amount, 400) << "the list keeps the old draft";
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given WHERE is_hidden = 0")), 1) << "the old row stays shown";
}

TEST_F(LoansStep, ALoanMadeElsewhereKeepsItsSettingsThroughEditAndContinue) {
  // Fills in settings that the test never touches in the sheet. Each one has to survive two
  // writes, the edit and then Continue.
  LoanInput in;
  in.name = QStringLiteral("Mortgage");
  in.principal = 300000;
  in.currentBalance = 250000;
  in.paymentDueDay = 5;
  in.notes = QStringLiteral("Fixed");
  in.bankAccountId = QStringLiteral("acct-1");
  in.countAgainstNetWorth = true;
  const QString id = db().dao<LoansDao>().insertLoan(in);
  // Put straight into the row, so a save that rebuilt the row from the form's fields alone would
  // lose it.
  db().customStatement(QStringLiteral("UPDATE loans SET origination_date = 1500000000000 WHERE id = ?"), {id});
  open();
  ASSERT_EQ(screen()->loans().size(), 1u);
  screen()->showEditSheet(0);
  pumpEvents();
  LoanSheet* s = sheet<LoanSheet>();
  ASSERT_NE(s, nullptr);
  // The principal differs from the balance, so this also shows that the sheet keeps the two apart.
  EXPECT_EQ(s->principalField()->text(), QStringLiteral("300,000.00"));
  s->nameField()->setText(QStringLiteral("Home Loan"));
  s->submitButton()->click();
  pumpEvents();
  // Continue writes the listed loans again, which is a second chance to overwrite a setting with a
  // blank.
  tap("stepContinue");
  const QueryRow r = db().customSelect(QStringLiteral("SELECT * FROM loans WHERE id = ?"), {id}).front();
  EXPECT_EQ(r.text(QStringLiteral("name")), QStringLiteral("Home Loan"));
  EXPECT_EQ(r.integer(QStringLiteral("payment_due_day")), 5);
  EXPECT_EQ(r.integer(QStringLiteral("origination_date")), 1500000000000);
  EXPECT_EQ(r.text(QStringLiteral("notes")), QStringLiteral("Fixed"));
  EXPECT_EQ(r.text(QStringLiteral("bank_account_id")), QStringLiteral("acct-1"));
  EXPECT_EQ(r.integer(QStringLiteral("count_against_net_worth")), 1);
  EXPECT_EQ(topRoute(), QStringLiteral("/onboarding/investment-accounts"));
}

TEST_F(LoansStep, AFailedLoanEditSaysSoAndKeepsTheList) {
  open();
  addLoan(QStringLiteral("Car Loan"), QStringLiteral("8400"));
  // Installed after the loan is in. It blocks updates only, which both the edit and Continue use
  // for a loan that already has a row.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_loan BEFORE UPDATE ON loans "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  screen()->showEditSheet(0);
  pumpEvents();
  sheet<LoanSheet>()->nameField()->setText(QStringLiteral("Truck Loan"));
  sheet<LoanSheet>()->submitButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating: ")) && snackText().contains(QStringLiteral("disk is full")))
      << snackText().toStdString();
  // The new name must not appear in the list, as the write behind it failed.
  EXPECT_EQ(screen()->loans()[0].name, QStringLiteral("Car Loan"));

  // The same trigger now stops the final save. The prefix changes from "updating" to "saving", and
  // the step must be neither marked as done nor left with disabled buttons.
  tap("stepContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: ")) && snackText().contains(QStringLiteral("disk is full")))
      << snackText().toStdString();
  EXPECT_FALSE(stepDone(QStringLiteral("loans_setup")));
  EXPECT_TRUE(screen()->addLoanButton()->isEnabled()) << "the add buttons come back after a failed save";
  EXPECT_TRUE(screen()->frame()->continueButton()->isEnabled());
}

TEST_F(LoansStep, TheLenderFieldFollowsTheChoice) {
  LoanSheet* s = openLoanSheet();
  ASSERT_NE(s, nullptr);
  // A new loan offers four types. Other types get a chip only when the edited loan already has one
  // of them.
  EXPECT_EQ(s->typePicker()->chips().size(), 4u);
  QStringList chipTexts;
  for (ChipButton* chip : s->typePicker()->chips()) chipTexts << chip->text();
  EXPECT_EQ(chipTexts, (QStringList{QStringLiteral("Mortgage"), QStringLiteral("Auto / Car Loan"),
                                    QStringLiteral("Student Loan"), QStringLiteral("Personal Loan")}));
  // One lender choice and how the name field should look after it. An empty selection means that
  // no lender is chosen.
  struct Case {
    std::optional<QString> selection;
    QString label;
    QString hint;
    bool shown;
  };
  // The first three choices show the name field, each with its own label or hint. The last is a
  // listed institution, which already has a name, so the field goes away.
  const Case cases[] = {
      {std::nullopt, QStringLiteral("Lender name (optional)"), QStringLiteral("e.g. John, Mom, Credit Union"), true},
      {kLocalBankInstitution, QStringLiteral("Bank name (optional)"), QStringLiteral("e.g. First National Bank"), true},
      {kOtherLender, QStringLiteral("Lender name (optional)"), QStringLiteral("e.g. Navient, Sallie Mae"), true},
      {harbor, {}, {}, false},
  };
  for (const Case& c : cases) {
    // Refilled before each choice, so an empty field in the harbor case can only come from the
    // choice itself.
    s->lenderNameField()->setText(QStringLiteral("First Bank"));
    s->selectLender(c.selection);
    pumpEvents();
    SCOPED_TRACE(c.selection.value_or("none").toStdString());
    EXPECT_EQ(s->lenderNameField()->isVisibleTo(s), c.shown);
    if (!c.shown) {
      // If the text stayed in the hidden field, a name the user no longer sees could be saved with
      // the loan.
      EXPECT_TRUE(s->lenderNameField()->text().isEmpty()) << "choosing a listed institution clears the typed name";
      continue;
    }
    EXPECT_EQ(s->lenderNameField()->label(), c.label);
    EXPECT_EQ(s->lenderNameField()->edit()->placeholderText(), c.hint);
  }

  // The loop ended on harbor with the name cleared, so both the choice and the name are set again.
  s->selectLender(kLocalBankInstitution);
  s->lenderNameField()->setText(QStringLiteral("First Bank"));
  s->nameField()->setText(QStringLiteral("Car"));
  // Both values sit on the edge of what is allowed: a balance of 0 is valid, and so is an APR of
  // exactly 100.
  s->balanceField()->setText(QStringLiteral("0"));
  s->aprField()->setText(QStringLiteral("100"));
  s->submitButton()->click();
  pumpEvents();
  const auto d = returnedLoan();
  ASSERT_TRUE(d) << "a balance of 0 and an APR of 100 are accepted";
  EXPECT_EQ(d->institutionName, QStringLiteral("First Bank"));
  ASSERT_TRUE(d->institutionId);
  // The local bank choice is only a placeholder. With a typed name the sheet creates or finds a
  // real institution and returns its id, which the next check looks up.
  EXPECT_NE(*d->institutionId, kLocalBankInstitution);
  EXPECT_EQ(db().dao<InstitutionsDao>().getInstitution(*d->institutionId)->name, QStringLiteral("First Bank"));
  // The rate is typed in percent and kept as a fraction: 100 becomes 1.0.
  EXPECT_DOUBLE_EQ(d->apr.value_or(0), 1.0);
  EXPECT_FALSE(d->id);
}

TEST_F(LoansStep, TheSheetSaysWhatIsWrongAndStaysOpen) {
  // One form with a single mistake. field points to the accessor of the field that must carry the
  // message, so one loop can check different fields.
  struct Case {
    const char* label;
    const char* balance;
    const char* apr;
    const char* payment;
    OnboardingTextField* (LoanSheet::*field)() const;
    QString message;
  };
  // The other fields in each row are acceptable, so the message can only come from the named
  // mistake. 100.01 lies just above the limit, while "1.2.3" is no number at all; both give the
  // same range text.
  const Case cases[] = {
      {"no name", "10", "", "", &LoanSheet::nameField, QStringLiteral("Enter a loan name")},
      {"no balance", "", "", "", &LoanSheet::balanceField, QStringLiteral("Enter a valid balance")},
      {"apr above 100", "10", "100.01", "", &LoanSheet::aprField, QStringLiteral("0-100")},
      {"apr with two points", "10", "1.2.3", "", &LoanSheet::aprField, QStringLiteral("0-100")},
      {"a lone point", "10", "", ".", &LoanSheet::paymentField, QStringLiteral("Invalid")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LoanSheet* s = openLoanSheet();
    ASSERT_NE(s, nullptr);
    // Every case except the missing name gets a valid one, otherwise the name error would appear
    // as well.
    if (c.field != &LoanSheet::nameField) s->nameField()->setText(QStringLiteral("Car"));
    s->balanceField()->setText(QLatin1String(c.balance));
    s->aprField()->edit()->setText(QLatin1String(c.apr));
    s->paymentField()->setText(QLatin1String(c.payment));
    s->submitButton()->click();
    pumpEvents();
    EXPECT_EQ((s->*c.field)()->errorText(), c.message);
    // The marker is still there, so the sheet has returned nothing, not even a cancel.
    EXPECT_EQ(returned, QVariant(QStringLiteral("unset"))) << "the sheet stays open";
    // Closes the rejected sheet, so the next round finds only its own.
    s->cancelButton()->click();
    pumpEvents();
    EXPECT_FALSE(returned.isValid()) << "Cancel closes without a draft";
  }
}

TEST_F(LoansStep, AnEditedLoanShowsItsValuesAndSavesThemUnchanged) {
  // A draft with values that are easy to lose on the way through the sheet: a fractional rate, the
  // placeholder bank and a type outside the usual four.
  LoanDraft stored;
  stored.name = QStringLiteral("Student");
  stored.balance = 12000;
  stored.apr = 0.065;
  stored.institutionId = kLocalBankInstitution;
  stored.institutionName = kLocalBankName;
  stored.loanType = QStringLiteral("medical");
  stored.id = QStringLiteral("loan-1");
  LoanSheet* s = openLoanSheet(stored);
  ASSERT_NE(s, nullptr);
  // The stored 0.065 is shown as 6.50 percent and must come back as 0.065 on saving.
  EXPECT_EQ(s->aprField()->text(), QStringLiteral("6.50"));
  EXPECT_EQ(s->lenderNameField()->text(), kLocalBankName);
  bool medicalChip = false;
  // "medical" is not among the four usual chips, so the picker has to add one for it or the type
  // would look unselected.
  for (ChipButton* chip : s->typePicker()->chips()) medicalChip = medicalChip || chip->text() == QStringLiteral("Medical Loan");
  EXPECT_TRUE(medicalChip) << "the sheet shows the chip label";
  s->submitButton()->click();
  pumpEvents();
  const auto d = returnedLoan();
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->apr.value_or(0), 0.065);
  // The name was left at the placeholder's own, so the placeholder id stays and no new institution
  // takes its place. A name typed by the user leads to a real one instead.
  EXPECT_EQ(d->institutionId, kLocalBankInstitution);
  EXPECT_EQ(d->institutionName, kLocalBankName);
  // The id "loan-1" went in but does not come back, so whoever opened the sheet must restore it
  // before updating the row.
  EXPECT_FALSE(d->id) << "the step gives the draft its id";
}

TEST_F(LoansStep, TheLentSheetChecksItsFields) {
  // Holds one expected message per field, where an empty one means no error. Checking both fields
  // each time also catches a message that lands on the wrong one.
  struct Case {
    const char* who;
    const char* amount;
    QString whoMessage;
    QString amountMessage;
  };
  // Blank, a lone point and 0 are told apart and get three different messages. Unlike a loan's
  // balance, an amount lent may not be 0.
  const Case cases[] = {{"", "5", QStringLiteral("Enter the borrower's name"), {}},
                        {"Sam", "", {}, QStringLiteral("Enter an amount")},
                        {"Sam", ".", {}, QStringLiteral("Invalid amount")},
                        {"Sam", "0", {}, QStringLiteral("Amount must be greater than 0")}};
  open();
  for (const Case& c : cases) {
    screen()->showAddLoanGivenSheet();
    pumpEvents();
    LoanGivenSheet* s = sheet<LoanGivenSheet>();
    ASSERT_NE(s, nullptr);
    s->borrowerField()->setText(QLatin1String(c.who));
    s->amountField()->setText(QLatin1String(c.amount));
    s->submitButton()->click();
    pumpEvents();
    EXPECT_EQ(s->borrowerField()->errorText(), c.whoMessage) << c.amount;
    EXPECT_EQ(s->amountField()->errorText(), c.amountMessage) << c.amount;
    // Cancel returns no draft, so after four rounds both the list and the table must still be
    // empty.
    s->cancelButton()->click();
    pumpEvents();
  }
  EXPECT_TRUE(screen()->loansGiven().empty());
  EXPECT_EQ(rows(QStringLiteral("SELECT id FROM loans_given")), 0);

  screen()->showAddLoanGivenSheet();
  pumpEvents();
  LoanGivenSheet* s = sheet<LoanGivenSheet>();
  // The text has 617 characters including the line break: 17 in the two lines and 600 more. That
  // is beyond the limit, so a single paste checks both the removal of the break and the cut to the
  // maximum length.
  s->notesField()->edit()->setPlainText(QStringLiteral("line one\nline two") + QString(600, u'x'));
  pumpEvents();
  EXPECT_FALSE(s->notesField()->text().contains(u'\n')) << "money-lent notes take no line breaks";
  EXPECT_EQ(s->notesField()->text().size(), kMaxLoanNotesLength);
}

TEST_F(LoansStep, AFailedLoadShowsAnErrorInPlaceOfTheSpinner) {
  // With the table renamed, the query for money lent fails during loading. The test calls start()
  // directly because open() insists that loading has finished.
  db().customStatement(QStringLiteral("ALTER TABLE loans_given RENAME TO loans_given_gone"));
  start(QStringLiteral("/onboarding/loans"));
  ASSERT_NE(screen(), nullptr);
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error: "))) << snackText().toStdString();
  EXPECT_FALSE(screen()->loadError().isEmpty());
  // A failed load never counts as finished, so the lists stay unavailable and the error text takes
  // their place.
  EXPECT_TRUE(screen()->loading());
}

TEST_F(LoansStep, Gallery) {
  LoanInput in;
  in.name = QStringLiteral("Home Mortgage");
  in.principal = 320000;
  in.currentBalance = 284500;
  in.loanType = QStringLiteral("mortgage");
  in.institution = QStringLiteral("Harbor Savings");
  in.institutionId = harbor;
  db().dao<LoansDao>().insertLoan(in);
  // The input is used again, so the second loan keeps the institution of the first; only name,
  // amounts and type are replaced.
  in.name = QStringLiteral("Car Loan");
  in.currentBalance = in.principal = 14250;
  in.loanType = QStringLiteral("auto");
  db().dao<LoansDao>().insertLoan(in);
  db().dao<LoansDao>().insertLoanGiven(QStringLiteral("Jordan"), 1200, 0, 100, std::nullopt);
  open();
  screenshot(QStringLiteral("loans_step"), {1280, 900});
  screenshot(QStringLiteral("loans_step"), {420, 900});
  // Resizes before opening, so the sheet is built for the width it is shot at: a dialog at 1280
  // and a bottom sheet at 420, as the shot names say. It cancels at the end, so nothing is saved
  // and the next call finds one open sheet.
  const auto shoot = [&](const char* name, QSize size, bool lent) {
    nav->resize(size);
    pumpEvents();
    if (lent) screen()->showEditLoanGivenSheet(0);
    else screen()->showEditSheet(1);
    pumpEvents();
    screenshot(QLatin1String(name), size);
    if (lent) sheet<LoanGivenSheet>()->cancelButton()->click();
    else sheet<LoanSheet>()->cancelButton()->click();
    pumpEvents();
  };
  shoot("loan_sheet_dialog", {1280, 1000}, false);
  shoot("loan_sheet_sheet", {420, 1000}, false);
  shoot("loan_given_sheet_dialog", {1280, 800}, true);
  shoot("loan_given_sheet_sheet", {420, 800}, true);
}

}  // namespace
}  // namespace cw::test
