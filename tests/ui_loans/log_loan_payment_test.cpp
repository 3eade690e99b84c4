/*
 * Tests the form that logs or edits a loan payment, from its prefilled fields to the rows it
 * leaves in the database. A test stores accounts and a loan, opens the form, types or clicks as a
 * user would, saves, and then reads payment, expense and loan balance back. A successful save is
 * also followed through the checkpoint counter, the result handed to the opener and the closing of
 * the form. Failed writes are forced table by table to see what is kept and what is undone. The
 * account field and the link card are tested here too, partly on their own.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "loan_screens_fixture.h"
#include "app/app_router.h"
#include "features/loans/ui/components/loan_account_field.h"
#include "features/loans/ui/components/loan_link_card.h"
#include "features/loans/ui/loans_screens.h"
#include "features/loans/ui/log_loan_payment_screen.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

class LogLoanPaymentTest : public LoanScreensTest {
 protected:
  Loan addLoan(double balance, std::optional<double> apr, std::optional<double> minPayment = {},
               std::optional<QString> bankAccount = {}) {
    // The loan goes in through the data access object and is read back, so tests work with the
    // stored row and its generated id. Principal and due day are the same for each loan.
    LoanInput in;
    in.name = "Car loan";
    in.principal = 20000;
    in.currentBalance = balance;
    in.apr = apr;
    in.minPayment = minPayment;
    in.bankAccountId = std::move(bankAccount);
    in.paymentDueDay = 15;
    return *loansDao(db()).getLoanById(loansDao(db()).insertLoan(in));
  }
  LogLoanPaymentScreen* open(LogLoanPaymentArgs args, int width = 1000) {
    // An existing window is reused and the width is then ignored. A test that wants another size,
    // or a window free of the previous form, has to reset the window first.
    QWidget* w = window ? window.get() : makeShownWindow(width, 900);
    openLogLoanPaymentForm(w, std::move(args), [this](const QVariant& r) { results.push_back(r); });
    pumpEvents();
    auto* s = w->findChild<LogLoanPaymentScreen*>();
    EXPECT_NE(s, nullptr);
    if (s) {
      // The form loads its data after opening, so fields are read only once it reports that it is
      // loaded.
      EXPECT_TRUE(waitFor([&] { return s->isLoaded(); }));
    }
    return s;
  }
  std::vector<LoanPayment> payments(const QString& loanId) { return loansDao(db()).paymentsForLoan(loanId); }
  double balanceOf(const QString& loanId) { return loansDao(db()).getLoanById(loanId)->currentBalance; }
  // The form still in the window once closed forms are really gone.
  QWidget* screenWidget() {
    pumpEvents();
    // A closed form may still be a child of the window until its deferred deletion is delivered,
    // and findChild would return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window ? window->findChild<LogLoanPaymentScreen*>() : nullptr;
  }
};

TEST_F(LogLoanPaymentTest, TheWorkedExampleStoresTheUnroundedSplit) {
  addAccount("A", "Checking", QString("primary"));
  const Loan loan = addLoan(12000, 0.06, 500);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  // The amount starts at the loan's minimum payment.
  EXPECT_EQ(s->amountEdit()->text(), "500.00");
  EXPECT_EQ(s->accountId(), QString("A"));
  InterestPeriodCard* card = s->interestCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChild<QLabel*>("aprBadge")->text(), "6.000% APR");
  EXPECT_EQ(card->valueLabel("lastPayment")->text(), "First payment");
  EXPECT_EQ(card->valueLabel("dailyInterest")->text(), "$1.97 / day");
  // With no earlier payment the period is 30 days. One day costs 12,000 × 0.06 / 365 = 1.9726, and
  // thirty cost 59.178, which leaves 440.822 of the 500 for principal.
  EXPECT_EQ(card->valueLabel("interestLabel")->text(), "$1.97/day x 30 days");
  EXPECT_EQ(card->valueLabel("interest")->text(), "$59.18");
  EXPECT_EQ(card->valueLabel("principal")->text(), "$440.82");
  EXPECT_FALSE(s->breakdownSwitch()->isChecked());
  EXPECT_FALSE(s->newBalanceEdit()->isVisibleTo(s));

  // The card follows the typed amount.
  type(s->amountEdit(), "40");
  // 40 doesn't cover the 59.18 of interest, and the principal part stops at zero instead of
  // turning negative.
  EXPECT_EQ(card->valueLabel("principal")->text(), "$0.00");
  type(s->amountEdit(), "500");

  click(s->saveButton());
  pumpEvents();
  const std::vector<LoanPayment> rows = payments(loan.id);
  ASSERT_EQ(rows.size(), 1u);
  const LoanPayment& p = rows.front();
  // The label shows rounded cents, but the row must hold the full value. Storing 59.18 would let
  // rounding errors build up in the balance over many payments.
  EXPECT_NEAR(*p.interestPortion, 12000 * 0.06 / 365 * 30, 1e-9);
  EXPECT_NEAR(*p.principalPortion, 500 - 12000 * 0.06 / 365 * 30, 1e-9);
  EXPECT_NE(*p.interestPortion, 59.18);
  EXPECT_EQ(p.balanceBefore, 12000.0);
  EXPECT_NEAR(*p.newBalance, 11559.178082, 1e-6);
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), *p.newBalance);
  EXPECT_EQ(p.bankAccountId, QString("A"));
  // The payment is tied to an expense by id; the query below reads that expense and checks its
  // category, its account and that the bank side is still pending.
  ASSERT_TRUE(p.expenseId.has_value());
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM expenses WHERE id = '%1' AND category_id = 'loan-payments' AND "
                          "bank_status = 'pending' AND bank_account_id = 'A'")
                      .arg(*p.expenseId)),
            1);
  EXPECT_EQ(checkpoints, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results.front(), QVariant(true));
  EXPECT_EQ(screenWidget(), nullptr);
}

TEST_F(LogLoanPaymentTest, StatementValuesReplaceTheEstimate) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(12000, 0.06, 500);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  click(s->breakdownSwitch());
  // Switching the breakdown on fills both fields with the estimate, rounded to cents.
  EXPECT_EQ(s->interestEdit()->text(), "59.18");
  EXPECT_EQ(s->principalEdit()->text(), "440.82");
  EXPECT_TRUE(s->newBalanceEdit()->isVisibleTo(s));
  type(s->interestEdit(), "61");
  type(s->principalEdit(), "439");
  click(s->saveButton());
  pumpEvents();
  const LoanPayment p = payments(loan.id).front();
  EXPECT_EQ(p.interestPortion, 61.0);
  EXPECT_EQ(p.principalPortion, 439.0);
  // The balance follows the typed principal and ends at 11,561, not at the 11,559.18 that the
  // estimate would have given.
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 12000 - 439);
}

TEST_F(LogLoanPaymentTest, PendingFollowsTheDateUntilSetByHand) {
  addAccount("A", "Checking");
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(addLoan(1000, std::nullopt)));
  EXPECT_TRUE(s->pending());
  const auto& chips = s->dateRow()->chips();
  ASSERT_EQ(chips.size(), 7u);
  // This chip still keeps the payment pending and the next one no longer does, so the limit lies
  // between them. A day other than today is set to noon.
  click(chips.at(2));
  EXPECT_TRUE(s->pending());
  EXPECT_EQ(s->paymentDate().time(), QTime(12, 0));
  click(chips.at(3));
  EXPECT_FALSE(s->pending());
  click(chips.at(0));  // back to today: now, not the other day's noon
  EXPECT_EQ(s->paymentDate(), QDateTime::fromMSecsSinceEpoch(clock.now()));
  EXPECT_TRUE(s->pendingSwitch()->isChecked());

  // Once the switch is used by hand, the date stops driving it. The chip clicked next is nearer to
  // today than the one that kept pending on, and yet it stays off.
  click(s->pendingSwitch());
  EXPECT_FALSE(s->pending());
  click(chips.at(1));
  EXPECT_FALSE(s->pending());
  EXPECT_FALSE(s->pendingSwitch()->isChecked());

  // A long press sets the day, then asks for the time.
  const QDateTime fourBack = QDateTime::fromMSecsSinceEpoch(clock.now()).addDays(-4);
  // The signal carries midnight, and the form replaces that with noon at once, before the time
  // picker is answered.
  Q_EMIT s->dateRow()->dateLongPressed(QDateTime(fourBack.date(), QTime(0, 0)));
  pumpEvents();
  EXPECT_EQ(s->paymentDate(), QDateTime(fourBack.date(), QTime(12, 0)));
  ModalOverlay* timePicker = topOverlay(window.get());
  ASSERT_NE(timePicker, nullptr);
  auto* edit = timePicker->findChild<QTimeEdit*>("timePickerEdit");
  ASSERT_NE(edit, nullptr);
  edit->setTime(QTime(14, 5));
  timePicker->finish(true);
  pumpEvents();
  // Accepting the time picker changes the time and leaves the chosen day alone.
  EXPECT_EQ(s->paymentDate(), QDateTime(fourBack.date(), QTime(14, 5)));
  EXPECT_EQ(s->timeButton()->text(), "2:05 PM");

  ModalOverlay* datePicker = s->pickPaymentDate();
  auto* calendar = datePicker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
  // Payments can't be dated in the future through this picker; today is the last day offered.
  EXPECT_EQ(calendar->maximumDate(), QDateTime::fromMSecsSinceEpoch(clock.now()).date());
  calendar->setSelectedDate(QDate(2020, 5, 5));
  datePicker->finish(true);
  pumpEvents();
  // A newly picked day goes back to noon and doesn't keep the 14:05 chosen before.
  EXPECT_EQ(s->paymentDate(), QDateTime(QDate(2020, 5, 5), QTime(12, 0)));
}

TEST_F(LogLoanPaymentTest, PredictionAndSecondPaymentNoteFromThePayments) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(5000, 0.12, 200);
  const QDateTime today = QDateTime::fromMSecsSinceEpoch(clock.now());
  // Both payments are logged directly through the data access object, 31 days apart, with the
  // newer one five days back.
  for (int back : {5, 36}) {
    LoanPaymentInput in;
    in.amount = 100;
    in.paymentDate = today.addDays(-back).toMSecsSinceEpoch();
    in.bankAccountId = QString("A");
    loansDao(db()).logPayment(loan.id, in);
  }
  // Logging has changed the stored balance, so the loan is read again instead of passing on the
  // older copy.
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(*loansDao(db()).getLoanById(loan.id)));
  ASSERT_TRUE(s->lastPaymentDate().has_value());
  EXPECT_EQ(s->lastPaymentDate()->date(), today.date().addDays(-5));
  // Only the lower limit is checked at this point. The exact length is checked after a date has
  // been picked.
  EXPECT_GE(s->estimate().periodDays, 1);
  InterestPeriodCard* card = s->interestCard();
  ASSERT_TRUE(card->secondPaymentNote()->isVisibleTo(card));
  EXPECT_EQ(card->secondPaymentText()->text(),
            "This payment is only 5d after the last one -- possibly a second payment this month.");

  // The next payment date is picked from the day after the last payment on.
  ModalOverlay* picker = s->pickNextPaymentDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  // The last payment was five days ago, so the first day on offer is four days ago. Picking it
  // gives the shortest period, one day.
  EXPECT_EQ(calendar->minimumDate(), today.date().addDays(-4));
  EXPECT_EQ(calendar->maximumDate(), today.date().addDays(365));
  calendar->setSelectedDate(today.date().addDays(-4));
  picker->finish(true);
  pumpEvents();
  EXPECT_EQ(s->estimate().periodDays, 1);
  EXPECT_EQ(card->valueLabel("period")->text(), "1 day");

  // Nine days back still shows the note, ten do not.
  s->setPaymentDay(today.addDays(4));
  // Four days ahead of today is nine days after the last payment.
  EXPECT_TRUE(card->secondPaymentNote()->isVisibleTo(card));
  // Six days ahead makes the gap eleven days.
  s->setPaymentDay(today.addDays(6));
  EXPECT_FALSE(card->secondPaymentNote()->isVisibleTo(card));
}

TEST_F(LogLoanPaymentTest, WithoutAccountsOnlyNoneAndTheConfirmationSave) {
  const Loan loan = addLoan(1000, std::nullopt, 50);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  LoanAccountField* field = s->accountField();
  ASSERT_EQ(field->combo()->count(), 1);
  EXPECT_EQ(field->combo()->itemText(0), "None (someone else paid)");
  EXPECT_FALSE(field->note()->isVisibleTo(field));
  EXPECT_TRUE(field->confirmBox()->isVisibleTo(field));
  EXPECT_EQ(field->confirmSubtitle()->text(), "Confirm, or pick an account, to save.");
  EXPECT_FALSE(s->saveButton()->isEnabled());
  // Calling save() directly goes round the disabled button, which shows that the form itself
  // refuses to write without the confirmation.
  s->save();
  EXPECT_TRUE(payments(loan.id).empty());

  click(field->confirmBox());
  EXPECT_EQ(field->confirmSubtitle()->text(), "No bank balance changes.");
  ASSERT_TRUE(s->saveButton()->isEnabled());
  click(s->saveButton());
  pumpEvents();
  const std::vector<LoanPayment> rows = payments(loan.id);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().bankAccountId, std::nullopt);
  // An expense is still recorded when no account is involved; it just has no account id.
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE bank_account_id IS NULL"), 1);
  // No APR and no breakdown: the data access takes the whole amount off.
  EXPECT_EQ(rows.front().principalPortion, std::nullopt);
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 950);
}

TEST_F(LogLoanPaymentTest, ChoosingNoneNeedsTheConfirmationAgain) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  // The loan names B as its account, and the form picks that over A although A was added first.
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(addLoan(1000, std::nullopt, 50, QString("B"))));
  LoanAccountField* field = s->accountField();
  EXPECT_EQ(field->combo()->currentText(), "Savings");
  EXPECT_TRUE(field->note()->isVisibleTo(field));
  // QComboBox emits activated for a user's choice and not when the index is set from code, so the
  // test sends the signal itself. With two accounts, "None" is at index 2.
  field->combo()->activated(2);
  EXPECT_EQ(s->accountId(), std::nullopt);
  EXPECT_FALSE(s->saveButton()->isEnabled());
  click(field->confirmBox());
  EXPECT_TRUE(s->saveButton()->isEnabled());
  field->combo()->setCurrentIndex(0);
  field->combo()->activated(0);
  EXPECT_EQ(s->accountId(), QString("A"));
  // Picking an account withdraws the earlier confirmation, so going back to "None" later has to be
  // confirmed anew.
  EXPECT_FALSE(s->noAccountConfirmed());
}

TEST_F(LogLoanPaymentTest, AccountFieldTextsForMoneyReceived) {
  BankAccountWithSnapshot a;
  a.id = "A";
  a.name = "Checking";
  std::vector<std::optional<QString>> chosen;
  std::vector<bool> confirmed;
  // The field is built alone, without a form or window. The last argument switches its wording to
  // money received, and the two callbacks record what it reports.
  LoanAccountField field({a}, std::nullopt, [&](std::optional<QString> id) { chosen.push_back(id); }, false,
                         [&](bool on) { confirmed.push_back(on); }, true);
  EXPECT_EQ(field.combo()->itemText(1), "None (received outside my accounts)");
  EXPECT_EQ(field.confirmBox()->accessibleName(), "This money did not go into one of my accounts");
  EXPECT_EQ(field.note()->text(), "Counts as income on this account");
  EXPECT_EQ(field.findChild<QLabel*>("loanAccountLabel")->text(), "Deposited to");
  field.combo()->activated(0);
  EXPECT_EQ(chosen, (std::vector<std::optional<QString>>{QString("A")}));
  // Picking an account reports the confirmation as off.
  EXPECT_EQ(confirmed, std::vector<bool>{false});
  field.combo()->activated(1);
  EXPECT_EQ(chosen.back(), std::nullopt);
  EXPECT_EQ(confirmed.size(), 1u);  // choosing none leaves the confirmation alone
}

TEST_F(LogLoanPaymentTest, EditingStartsFromTheStoredPayment) {
  addAccount("A", "Checking");
  addAccount("P", "Main", QString("primary"));
  const Loan loan = addLoan(2000, 0.1, 100);
  LoanPaymentInput in;
  in.amount = 150;
  in.paymentDate = QDateTime::fromMSecsSinceEpoch(clock.now()).addDays(-1).toMSecsSinceEpoch();
  // No account is set on this payment, which matters for the confirmation state checked after the
  // form opens.
  in.notes = QString("march");
  in.pending = true;
  in.principalPortion = 140.0;
  in.interestPortion = 10.0;
  const QString paymentId = loansDao(db()).logPayment(loan.id, in);
  const LoanPayment stored = *loansDao(db()).getPaymentById(paymentId);
  const double afterFirst = balanceOf(loan.id);

  // The 999 passed alongside the stored payment must not reach the amount field, which has to show
  // the stored 150.
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(*loansDao(db()).getLoanById(loan.id), 999.0, stored));
  EXPECT_EQ(s->amountEdit()->text(), "150.00");
  EXPECT_TRUE(s->breakdownSwitch()->isChecked());
  EXPECT_EQ(s->principalEdit()->text(), "140.00");
  EXPECT_EQ(s->notesEdit()->toPlainText(), "march");
  EXPECT_TRUE(s->pending());
  // Without an account it starts confirmed, yet with an account chosen.
  EXPECT_TRUE(s->noAccountConfirmed());
  // The primary account P is preselected, even though A was added before it.
  EXPECT_EQ(s->accountId(), QString("P"));
  // The payment being edited doesn't count as its own predecessor.
  EXPECT_EQ(s->interestCard()->valueLabel("lastPayment")->text(), "First payment");

  type(s->amountEdit(), "200");
  type(s->principalEdit(), "190");
  s->newBalanceEdit()->clear();  // else the shown old balance would pin the loan's
  click(s->saveButton());
  pumpEvents();
  const LoanPayment p = *loansDao(db()).getPaymentById(paymentId);
  EXPECT_EQ(p.amount, 200);
  EXPECT_EQ(p.principalPortion, 190.0);
  EXPECT_EQ(p.bankAccountId, QString("P"));
  // The principal rises from 140 to 190, so the balance drops by the difference of 50 and not by
  // another 190.
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), afterFirst - 50);
  // The edit changes the existing row; a second payment would lower the balance twice.
  EXPECT_EQ(payments(loan.id).size(), 1u);
  EXPECT_EQ(checkpoints, 1);
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(true)});
}

TEST_F(LogLoanPaymentTest, AnEditStoredWithoutPortionsLetsTheAmountMoveTheBalance) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(2000, std::nullopt);
  LoanPaymentInput in;
  in.amount = 100;
  in.paymentDate = clock.now();
  in.bankAccountId = QString("A");
  const QString paymentId = loansDao(db()).logPayment(loan.id, in);
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 1900);

  // This stored payment has no portions, so the form opens with the breakdown off.
  LogLoanPaymentScreen* s =
      open(logLoanPaymentArgs(*loansDao(db()).getLoanById(loan.id), {}, *loansDao(db()).getPaymentById(paymentId)));
  EXPECT_FALSE(s->breakdownSwitch()->isChecked());
  EXPECT_EQ(s->newBalanceEdit()->text(), "1,900.00");  // kept, but hidden and not passed on
  type(s->amountEdit(), "300");
  click(s->saveButton());
  pumpEvents();
  // The first 100 is given back and 300 is taken off: 1,900 + 100 - 300 = 1,700. Had the hidden
  // balance field been passed on, the loan would have stayed at 1,900.
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 1700);
}

TEST_F(LogLoanPaymentTest, FromTheRouteATypedNewBalanceWins) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(5000, 0.08, 250);
  makeShownWindow(420, 900);
  // The route arguments carry no rate, so the form works without one although the stored loan has
  // 8 %. That is why there is no interest card.
  PageRoute route = AppRouter::onGenerateRoute(
      {QString("/loans/payment"),
       QVariantMap{{"loanId", loan.id}, {"currentBalance", loan.currentBalance}, {"minPayment", 250.0}}});
  auto* s = qobject_cast<LogLoanPaymentScreen*>(route.page);
  ASSERT_NE(s, nullptr);
  window->setLayout(new QVBoxLayout);
  // The page comes from the router without a place in the window; adding it to the layout gives it
  // a parent that owns and shows it.
  window->layout()->addWidget(s);
  ASSERT_TRUE(waitFor([&] { return s->isLoaded(); }));
  EXPECT_EQ(s->interestCard(), nullptr);
  EXPECT_EQ(s->breakdownSwitch()->accessibleName(), "Add principal/interest breakdown");
  EXPECT_EQ(s->amountEdit()->text(), "250.00");
  EXPECT_FALSE(s->hasApr());

  type(s->amountEdit(), "10");
  click(s->breakdownSwitch());
  type(s->newBalanceEdit(), "3000");
  click(s->saveButton());
  pumpEvents();
  // The typed balance overrides the arithmetic, which would have given at most 10 less than 5,000.
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 3000);
  EXPECT_EQ(checkpoints, 1);
}

TEST_F(LogLoanPaymentTest, ValidationAndWriteFailuresKeepTheFormOpen) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(1000, std::nullopt);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  s->amountEdit()->clear();
  click(s->saveButton());
  // An empty amount is caught on the field itself, before anything is written.
  EXPECT_EQ(s->amountError()->text(), "Amount is required");

  type(s->amountEdit(), "25");
  failWritesTo("loan_payments");
  click(s->saveButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error logging payment: ")) << snackText(window.get()).toStdString();
  EXPECT_TRUE(snackText(window.get()).contains("disk I/O error"));
  // The payment row can't be written, so the expense that belongs to it must not remain either,
  // and the balance stays as it was.
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses"), 0);
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 1000);
  // The same form object is still there with its button enabled, so the user can try again.
  EXPECT_EQ(screenWidget(), s);
  EXPECT_TRUE(s->saveButton()->isEnabled());
  EXPECT_EQ(checkpoints, 0);
  EXPECT_TRUE(results.empty());

  // A loan that is gone is said as such.
  allowWritesTo("loan_payments");
  // The writes are allowed again first, so that the error shown can come only from the unknown
  // loan id.
  LogLoanPaymentArgs missing = logLoanPaymentArgs(loan);
  missing.loanId = "nope";
  // Without the reset, open() would reuse the window that still holds the first form, and the
  // lookup could return that one.
  window.reset();
  LogLoanPaymentScreen* other = open(missing);
  type(other->amountEdit(), "25");
  click(other->saveButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Error logging payment: Loan nope not found");
}

TEST_F(LogLoanPaymentTest, AnAttachmentFailureStillClosesAfterOnePayment) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(1000, std::nullopt, 100);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  s->setPendingAttachments({std::make_shared<PendingAttachment>(
      PendingAttachment{QString("receipt.pdf"), QString("application/pdf"), QByteArray("%PDF-1.4")})});
  // The payment itself can be written; only linking the attachment to it fails.
  failWritesTo("transaction_document_links");
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(payments(loan.id).size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses"), 1);
  EXPECT_DOUBLE_EQ(balanceOf(loan.id), 900);
  EXPECT_TRUE(snackText(window.get()).startsWith("Saved, but an attachment could not be stored: "));
  // The result is still a success and the form closes. Keeping it open would invite a second save
  // and with it a second payment.
  EXPECT_EQ(results, std::vector<QVariant>{QVariant(true)});
  EXPECT_EQ(checkpoints, 1);
  EXPECT_EQ(screenWidget(), nullptr);
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(LogLoanPaymentTest, AttachmentsAreStoredOnTheNewExpense) {
  addAccount("A", "Checking");
  const Loan loan = addLoan(1000, std::nullopt, 100);
  LogLoanPaymentScreen* s = open(logLoanPaymentArgs(loan));
  s->setPendingAttachments({std::make_shared<PendingAttachment>(
      PendingAttachment{QString("receipt.pdf"), QString("application/pdf"), QByteArray("%PDF-1.4")})});
  click(s->saveButton());
  pumpEvents();
  const LoanPayment p = payments(loan.id).front();
  // The attachment is linked to the expense made for the payment, not to the payment row.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM transaction_document_links WHERE entity_type = 'expense' AND entity_id = '%1'")
                      .arg(*p.expenseId)),
            1);
  EXPECT_TRUE(snackText(window.get()).isEmpty());
}

TEST_F(LogLoanPaymentTest, TheAddMenuPassesTheLoansRate) {
  addAccount("A", "Checking");
  addLoan(3000, 0.05, 120);
  // The add menu gets its loans through this hook, so the test supplies one that reads them from
  // the database.
  shellServices().loans = [](AppDatabase& d) {
    std::vector<Loan> out;
    for (LoanWithPayments& l : loansDao(d).loansWithPayments()) out.push_back(std::move(l.loan));
    return out;
  };
  makeShownWindow(1000, 900);
  openLoanPaymentFromFab(window.get());
  pumpEvents();
  auto* s = window->findChild<LogLoanPaymentScreen*>();
  ASSERT_NE(s, nullptr);
  // On this path the whole loan is handed over, so the rate arrives and the interest card is
  // built, unlike with the route arguments above.
  EXPECT_TRUE(s->hasApr());
  EXPECT_NE(s->interestCard(), nullptr);
  EXPECT_EQ(s->amountEdit()->text(), "120.00");
  // The hook is global state and is cleared so that it doesn't carry over into other tests.
  shellServices().loans = {};
}

TEST_F(LogLoanPaymentTest, LinkCardShowsTheKnownParts) {
  LoanPayment p;
  p.amount = 500;
  // No interest is set, so the card works it out as 500 - 400 = 100.
  p.principalPortion = 400.0;
  p.newBalance = 600.0;
  LoanLinkCard card(p, std::nullopt, "Car loan");
  EXPECT_EQ(card.findChild<QLabel*>("loanLinkTitle")->text(), "Loan payment: Car loan");
  EXPECT_EQ(card.findChild<QLabel*>("loanLinkDetail")->text(),
            "$400.00 principal · $100.00 interest · $600.00 left after");
  EXPECT_EQ(card.findChild<QLabel*>("loanLinkNote")->text(), "Category stays Loan Payments. A new amount updates the loan.");

  LoanPayment bare;
  bare.amount = 80;
  bare.newBalance = 920.0;
  // With neither a portion nor an earlier balance to go by, the split is left out and only the
  // remaining balance is named.
  EXPECT_EQ(loanLinkDetail(bare, std::nullopt, "Car loan"), "$920.00 left after");
  bare.newBalance.reset();
  LoanLinkCard empty(bare, std::nullopt, "Car loan");
  // When nothing is known, the detail label isn't created at all, rather than being shown empty.
  EXPECT_EQ(empty.findChild<QLabel*>("loanLinkDetail"), nullptr);

  LoanGivenPayment g;
  g.amount = 50;
  // The card takes one of the two payment kinds and leaves the other empty. For money lent out,
  // the name is the borrower's.
  LoanLinkCard given(std::nullopt, g, "Sam");
  EXPECT_EQ(given.findChild<QLabel*>("loanLinkTitle")->text(), "Loan repayment");
  EXPECT_EQ(given.findChild<QLabel*>("loanLinkDetail")->text(), "Lowers what Sam owes you by $50.00");
  EXPECT_EQ(given.findChild<QLabel*>("loanLinkNote")->text(),
            "Category stays Loan Repayments. A new amount updates the loan.");

  // The expense editor builds it by the payment's id.
  addAccount("A", "Checking");
  const Loan loan = addLoan(1000, std::nullopt);
  LoanPaymentInput in;
  in.amount = 100;
  in.paymentDate = clock.now();
  const QString id = loansDao(db()).logPayment(loan.id, in);
  // The screen comes back without a parent, so the unique_ptr owns it.
  std::unique_ptr<QWidget> built(
      AppRouter::buildScreen("LoanLinkCard", {{"loanName", "Car loan"}, {"paymentId", id}, {"loanId", loan.id}}));
  ASSERT_NE(qobject_cast<LoanLinkCard*>(built.get()), nullptr);
  // The balance went from 1,000 to 900, so the whole 100 reads as principal.
  EXPECT_EQ(built->findChild<QLabel*>("loanLinkDetail")->text(),
            "$100.00 principal · $0.00 interest · $900.00 left after");
}

TEST_F(LogLoanPaymentTest, Gallery) {
  addAccount("A", "Everyday Checking", QString("primary"));
  addAccount("B", "Savings");
  const Loan withApr = addLoan(12000, 0.06, 500);
  const Loan plain = addLoan(4200, std::nullopt, 150);
  struct Shot {
    // The loan is held by reference, so both loans have to outlive the array.
    const Loan& loan;
    int width;
    const char* name;
  } shots[] = {
      {withApr, 1000, "loan_payment_apr_dialog"},
      {withApr, 420, "loan_payment_apr_page"},
      {plain, 1000, "loan_payment_plain_dialog"},
      {plain, 420, "loan_payment_plain_page"},
  };
  for (const Shot& shot : shots) {
    // Dropping the window makes open() build one at this shot's width, which it would ignore for
    // an existing window.
    window.reset();
    LogLoanPaymentScreen* s = open(logLoanPaymentArgs(shot.loan), shot.width);
    ASSERT_NE(s, nullptr);
    window->resize(shot.width, 1400);
    pumpEvents();
    saveGalleryShot(window.get(), QString::fromLatin1(shot.name));
    // Overlays are closed and their deferred deletions delivered before the next round takes the
    // window away.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  window.reset();
  // The link cards get a small window of their own, with one card for each kind of payment.
  makeShownWindow(520, 200);
  auto* column = new QVBoxLayout(window.get());
  LoanPayment p;
  p.amount = 500;
  p.principalPortion = 440.82;
  p.interestPortion = 59.18;
  p.newBalance = 11559.18;
  column->addWidget(new LoanLinkCard(p, std::nullopt, "Car loan"));
  LoanGivenPayment g;
  g.amount = 50;
  column->addWidget(new LoanLinkCard(std::nullopt, g, "Sam"));
  column->addStretch();
  saveGalleryShot(window.get(), "loan_link_card");
}

}  // namespace
