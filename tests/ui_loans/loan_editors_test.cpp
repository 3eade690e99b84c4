/*
 * Opens the forms for loans owed, loans lent and repayments received in a shown window, works them
 * like a user and checks what reaches the database. A test opens a form through a helper, types
 * and clicks, pumps events so that saving and closing can finish, then reads the rows back through
 * the DAOs or plain SQL. The window, the database, the test clock and the list of results are
 * shared through the fixture. Accounts and loans have to be inserted before the form that shows
 * them is opened.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "loan_screens_fixture.h"
#include "app/app_router.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "features/loans/ui/components/loan_account_field.h"
#include "features/loans/ui/loan_page/components/log_payment_received_dialog.h"
#include "features/loans/ui/loans_screens.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/quick_date_row.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// Adds form openers, row builders and a confirm helper to the shared loan fixture. The openers
// return the form as found in the window, so a test talks to the real widget and not to a copy of
// its state.
class LoanEditorsTest : public LoanScreensTest {
 protected:

  // An existing window is reused and the width is then ignored. A test that needs another width or
  // a clean window calls window.reset() first.
  QWidget* host(int width) { return window ? window.get() : makeShownWindow(width, 900); }
  // Collects what each form closes with, in order. An invalid QVariant stands for a plain save,
  // true for an archived loan, and for a repayment the bool tells whether nothing is owed any
  // more.
  RouteResultCallback record() {
    return [this](const QVariant& r) { results.push_back(r); };
  }
  AddEditLoanScreen* openLoan(AddEditLoanOptions o, int width = 1000) {
    QWidget* w = host(width);
    openAddEditLoan(w, std::move(o), record());
    pumpEvents();
    return w->findChild<AddEditLoanScreen*>();
  }
  // Without an id the form adds a new loan given; with one it edits that row.
  AddEditLoanGivenScreen* openGiven(std::optional<QString> id, int width = 1000) {
    QWidget* w = host(width);
    openAddEditLoanGiven(w, std::move(id), record());
    pumpEvents();
    return w->findChild<AddEditLoanGivenScreen*>();
  }
  // The loan is dereferenced unchecked, so the id must belong to a loan given that exists and is
  // not archived. The account list is read here, once: an account added later is not in this form.
  LogPaymentReceivedForm* openRepayment(const QString& loanGivenId, std::optional<QString> lastAccount = {},
                                        int width = 1000) {
    QWidget* w = host(width);
    openLogPaymentReceived(w, *loansDao(db()).getLoanGivenById(loanGivenId), bankAccountsDao(db()).accountsWithSnapshots(),
                           std::move(lastAccount), record());
    pumpEvents();
    return w->findChild<LogPaymentReceivedForm*>();
  }
  // The form still in the window once closed forms are really gone.
  template <typename T>
  T* stillOpen() {
    // The first pump lets a pending close run. Deferred deletes are then flushed by name, because
    // processing events at the same loop level leaves them queued and findChild would still return
    // the closed form.
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window ? window->findChild<T*>() : nullptr;
  }

  // Inserts an auto loan with 15000 of 20000 left and returns its id. The edit callback runs after
  // the defaults are set, so it can override each of them.
  QString addLoan(std::function<void(LoanInput&)> edit = {}) {
    LoanInput in;
    in.name = "Car loan";
    in.principal = 20000;
    in.currentBalance = 15000;
    in.loanType = QString("auto");
    if (edit) edit(in);
    return loansDao(db()).insertLoan(in);
  }
  // A lentDate of 0 means 40 days before the test clock. The LL suffix matters: 86400000 ms times
  // 40 is 3456000000, more than a 32-bit int can hold.
  QString addLoanGiven(double lent, std::optional<double> expected = {}, qint64 lentDate = 0) {
    return loansDao(db()).insertLoanGiven("Sam", lent, lentDate ? lentDate : clock.now() - 86400000LL * 40, expected,
                                          QString("for the car"));
  }
  // Lists the loans without their payments. Archived loans are not among them, which the tests use
  // to start again from an empty list.
  std::vector<Loan> loans() {
    std::vector<Loan> out;
    for (LoanWithPayments& l : loansDao(db()).loansWithPayments()) out.push_back(std::move(l.loan));
    return out;
  }
  // Returns the first column of the first row. The query must yield at least one row, since
  // front() on an empty result is undefined.
  QString text(const QString& sql) { return db().customSelect(sql).front().at(0).toText(); }
  // A loan form with everything required filled.
  static void fillRequired(AddEditLoanScreen* s, const QString& lender = QString("inst-chase")) {
    // The loan type is left alone because a new form already has one chosen. For a custom lender
    // the lender name stays blank and is up to the test.
    type(s->nameEdit(), "Car loan");
    s->setLender(lender);
    type(s->principalEdit(), "20000");
    type(s->balanceEdit(), "15000");
  }
  // Looks in the topmost overlay because the form itself can be an overlay below the question. A
  // failed ASSERT here leaves this helper and not the calling test, which goes on running.
  void answerConfirm(bool yes) {
    ModalOverlay* o = topOverlay(window.get());
    ASSERT_NE(o, nullptr);
    click(o->findChild<QPushButton*>(yes ? "confirmAccept" : "confirmCancel"));
    pumpEvents();
  }
};

// Loan editor -------------------------------------------------------------------

TEST_F(LoanEditorsTest, ANewLoanStartsAsPersonalWithNothingChosen) {
  // One account exists, so the checks below show that the form offers it without choosing it.
  addAccount("A", "Checking");
  AddEditLoanScreen* s = openLoan({});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->title(), "Add Loan");
  EXPECT_EQ(s->loanType(), "personal");
  EXPECT_EQ(s->typePicker()->selected(), QVariant("personal"));
  EXPECT_EQ(s->lender(), std::nullopt);
  EXPECT_EQ(s->aprPercent(), std::nullopt);
  EXPECT_EQ(s->dueDay(), std::nullopt);
  EXPECT_EQ(s->bankAccountId(), std::nullopt);
  ASSERT_NE(s->accountCombo(), nullptr);
  EXPECT_EQ(s->accountCombo()->currentText(), "None");
  EXPECT_FALSE(s->netWorthSwitch()->isChecked());
  EXPECT_EQ(s->deleteButton(), nullptr);
  // isVisibleTo asks whether the box would show if the form did, so the answer does not depend on
  // the state of the window around it.
  EXPECT_FALSE(s->lenderNameBox()->isVisibleTo(s));
  EXPECT_FALSE(s->portalBox()->isVisibleTo(s));
  // The type chips: the first four and "Browse all".
  const auto& chips = s->typePicker()->chips();
  ASSERT_EQ(chips.size(), 4u);
  EXPECT_EQ(chips.front()->text(), "Mortgage");
  EXPECT_EQ(chips.back()->text(), "Personal Loan");
  // Choosing medical puts its chip first, whereas the preselected personal chip was found at the
  // end of the row.
  s->setLoanType("medical");
  EXPECT_EQ(s->typePicker()->chips().front()->text(), "Medical Loan");
}

// Follows one rate through both directions: 6.5 typed is stored as 0.065 and comes back as 6.50%.
// A rate of 0 means that no rate is stored.
TEST_F(LoanEditorsTest, AprIsStoredAsAFractionAndShownInPercent) {
  AddEditLoanScreen* s = openLoan({});
  fillRequired(s);
  s->aprSlider()->commitEdit("6.5");
  EXPECT_EQ(s->aprPercent(), 6.5);
  s->dueDaySlider()->setValue(15);
  click(s->netWorthSwitch());
  click(s->saveButton());
  pumpEvents();
  ASSERT_EQ(loans().size(), 1u);
  const Loan saved = loans().front();
  EXPECT_DOUBLE_EQ(*saved.apr, 0.065);
  // A lender from the list is stored by its id; the free text column stays empty.
  EXPECT_EQ(saved.institution, std::nullopt);
  EXPECT_EQ(saved.institutionId, QString("inst-chase"));
  EXPECT_EQ(saved.loanType, QString("personal"));
  EXPECT_EQ(saved.paymentDueDay, 15);
  EXPECT_EQ(saved.countAgainstNetWorth, 1);
  EXPECT_EQ(saved.principal, 20000);
  EXPECT_EQ(saved.currentBalance, 15000);
  EXPECT_EQ(saved.currency, "USD");
  // Exactly one result, and an invalid one: a save reports that the form is done but carries no
  // value.
  EXPECT_EQ(results, std::vector<QVariant>{QVariant()});
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
  EXPECT_EQ(checkpoints, 0);  // a loan save starts no checkpoint

  // Opens as 6.50 %; moved to 0 it is stored as none.
  AddEditLoanScreen* edit = openLoan({.loanId = saved.id});
  ASSERT_TRUE(edit->isLoaded());
  EXPECT_EQ(edit->title(), "Edit Loan");
  // Compared with a tolerance because 0.065 has no exact binary form, so scaling it back to
  // percent may miss 6.5 by a rounding error.
  EXPECT_NEAR(*edit->aprPercent(), 6.5, 1e-9);
  EXPECT_EQ(edit->aprSlider()->valueLabel(), "6.50%");
  EXPECT_EQ(edit->aprSlider()->slider()->maximum(), 20000);
  EXPECT_EQ(edit->principalEdit()->text(), "20,000.00");
  EXPECT_EQ(edit->dueDaySlider()->displayText(), "Day 15");
  EXPECT_TRUE(edit->netWorthSwitch()->isChecked());
  edit->aprSlider()->commitEdit("0");
  EXPECT_EQ(edit->aprPercent(), std::nullopt);
  click(edit->saveButton());
  pumpEvents();
  EXPECT_EQ(loansDao(db()).getLoanById(saved.id)->apr, std::nullopt);
}

// Runs each lender choice through a full save. A blank local bank falls back to its built-in id, a
// known name reuses the stored institution whatever its case, and an unknown name creates a new
// one.
TEST_F(LoanEditorsTest, TheLenderDecidesTheStoredInstitution) {
  // Stored before the loop so that two of the cases can find it by name, one of them in lower
  // case.
  const QString existing = institutionsDao(db()).insertInstitution(
      {QString("Hometown Savings"), QString("#123456"), QString("#123456"), std::nullopt, std::nullopt, QString("bank")});
  struct Case {
    QString lender;
    QString typed;
    std::optional<QString> storedId;  // none: a new institution named `typed`
  } cases[] = {
      {kLocalBankInstitution, "", QString("inst-local-bank")},
      {kLocalBankInstitution, "hometown savings", existing},
      {kOtherLender, "Hometown Savings", existing},
      {kLocalBankInstitution, "First National Bank", std::nullopt},
      {kOtherLender, "Riverside Lending", std::nullopt},
      {"inst-chase", "", QString("inst-chase")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lender.toStdString() + " / " + c.typed.toStdString());
    // Gives each case a new window, so no form or message from the case before can be picked up.
    window.reset();
    AddEditLoanScreen* s = openLoan({});
    fillRequired(s, c.lender);
    // Both custom lenders ask for a name; the preset one hides the box.
    EXPECT_EQ(s->lenderNameBox()->isVisibleTo(s), c.lender != "inst-chase");
    if (!c.typed.isEmpty()) type(s->lenderNameEdit(), c.typed);
    click(s->saveButton());
    pumpEvents();
    ASSERT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
    ASSERT_EQ(loans().size(), 1u);
    const Loan saved = loans().front();
    // Archived at once so that the next case again finds exactly one loan in loans().
    loansDao(db()).archiveLoan(saved.id);
    EXPECT_EQ(saved.institution, std::nullopt);
    if (c.storedId) {
      EXPECT_EQ(saved.institutionId, c.storedId);
    } else {
      ASSERT_TRUE(saved.institutionId.has_value());
      const auto inst = institutionsDao(db()).getInstitution(*saved.institutionId);
      ASSERT_TRUE(inst.has_value());
      // The name is kept as typed. A new institution gets one colour for both its colour columns
      // and counts as a bank.
      EXPECT_EQ(inst->name, c.typed);
      EXPECT_EQ(inst->primaryColor, "#607D8B");
      EXPECT_EQ(inst->secondaryColor, "#607D8B");
      EXPECT_EQ(inst->institutionType, "bank");
    }
  }
}

// The two custom lenders differ in one rule: the other lender must be named, while the local bank
// has a stored institution to fall back on.
TEST_F(LoanEditorsTest, TheOtherLenderNeedsAName) {
  AddEditLoanScreen* s = openLoan({});
  fillRequired(s, kOtherLender);
  EXPECT_EQ(s->lenderNameEdit()->placeholderText(), "e.g. Navient, Sallie Mae");
  // The name field has the focus although fillRequired typed into the principal and the balance
  // after choosing the lender.
  EXPECT_EQ(s->lenderNameEdit(), QApplication::focusWidget());
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(s->fieldError("lenderName"), "Enter a lender name");
  EXPECT_TRUE(loans().empty());
  // A refused save leaves the same form open with its input, so the next step can go on with it.
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), s);
  // The local bank may stay unnamed.
  s->setLender(kLocalBankInstitution);
  EXPECT_EQ(s->lenderNameEdit()->placeholderText(), "e.g. First National Bank");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(loans().size(), 1u);
}

// Covers a loan that names its lender as text and has no institution id. It opens as the other
// lender, and the next save turns the text into an institution row and empties the text column.
TEST_F(LoanEditorsTest, AFreeTextInstitutionOpensAsOtherAndMovesIntoAnInstitution) {
  const QString id = addLoan([](LoanInput& in) {
    in.institution = QString("Uncle Bob's Credit");
    in.portalUrl = QString("https://bob.example");
    in.apr = 0.1;
    in.notes = QString("family");
    // No account with this id exists. The combo cannot show it, so a save that took the id from
    // the visible choice alone would wipe it.
    in.bankAccountId = QString("gone");
  });
  AddEditLoanScreen* s = openLoan({.loanId = id});
  EXPECT_EQ(s->lender(), kOtherLender);
  EXPECT_EQ(s->lenderNameEdit()->text(), "Uncle Bob's Credit");
  EXPECT_EQ(s->portalEdit()->text(), "https://bob.example");
  EXPECT_EQ(s->loanType(), "auto");
  ASSERT_NE(s->deleteButton(), nullptr);
  // Every column is written again: an edited balance is set directly.
  type(s->balanceEdit(), "12000");
  click(s->saveButton());
  pumpEvents();
  const Loan saved = *loansDao(db()).getLoanById(id);
  EXPECT_EQ(saved.institution, std::nullopt);
  ASSERT_TRUE(saved.institutionId.has_value());
  EXPECT_EQ(institutionsDao(db()).getInstitution(*saved.institutionId)->name, "Uncle Bob's Credit");
  EXPECT_EQ(saved.currentBalance, 12000);
  EXPECT_EQ(saved.portalUrl, QString("https://bob.example"));
  EXPECT_EQ(saved.notes, QString("family"));
  EXPECT_EQ(saved.bankAccountId, QString("gone"));  // not listed, yet not lost
}

// The portal box shows for a custom lender, or for a preset one once it is opened or has text. The
// clear and add buttons follow from that.
TEST_F(LoanEditorsTest, APresetLenderEmptiesTheNameButKeepsThePortal) {
  AddEditLoanScreen* s = openLoan({});
  s->setLender(kOtherLender);
  type(s->lenderNameEdit(), "My Lender");
  type(s->portalEdit(), "https://lender.example");
  // With a custom lender the box belongs to the form and cannot be folded away, so no clear button
  // is offered.
  EXPECT_FALSE(s->clearPortalButton()->isVisibleTo(s));
  s->setLender("inst-chase");
  EXPECT_EQ(s->lenderNameEdit()->text(), "");
  EXPECT_FALSE(s->lenderNameBox()->isVisibleTo(s));
  // The link survives the change of lender while the name is dropped, because the name box is
  // hidden for a preset lender.
  EXPECT_EQ(s->portalEdit()->text(), "https://lender.example");
  EXPECT_TRUE(s->portalBox()->isVisibleTo(s));
  EXPECT_TRUE(s->clearPortalButton()->isVisibleTo(s));
  EXPECT_FALSE(s->addPortalButton()->isVisibleTo(s));
  // Clearing empties the link and also folds the box; the add button then takes its place.
  click(s->clearPortalButton());
  EXPECT_EQ(s->portalEdit()->text(), "");
  EXPECT_FALSE(s->portalBox()->isVisibleTo(s));
  EXPECT_TRUE(s->addPortalButton()->isVisibleTo(s));
  click(s->addPortalButton());
  EXPECT_TRUE(s->portalBox()->isVisibleTo(s));
  // Switching between the two custom lenders keeps the typed name.
  s->setLender(kOtherLender);
  type(s->lenderNameEdit(), "Kept");
  s->setLender(kLocalBankInstitution);
  EXPECT_EQ(s->lenderNameEdit()->text(), "Kept");
}

// Saving checks in two stages. A missing lender is reported in the snackbar and ends the save, and
// the errors next to the fields appear once a lender is chosen.
TEST_F(LoanEditorsTest, ALenderIsAskedForBeforeTheFieldChecks) {
  AddEditLoanScreen* s = openLoan({});
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Please select a lender");
  EXPECT_EQ(s->fieldError("name"), "");  // the checks did not run yet

  s->setLender("inst-chase");
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("name"), "Enter a loan name");
  EXPECT_EQ(s->fieldError("principal"), "Principal is required");
  EXPECT_EQ(s->fieldError("balance"), "Enter a valid balance");
  // The minimum payment is optional, so empty is fine here. Text that is not a number is still
  // refused further down.
  EXPECT_EQ(s->fieldError("minPayment"), "");

  type(s->nameEdit(), "Car");
  // A lone point gets past the input filter but is no number. It therefore gives a different
  // message from an empty field.
  type(s->principalEdit(), ".");
  // Zero is a valid balance: a loan that is paid off can still be entered.
  type(s->balanceEdit(), "0");
  type(s->minPaymentEdit(), ".");
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("principal"), "Enter a valid amount");
  EXPECT_EQ(s->fieldError("balance"), "");
  EXPECT_EQ(s->fieldError("minPayment"), "Invalid");
  type(s->principalEdit(), "-5");
  EXPECT_EQ(s->principalEdit()->text(), "5");  // no minus sign
  type(s->principalEdit(), "0");
  s->minPaymentEdit()->clear();
  // One character over the limit of 500.
  s->notesEdit()->setPlainText(QString(501, 'n'));
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("notes"), "Too long (max 500 characters)");
  // The blanks around the text are cut before it is stored, so the row holds "ok".
  s->notesEdit()->setPlainText("  ok  ");
  click(s->saveButton());
  pumpEvents();
  ASSERT_EQ(loans().size(), 1u);
  EXPECT_EQ(loans().front().principal, 0);
  EXPECT_EQ(loans().front().currentBalance, 0);
  EXPECT_EQ(loans().front().minPayment, std::nullopt);
  EXPECT_EQ(loans().front().notes, QString("ok"));
}

// The institution is written before the loan and not undone with it. When the loan write fails,
// the new institution stays, and the form has to remain usable for another try.
TEST_F(LoanEditorsTest, FailedWritesKeepTheFormOpenAndTheMadeInstitution) {
  AddEditLoanScreen* s = openLoan({});
  fillRequired(s, kOtherLender);
  type(s->lenderNameEdit(), "Brand New Lender");
  failWritesTo("loans");
  click(s->saveButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving: ")) << snackText(window.get()).toStdString();
  EXPECT_TRUE(snackText(window.get()).contains("disk I/O error"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM financial_institutions WHERE name = 'Brand New Lender'"), 1);
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), s);
  // Both must be reset after a failure. A form left in its saving state could not be saved again.
  EXPECT_FALSE(s->isSaving());
  EXPECT_TRUE(s->saveButton()->isEnabled());
  EXPECT_GE(loggedErrors(), 1);
  allowWritesTo("loans");

  // A failing lender lookup is caught the same way.
  type(s->lenderNameEdit(), "Another Lender");
  failWritesTo("financial_institutions");
  click(s->saveButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving: "));
  EXPECT_TRUE(loans().empty());
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), s);
  EXPECT_TRUE(results.empty());
}

// With onConfigure set, the form writes neither a loan nor an institution and gives its values to
// the caller. Closing counts as handing over when a name was typed, so a save followed by its own
// close must not report twice.
TEST_F(LoanEditorsTest, ConfigureModeHandsTheValuesBackOnce) {
  std::vector<LoanEditorValues> handed;
  const auto onConfigure = [&](const LoanEditorValues& v) { handed.push_back(v); };

  // Closing the dialog after only a name.
  AddEditLoanScreen* s = openLoan({.onConfigure = onConfigure});
  EXPECT_EQ(s->title(), "Add Loan");
  // The outer blanks are removed and the second word gets its capital, so "  Discovered loan " is
  // handed back as "Discovered Loan".
  type(s->nameEdit(), "  Discovered loan ");
  click(window->findChild<QToolButton*>("formDialogClose"));
  pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  // Fields not set here keep their defaults, so the comparison also shows that the untouched
  // inputs are handed back as unset.
  LoanEditorValues expected;
  expected.name = "Discovered Loan";  // capitalised as typed
  expected.loanType = "personal";
  EXPECT_EQ(handed.front(), expected);
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
  EXPECT_TRUE(loans().empty());

  // An empty name hands nothing back.
  handed.clear();
  s = openLoan({.onConfigure = onConfigure});
  click(window->findChild<QToolButton*>("formDialogClose"));
  pumpEvents();
  EXPECT_TRUE(handed.empty());

  // A save validates (no lender needed), hands back once, and the close after it adds nothing.
  s = openLoan({.onConfigure = onConfigure});
  type(s->nameEdit(), "Car");
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("principal"), "Principal is required");
  EXPECT_TRUE(handed.empty());
  type(s->principalEdit(), "1000");
  type(s->balanceEdit(), "800");
  s->setLender(kOtherLender);
  type(s->lenderNameEdit(), "Typed Lender");
  s->aprSlider()->commitEdit("4.25");
  click(s->saveButton());
  pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  // A typed lender comes back as a name without an id, since no institution is created in this
  // mode.
  EXPECT_EQ(handed.front().institutionId, std::nullopt);
  EXPECT_EQ(handed.front().institutionName, QString("Typed Lender"));
  // The rate is handed back in percent, as typed. The division by 100 belongs to storing a loan.
  EXPECT_EQ(handed.front().apr, 4.25);
  EXPECT_EQ(handed.front().principal, 1000.0);
  EXPECT_EQ(handed.front().balance, 800.0);
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
  EXPECT_TRUE(loans().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM financial_institutions WHERE name = 'Typed Lender'"), 0);

  // As a page, going back hands over once; a listed lender gives its name.
  handed.clear();
  window.reset();
  // At a width of 420 the form opens as a page with a back button instead of a dialog. The reset
  // above is what makes the new width count.
  s = openLoan({.onConfigure = onConfigure}, 420);
  type(s->nameEdit(), "Page loan");
  s->setLender("inst-chase");
  click(window->findChild<QToolButton*>("formPageBack"));
  pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed.front().institutionId, QString("inst-chase"));
  EXPECT_EQ(handed.front().institutionName, QString("Chase"));
}

// Prefills turn the form into an edit form although no loan is stored: it gets the edit title and
// a delete button, and deleting is left to the onDelete of the caller.
TEST_F(LoanEditorsTest, APrefilledConfigureFormEditsAndDeletesThroughTheCaller) {
  int deletes = 0;
  std::vector<LoanEditorValues> handed;
  AddEditLoanOptions o;
  o.initialName = QString("Student loan");
  o.initialLoanType = QString("student");
  o.initialApr = 5.5;
  o.initialPrincipal = 30000;
  o.initialBalance = 21000.5;
  o.initialMinPayment = 250;
  o.initialDueDay = 28;
  o.initialInstitutionId = kLocalBankInstitution;
  o.initialCountAgainstNetWorth = true;
  o.onDelete = [&] { ++deletes; };
  o.onConfigure = [&](const LoanEditorValues& v) { handed.push_back(v); };
  AddEditLoanScreen* s = openLoan(o);
  EXPECT_EQ(s->title(), "Edit Loan");
  EXPECT_EQ(s->balanceEdit()->text(), "21,000.50");
  EXPECT_EQ(s->loanType(), "student");
  EXPECT_EQ(s->lender(), kLocalBankInstitution);
  EXPECT_EQ(s->dueDay(), 28);
  EXPECT_TRUE(s->netWorthSwitch()->isChecked());
  ASSERT_NE(s->deleteButton(), nullptr);
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(true);
  EXPECT_EQ(deletes, 1);
  // The delete also closes the form, but that close must not hand the values over as a normal one
  // would.
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
  // This delete closes with an invalid QVariant, unlike the delete of a stored loan, which closes
  // with true.
  EXPECT_EQ(results, std::vector<QVariant>{QVariant()});

  // Without a delete of its own the button writes nothing and closes.
  o.onDelete = {};
  s = openLoan(o);
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(true);
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);
  EXPECT_TRUE(handed.empty());

  // A loan id wins over the prefills.
  const QString id = addLoan();
  // The prefills of the student loan are still set in o, so the name and type read below can only
  // come from the stored row.
  o.loanId = id;
  o.onConfigure = {};
  s = openLoan(o);
  EXPECT_EQ(s->nameEdit()->text(), "Car loan");
  EXPECT_EQ(s->loanType(), "auto");
}

// Deleting asks first and then hides the row instead of removing it.
TEST_F(LoanEditorsTest, AStoredDeleteArchivesAndClosesWithTrue) {
  const QString id = addLoan();
  AddEditLoanScreen* s = openLoan({.loanId = id});
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(false);
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), s);
  EXPECT_TRUE(loansDao(db()).getLoanById(id).has_value());

  click(s->deleteButton());
  pumpEvents();
  answerConfirm(true);
  EXPECT_EQ(loansDao(db()).getLoanById(id), std::nullopt);
  // The query returns the flag itself and not a number of rows: the row still exists, with
  // is_hidden set to 1, though getLoanById no longer finds it.
  EXPECT_EQ(count(QString("SELECT is_hidden FROM loans WHERE id = '%1'").arg(id)), 1);
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(true)});
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), nullptr);

  // A failing archive is reported, not thrown out of the slot.
  const QString other = addLoan();
  s = openLoan({.loanId = other});
  failWritesTo("loans");
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(true);
  EXPECT_TRUE(snackText(window.get()).startsWith("Error deleting loan: "));
  // The form stays open after the error, so the user can try again.
  EXPECT_EQ(stillOpen<AddEditLoanScreen>(), s);
}

// An id that matches nothing leaves the form without its fields. The accessors then return null,
// and save() has to cope with that.
TEST_F(LoanEditorsTest, AMissingLoanStaysOnTheProgressIndicator) {
  AddEditLoanScreen* s = openLoan({.loanId = QString("nope")});
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isLoaded());
  EXPECT_EQ(s->nameEdit(), nullptr);
  EXPECT_NE(s->findChild<QWidget*>("loanFormLoading"), nullptr);
  s->save();  // nothing to save
  EXPECT_TRUE(loans().empty());
  // The loan editor is still in this window. The lookup goes by type, so it does not get in the
  // way.
  AddEditLoanGivenScreen* g = openGiven(QString("nope"));
  EXPECT_NE(g->findChild<QWidget*>("loanFormLoading"), nullptr);
  EXPECT_EQ(g->title(), "Edit Loan Given");
}

TEST_F(LoanEditorsTest, TheRegisteredScreensOpenStoredForms) {
  const QString id = addLoan();
  // The screen is built without a window around it and the test owns it. The qobject_cast shows
  // that the route name leads to the right class.
  std::unique_ptr<QWidget> loan(AppRouter::buildScreen("AddEditLoanScreen", {{"loanId", id}, {"asDialog", true}}));
  auto* editor = qobject_cast<AddEditLoanScreen*>(loan.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isLoaded());
  std::unique_ptr<QWidget> given(AppRouter::buildScreen("AddEditLoanGivenScreen", {{"asDialog", false}}));
  auto* givenEditor = qobject_cast<AddEditLoanGivenScreen*>(given.get());
  ASSERT_NE(givenEditor, nullptr);
  EXPECT_EQ(givenEditor->title(), "Add Loan Given");
}

// Loan given ---------------------------------------------------------------------

TEST_F(LoanEditorsTest, AddingALoanGivenStoresTheLentAmountAsOutstanding) {
  AddEditLoanGivenScreen* s = openGiven(std::nullopt);
  EXPECT_EQ(s->title(), "Add Loan Given");
  EXPECT_EQ(s->deleteButton(), nullptr);
  // Today comes from the test clock and not from the machine, so the expected date matches what
  // the form sees.
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.now()).date();
  ASSERT_NE(s->dateField(), nullptr);
  EXPECT_EQ(s->dateField()->text(), today.toString("M/d/yyyy"));

  ModalOverlay* picker = s->pickLentDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
  // The range ends today: a loan cannot have been lent in the future.
  EXPECT_EQ(calendar->maximumDate(), today);
  calendar->setSelectedDate(QDate(2025, 3, 7));
  // Finishing with true accepts the date, as the confirm button would.
  picker->finish(true);
  pumpEvents();
  EXPECT_EQ(s->dateField()->text(), "3/7/2025");

  click(s->saveButton());
  EXPECT_EQ(s->fieldError("name"), "Name is required");
  EXPECT_EQ(s->fieldError("amount"), "Amount is required");
  type(s->nameEdit(), "alex");
  EXPECT_EQ(s->nameEdit()->text(), "Alex");
  type(s->amountEdit(), ".");
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("amount"), "Enter a valid amount");
  type(s->amountEdit(), "1500");
  // Notes made of blanks are stored as none, not as an empty string.
  s->notesEdit()->setPlainText("  ");
  click(s->saveButton());
  pumpEvents();
  const std::vector<LoansGivenData> rows = loansDao(db()).activeLoansGiven();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().borrowerName, "Alex");
  EXPECT_EQ(rows.front().principalLent, 1500);
  EXPECT_EQ(rows.front().outstandingBalance, 1500);
  // The picked day is stored as its midnight in local time.
  EXPECT_EQ(rows.front().lentDate, QDateTime(QDate(2025, 3, 7), QTime(0, 0)).toMSecsSinceEpoch());
  EXPECT_EQ(rows.front().expectedMonthlyPayment, std::nullopt);
  EXPECT_EQ(rows.front().notes, std::nullopt);
  EXPECT_EQ(results, std::vector<QVariant>{QVariant()});
  EXPECT_EQ(checkpoints, 0);
}

// The lent amount and the date are fixed once stored. The form locks the one and leaves out the
// other, and a save must not set the outstanding balance back to the lent amount.
TEST_F(LoanEditorsTest, EditingALoanGivenLeavesItsBalanceAlone) {
  const qint64 lent = QDateTime(QDate(2024, 6, 1), QTime(0, 0)).toMSecsSinceEpoch();
  const QString id = addLoanGiven(1500, 250, lent);
  // A repayment of 100 makes the balance 1400 while 1500 was lent. Without it, a save that
  // overwrote the balance with the lent amount would go unnoticed.
  LoanGivenRepaymentInput r;
  r.amount = 100;
  r.receivedDate = clock.now();
  r.moneyReceivedId = "MR1";
  loansDao(db()).logLoanGivenPayment(id, r);

  AddEditLoanGivenScreen* s = openGiven(id);
  ASSERT_TRUE(s->isLoaded());
  EXPECT_EQ(s->title(), "Edit Loan Given");
  EXPECT_EQ(s->amountEdit()->text(), "1,500.00");
  EXPECT_FALSE(s->amountEdit()->isEnabled());
  EXPECT_EQ(s->dateField(), nullptr);
  EXPECT_EQ(s->paymentEdit()->text(), "250.00");
  EXPECT_EQ(s->notesEdit()->toPlainText(), "for the car");
  bool helperShown = false;
  for (QLabel* l : s->findChildren<QLabel*>())
    helperShown |= l->text() == "Use Log Payment to update the balance" && l->isVisibleTo(s);
  EXPECT_TRUE(helperShown);

  // 128 characters pass, 129 are refused; blanks around do not count.
  s->nameEdit()->setText(QString(129, 'B'));
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("name"), "Too long (max 128 characters)");
  // One blank and 127 letters: the blank is cut, and the row below holds the 127 letters.
  s->nameEdit()->setText(QString(" ") + QString(127, 'B'));
  s->paymentEdit()->clear();
  // The notes limit counts the blanks too.
  s->notesEdit()->setPlainText(QString(499, 'n') + "  ");
  click(s->saveButton());
  EXPECT_EQ(s->fieldError("notes"), "Too long (max 500 characters)");
  s->notesEdit()->clear();
  click(s->saveButton());
  pumpEvents();
  const LoansGivenData row = *loansDao(db()).getLoanGivenById(id);
  EXPECT_EQ(row.borrowerName, QString(127, 'B'));
  EXPECT_EQ(row.expectedMonthlyPayment, std::nullopt);
  EXPECT_EQ(row.notes, std::nullopt);
  EXPECT_EQ(row.principalLent, 1500);
  EXPECT_EQ(row.outstandingBalance, 1400);
  EXPECT_EQ(row.lentDate, lent);
  EXPECT_EQ(results, std::vector<QVariant>{QVariant()});

  s = openGiven(id);
  // Exactly at the limit, so the name is stored whole.
  s->nameEdit()->setText(QString(128, 'C'));
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(loansDao(db()).getLoanGivenById(id)->borrowerName, QString(128, 'C'));
}

// Declining keeps the same form open and the loan in place. Accepting archives the loan, after
// which the lookup by id no longer returns it.
TEST_F(LoanEditorsTest, DeletingALoanGivenArchivesItAndClosesWithTrue) {
  const QString id = addLoanGiven(500);
  AddEditLoanGivenScreen* s = openGiven(id);
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(false);
  EXPECT_EQ(stillOpen<AddEditLoanGivenScreen>(), s);
  click(s->deleteButton());
  pumpEvents();
  answerConfirm(true);
  EXPECT_EQ(loansDao(db()).getLoanGivenById(id), std::nullopt);
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(true)});
  EXPECT_EQ(stillOpen<AddEditLoanGivenScreen>(), nullptr);
}

// Repayment received -------------------------------------------------------------

TEST_F(LoanEditorsTest, TheRepaymentStartsAtTheExpectedPaymentUpToWhatIsOwed) {
  addAccount("A", "Checking");
  // 300 is expected each month but just 120 was lent, so the form proposes 120.
  const QString id = addLoanGiven(120, 300.0);
  LogPaymentReceivedForm* s = openRepayment(id);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->title(), "Payment from Sam");
  EXPECT_EQ(s->amountEdit()->text(), "120.00");
  EXPECT_TRUE(s->pending());
  EXPECT_TRUE(s->pendingSwitch()->isChecked());
  type(s->amountEdit(), "0");
  click(s->saveButton());
  EXPECT_EQ(s->amountError(), "Enter the amount received");
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments"), 0);

  window.reset();
  // No expected payment is stored, so there is nothing to propose and the amount starts empty.
  const QString plain = loansDao(db()).insertLoanGiven("Kim", 50, clock.now(), std::nullopt, std::nullopt);
  s = openRepayment(plain);
  EXPECT_EQ(s->amountEdit()->text(), "");
}

// One repayment writes an income row and a payment row linked to it, and lowers what is owed. Two
// repayments in turn show both results, false while something is left and true at the end.
TEST_F(LoanEditorsTest, ARepaymentClosesWithWhetherNothingIsOwed) {
  addAccount("A", "Checking");
  const QString id = addLoanGiven(500, 200.0);
  LogPaymentReceivedForm* s = openRepayment(id);
  EXPECT_EQ(s->accountId(), QString("A"));
  s->notesEdit()->setPlainText(" first ");
  click(s->saveButton());
  pumpEvents();
  ASSERT_EQ(results, std::vector<QVariant>{QVariant(false)});
  // The proposed 200 is taken from 500, which leaves 300.
  EXPECT_EQ(loansDao(db()).getLoanGivenById(id)->outstandingBalance, 300);
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE category_id = 'loan-repayments' AND source_type = 'person' "
                  "AND status = 'pending' AND bank_account_id = 'A' AND amount = 200 AND notes = 'first' AND "
                  "currency = 'USD'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments p JOIN money_received r ON r.id = p.money_received_id"), 1);
  EXPECT_EQ(stillOpen<LogPaymentReceivedForm>(), nullptr);

  // The next form starts with the newest repayment's account; the whole rest closes with true.
  addAccount("B", "Savings", QString("primary"));
  s = openRepayment(id, QString("A"));
  EXPECT_EQ(s->accountId(), QString("A"));
  // 300 is still owed, so 400 is more than the rest. The balance stops at 0 and does not become
  // -100.
  type(s->amountEdit(), "400");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(results.back(), QVariant(true));
  EXPECT_EQ(loansDao(db()).getLoanGivenById(id)->outstandingBalance, 0);
  EXPECT_EQ(checkpoints, 0);
}

// The account falls back in order, and the pending switch follows the date until the user sets it
// by hand.
TEST_F(LoanEditorsTest, TheRepaymentAccountAndDateChoices) {
  addAccount("A", "Checking");
  addAccount("B", "Main", QString("primary"));
  const qint64 lent = QDateTime::fromMSecsSinceEpoch(clock.now()).addDays(-20).toMSecsSinceEpoch();
  const QString id = addLoanGiven(500, std::nullopt, lent);
  LogPaymentReceivedForm* s = openRepayment(id, QString("gone"));
  EXPECT_EQ(s->accountId(), QString("B"));  // the primary one when the last is not listed
  EXPECT_EQ(s->accountField()->findChild<QLabel*>("loanAccountLabel")->text(), "Deposited to");

  ModalOverlay* picker = s->pickDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.now()).date();
  // A repayment cannot be dated before the loan was given, so the range starts on the lent day.
  EXPECT_EQ(calendar->minimumDate(), QDateTime::fromMSecsSinceEpoch(lent).date());
  EXPECT_EQ(calendar->maximumDate(), today);
  calendar->setSelectedDate(today.addDays(-5));
  picker->finish(true);
  pumpEvents();
  // A picked day is stored at noon, whereas the lent date of a loan given is stored at midnight.
  EXPECT_EQ(s->date(), QDateTime(today.addDays(-5), QTime(12, 0)));
  EXPECT_FALSE(s->pending());  // three or more days back
  click(s->pendingSwitch());
  EXPECT_TRUE(s->pending());
  // This chip stands for four days back, as the stored date below shows. That alone would switch
  // pending off, so its staying on proves that the choice by hand wins.
  click(s->dateRow()->chips().at(4));
  EXPECT_TRUE(s->pending());  // set by hand

  type(s->amountEdit(), "50");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE status = 'pending' AND bank_account_id = 'B'"), 1);
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM loan_given_payments WHERE received_date = %1")
                      .arg(QDateTime(today.addDays(-4), QTime(12, 0)).toMSecsSinceEpoch())),
            1);
}

// With no account to choose, the form needs an explicit tick that the money went elsewhere before
// it records a repayment without an account.
TEST_F(LoanEditorsTest, WithoutAccountsTheRepaymentWaitsForTheConfirmation) {
  const QString id = addLoanGiven(100, 40.0);
  LogPaymentReceivedForm* s = openRepayment(id);
  EXPECT_EQ(s->accountId(), std::nullopt);
  EXPECT_FALSE(s->saveButton()->isEnabled());
  // Called directly to get past the disabled button: save() checks the condition itself and writes
  // nothing.
  s->save();
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments"), 0);
  LoanAccountField* field = s->accountField();
  EXPECT_EQ(field->confirmBox()->accessibleName(), "This money did not go into one of my accounts");
  click(field->confirmBox());
  ASSERT_TRUE(s->saveButton()->isEnabled());
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments WHERE bank_account_id IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE bank_account_id IS NULL"), 1);
  // 40 of 100 is repaid and 60 is left, so the form closes with false.
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(false)});
}

// A failure before the repayment is recorded leaves nothing behind and keeps the form open. A
// failure after it must close the form, or another save would record the same money twice.
TEST_F(LoanEditorsTest, RepaymentFailuresSayCouldNotSaveAndAttachmentFailuresStillClose) {
  addAccount("A", "Checking");
  const QString id = addLoanGiven(100, 40.0);
  LogPaymentReceivedForm* s = openRepayment(id);
  failWritesTo("money_received");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Could not save the payment");
  // The payment row and the balance are unchanged too, so the failed income row does not leave
  // half a repayment.
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments"), 0);
  EXPECT_EQ(loansDao(db()).getLoanGivenById(id)->outstandingBalance, 100);
  EXPECT_EQ(stillOpen<LogPaymentReceivedForm>(), s);
  EXPECT_TRUE(s->saveButton()->isEnabled());
  EXPECT_GE(loggedErrors(), 1);
  allowWritesTo("money_received");

  // Once recorded, a failing attachment closes the form: never a second repayment.
  s->setPendingAttachments({std::make_shared<PendingAttachment>(
      PendingAttachment{QString("iou.pdf"), QString("application/pdf"), QByteArray("%PDF-1.4")})});
  // The link table is written after the repayment itself, so this failure comes when the money is
  // already recorded.
  failWritesTo("transaction_document_links");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(count("SELECT COUNT(*) FROM loan_given_payments"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received"), 1);
  EXPECT_TRUE(snackText(window.get()).startsWith("Saved, but an attachment could not be stored: "));
  // One result in all: the first, failed attempt did not report anything.
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(false)});
  EXPECT_EQ(stillOpen<LogPaymentReceivedForm>(), nullptr);
  allowWritesTo("transaction_document_links");
}

// The file is linked to the income row and not to the payment row of the loan, so it is found
// where the income is.
TEST_F(LoanEditorsTest, RepaymentAttachmentsBelongToTheIncomeRow) {
  addAccount("A", "Checking");
  const QString id = addLoanGiven(100, 40.0);
  LogPaymentReceivedForm* s = openRepayment(id);
  s->setPendingAttachments({std::make_shared<PendingAttachment>(
      PendingAttachment{QString("iou.pdf"), QString("application/pdf"), QByteArray("%PDF-1.4")})});
  click(s->saveButton());
  pumpEvents();
  const QString incomeId = text("SELECT id FROM money_received");
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM transaction_document_links WHERE entity_type = 'income' AND entity_id = "
                          "'%1'")
                      .arg(incomeId)),
            1);
  // An empty snackbar shows that storing the attachment raised no message.
  EXPECT_TRUE(snackText(window.get()).isEmpty());
}

// Gallery ------------------------------------------------------------------------

TEST_F(LoanEditorsTest, Gallery) {
  addAccount("A", "Everyday Checking", QString("primary"));
  addAccount("B", "Savings");
  const QString loanId = addLoan([](LoanInput& in) {
    // Stored as a fraction, so the form in the picture shows 6.49%.
    in.apr = 0.0649;
    in.minPayment = 385;
    in.paymentDueDay = 12;
    in.institutionId = QString("inst-chase");
    in.portalUrl = QString("https://portal.example/loans");
    in.bankAccountId = QString("A");
    in.notes = QString("Refinanced in 2024");
  });
  const QString givenId = addLoanGiven(1500, 250.0);
  // The same forms are taken at both widths, because the width decides between dialog and page.
  struct Shot {
    int width;
    const char* suffix;
  } shots[] = {{1000, "dialog"}, {420, "page"}};
  for (const Shot& shot : shots) {
    const QString suffix = QString::fromLatin1(shot.suffix);
    // Opens one form in a new window and saves its picture. The overlays are finished and their
    // deferred deletes flushed before the next call drops the window.
    const auto take = [&](const QString& name, const std::function<void(QWidget*)>& open) {
      window.reset();
      QWidget* w = makeShownWindow(shot.width, 1400);
      open(w);
      pumpEvents();
      saveGalleryShot(w, name + "_" + suffix);
      for (ModalOverlay* o : ModalOverlay::openOverlays(w)) o->finish();
      pumpEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    take("loan_editor_new", [](QWidget* w) { openAddEditLoan(w, {}); });
    take("loan_editor_edit", [&](QWidget* w) { openAddEditLoan(w, {.loanId = loanId}); });
    take("loan_editor_other_lender", [&](QWidget* w) {
      openAddEditLoan(w, {});
      pumpEvents();
      auto* s = w->findChild<AddEditLoanScreen*>();
      s->setLender(kOtherLender);
      s->lenderNameEdit()->setText("Riverside Lending");
      // The loan name and the amounts are still empty, so this save is refused and the picture
      // shows the form with its error messages.
      click(s->saveButton());
    });
    take("loan_given_new", [](QWidget* w) { openAddEditLoanGiven(w, std::nullopt); });
    take("loan_given_edit", [&](QWidget* w) { openAddEditLoanGiven(w, givenId); });
    take("loan_repayment", [&](QWidget* w) {
      openLogPaymentReceived(w, *loansDao(db()).getLoanGivenById(givenId), bankAccountsDao(db()).accountsWithSnapshots(),
                             std::nullopt);
    });
  }
}

}  // namespace
