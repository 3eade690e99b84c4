/*
 * Collects one repayment of lent money and stores it, then closes with a result that tells whether
 * the loan is now repaid. The input handlers change member state and call refresh, which brings
 * the controls into line with it and decides whether saving is possible. Saving checks the input,
 * records the repayment and then stores the attachments under the same id; only a failure of the
 * first step keeps the form open for another try. Code that runs after a callback or a store call
 * checks a QPointer first, since the form may be gone by then.
 */
#include "features/loans/ui/loan_page/components/log_payment_received_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/loans/loan_editor_logic.h"
#include "features/loans/log_loan_payment_logic.h"
#include "features/loans/ui/components/loan_account_field.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kButtonLabel = QStringLiteral("Log payment received");

}  // namespace

// The builder lambda owns its data, so it does not depend on the caller's arguments when it is
// run. Whoever runs it decides whether the form is laid out as a dialog or a page.
FormRoute* openLogPaymentReceived(QWidget* context, LoansGivenData loanGiven,
                                  std::vector<BankAccountWithSnapshot> accounts, std::optional<QString> lastAccountId,
                                  RouteResultCallback onClosed) {
  return openFormAdaptive(
      context,
      [loanGiven = std::move(loanGiven), accounts = std::move(accounts),
       lastAccountId = std::move(lastAccountId)](bool asDialog) -> QWidget* {
        return new LogPaymentReceivedForm(loanGiven, accounts, lastAccountId, asDialog);
      },
      std::move(onClosed));
}

// pending_ is initialised from date_, which works because date_ is declared before it in the
// class; swapping the two declarations would make it read an unset date.
LogPaymentReceivedForm::LogPaymentReceivedForm(LoansGivenData loanGiven, std::vector<BankAccountWithSnapshot> accounts,
                                               std::optional<QString> lastAccountId, bool asDialog, QWidget* parent)
    : QWidget(parent),
      loanGiven_(std::move(loanGiven)),
      accounts_(std::move(accounts)),
      asDialog_(asDialog),
      date_(clockNow()),
      pending_(likelyPending(date_)) {
  setObjectName(QStringLiteral("LogPaymentReceivedForm"));
  // Must be settled before buildBody, which passes the account to the account field as its initial
  // selection.
  accountId_ = initialLoanPaymentAccount(accounts_, lastAccountId);

  QWidget* body = buildBody();
  // The amount field exists only after buildBody has run, so the suggested amount cannot be filled
  // in earlier.
  amount_->setText(initialRepaymentAmount(loanGiven_));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (asDialog_) {
    // Header, the fields, and the button in the action row.
    column->setSpacing(0);
    column->addWidget(new FormDialogHeader(title()));
    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(24, 16, 24, 16);
    insetLayout->addWidget(body);
    column->addWidget(makeFittingScrollArea(inset), 1);
    column->addWidget(makeDivider());
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(24, 12, 24, 16);
    // In dialog mode buildBody creates the button but adds it to no layout; this is where it gets
    // its place and its parent.
    actions->addWidget(save_);
    column->addLayout(actions);
  } else {
    FormShellOptions shell;
    shell.body = body;
    shell.title = title();
    shell.centerTitle = false;
    column->addWidget(buildFormShell(shell));
  }
  refresh();
  QPointer<QLineEdit> amount(amount_);
  // Focus waits for the next turn of the event loop, after the code that opens the form has
  // finished. The timer is bound to the form, so it does not fire once the form is destroyed.
  QTimer::singleShot(0, this, [amount] {
    if (amount) amount->setFocus(Qt::OtherFocusReason);
  });
}

QString LogPaymentReceivedForm::title() const { return QStringLiteral("Payment from ") + loanGiven_.borrowerName; }

QPushButton* LogPaymentReceivedForm::saveButton() const { return save_; }

QString LogPaymentReceivedForm::amountError() const { return amountBox_->errorText(); }

// Creates the fields and connects them, but does not bring them into line with the state; the
// constructor calls refresh for that once the layout is complete.
QWidget* LogPaymentReceivedForm::buildBody() {
  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(14);

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("amountReceived"));
  amount_->setPlaceholderText(QStringLiteral("0.00"));
  setUpAmountEdit(amount_);
  amountBox_ = new DecoratedField(amount_, QStringLiteral("Amount received *"));
  form->addWidget(amountBox_);

  form->addWidget(makeLabel(QStringLiteral("Date received"), TextRole::LabelMedium, true));
  dateRow_ = new QuickDateRow(date_, 7);
  dateRow_->setObjectName(QStringLiteral("receivedDateRow"));
  connect(dateRow_, &QuickDateRow::dateSelected, this, &LogPaymentReceivedForm::setDay);
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] { pickDate(); });
  form->addWidget(dateRow_);

  // A change made through the switch is recorded as a manual choice, apart from the value that
  // PendingDateRule works out from the date.
  pendingSwitch_ = addPendingSwitch(form, this, [this](bool on) {
    pending_.setManually(on);
    refresh();
  });

  // The account field and the attachment picker take plain callbacks, which Qt does not disconnect
  // when the form dies as it does for signals, so each one tests this pointer first.
  QPointer<LogPaymentReceivedForm> self(this);
  accountField_ = new LoanAccountField(
      accounts_, accountId_,
      [self](std::optional<QString> id) {
        if (!self) return;
        // Picking an account withdraws the confirmation that there is none. Clearing the account
        // leaves the confirmation as it was, so it must be ticked before saving is possible.
        if (id) self->noAccountConfirmed_ = false;
        self->accountId_ = std::move(id);
        self->refresh();
      },
      noAccountConfirmed_,
      [self](bool on) {
        if (!self) return;
        self->noAccountConfirmed_ = on;
        self->refresh();
      },
      true);
  form->addWidget(accountField_);

  notes_ = makeLoanNotesEdit("receivedNotes", 2);
  notesBox_ = new DecoratedField(notes_, QStringLiteral("Notes (optional)"));
  form->addWidget(notesBox_);

  form->addWidget(new PendingAttachmentPicker(
      attachments_,
      [self](PendingAttachmentList list) {
        if (self) self->attachments_ = std::move(list);
      },
      QStringLiteral("Attach a receipt or IOU")));

  save_ = new BusyButton(kButtonLabel, 48);
  save_->setObjectName(QStringLiteral("logPaymentReceived"));
  connect(save_, &QPushButton::clicked, this, &LogPaymentReceivedForm::save);
  // The dialog shows the button in its action row instead.
  if (!asDialog_) form->addWidget(save_);
  form->addStretch(1);
  return body;
}

// Pushes the state into the date row, switch, account field and button. Handlers change the
// members first and call this afterwards.
void LogPaymentReceivedForm::refresh() {
  if (dateRow_->selectedDate() != date_) dateRow_->setSelectedDate(date_);
  {
    // Setting the switch from code could otherwise reach its handler, which would record the
    // computed value as a choice the user made by hand.
    const QSignalBlocker block(pendingSwitch_);
    pendingSwitch_->setChecked(pending_.pending());
  }
  accountField_->setSelection(accountId_, noAccountConfirmed_);
  // Saving needs either an account or the explicit confirmation that there is none. The amount is
  // not tested here but in save, where its error can be shown.
  save_->setEnabled(!saving_ && (accountId_ || noAccountConfirmed_));
}

// The pending rule is told of the new date before refresh reads its answer; the other way round,
// the switch would show the state for the previous date.
void LogPaymentReceivedForm::setDay(const QDateTime& day) {
  date_ = dateWithDefaultTime(day, date_);
  pending_.onDateChanged(date_);
  refresh();
}

ModalOverlay* LogPaymentReceivedForm::pickDate() {
  QPointer<LogPaymentReceivedForm> self(this);
  const QDate today = clockNow().date();
  // The earliest day is the day the money was lent, but never later than today. For a loan dated
  // 10 March when today is 5 March, both ends become 5 March, because std::clamp needs a lower
  // bound that does not exceed the upper one.
  const QDate first = std::min(QDateTime::fromMSecsSinceEpoch(loanGiven_.lentDate).date(), today);
  return showDatePickerDialog(this, std::clamp(date_.date(), first, today), first, today,
                              [self](std::optional<QDate> d) {
                                if (self && d) self->setDay(QDateTime(*d, QTime(0, 0)));
                              });
}

// Sets the list from code and passes it on to the picker, so what is shown matches what save will
// store.
void LogPaymentReceivedForm::setPendingAttachments(PendingAttachmentList attachments) {
  attachments_ = std::move(attachments);
  for (auto* picker : findChildren<PendingAttachmentPicker*>()) picker->setAttachments(attachments_);
}

void LogPaymentReceivedForm::setSaving(bool saving) {
  saving_ = saving;
  save_->setBusy(saving);
  refresh();
}

// Validates, records the repayment, stores the files and closes, in that order. It returns without
// effect while a save is running or the session is locked.
void LogPaymentReceivedForm::save() {
  if (saving_ || !AppSession::isUnlocked()) return;
  // Both checks run before either result is used, so an amount error and a notes error show
  // together. An empty text clears an error left from an earlier try.
  const auto amountProblem = repaymentAmountError(amount_->text());
  const auto notesProblem = validateNotes(notes_->toPlainText());
  amountBox_->setErrorText(amountProblem.value_or(QString()));
  notesBox_->setErrorText(notesProblem.value_or(QString()));
  if (amountProblem || notesProblem || (!accountId_ && !noAccountConfirmed_)) return;

  LoanGivenRepaymentInput in;
  // The dereference relies on repaymentAmountError having turned down any text that does not
  // parse.
  in.amount = *tryParseAmount(amount_->text());
  in.receivedDate = date_.toMSecsSinceEpoch();
  // The id is made here and not left to the database, because the attachments need it after the
  // repayment is stored.
  in.moneyReceivedId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  in.bankAccountId = accountId_;
  in.notes = parseOptionalNotes(notes_->toPlainText());
  in.pending = pending_.pending();

  setSaving(true);
  QPointer<LogPaymentReceivedForm> self(this);
  bool repaid = false;
  try {
    repaid = loansDao(AppSession::current()->database()).logLoanGivenPayment(loanGiven_.id, in);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error logging payment received"), e);
    // On failure the form stays open with its input and the busy state is lifted, so the user can
    // try again.
    if (!self) return;
    setSaving(false);
    Snackbar::show(this, QStringLiteral("Could not save the payment"), 4000);
    return;
  }
  // The repayment exists from here on: a failure with its files must not
  // leave the form open to record it a second time.
  std::optional<QString> attachmentError;
  // An error here is kept as text and not treated as a failed save; finish reports it after
  // closing.
  if (!attachments_.empty()) {
    try {
      savePendingAttachments(attachments_, in.moneyReceivedId, QStringLiteral("income"));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error storing repayment attachment"), e);
      attachmentError = errorMessage(e);
    }
  }
  if (!self) return;
  finish(repaid, attachmentError);
}

void LogPaymentReceivedForm::finish(bool repaid, const std::optional<QString>& attachmentError) {
  // The window is fetched before closing, while the form still belongs to it, and held weakly
  // because closing may destroy it. The message about the attachment is shown only if it survives.
  QPointer<QWidget> host = window();
  closeLoanForm(this, repaid);
  if (attachmentError && host)
    showSnackbar(host, QStringLiteral("Saved, but an attachment could not be stored: ") + *attachmentError);
}

}  // namespace cw
