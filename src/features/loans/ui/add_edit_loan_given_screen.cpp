/*
 * Shows the form for money lent, either empty for a new loan or filled from a stored row, and
 * writes the result through the loans DAO. The constructor reads the row first and builds the
 * fields only for a new loan or a row that was found; otherwise a loading body is shown and the
 * field pointers stay null. Saving validates, marks the form busy, inserts or updates, then closes
 * the form. Deleting asks for confirmation first and archives the row. Code that runs after a
 * dialog or a database call goes through a guarded pointer, since the screen may be gone by then.
 */
#include "features/loans/ui/add_edit_loan_given_screen.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/loans/loan_editor_logic.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// No error is passed on as an empty text, so each save attempt overwrites what the previous one
// left on the field.
void setLoanGivenFieldError(DecoratedField* box, const std::optional<QString>& error) {
  box->setErrorText(error.value_or(QString()));
}

}  // namespace

FormRoute* openAddEditLoanGiven(QWidget* context, std::optional<QString> loanGivenId, RouteResultCallback onClosed) {
  return openFormAdaptive(
      context, [loanGivenId](bool asDialog) -> QWidget* { return new AddEditLoanGivenScreen(loanGivenId, asDialog); },
      std::move(onClosed));
}

AddEditLoanGivenScreen::AddEditLoanGivenScreen(std::optional<QString> loanGivenId, bool asDialog, QWidget* parent)
    : QWidget(parent),
      loanGivenId_(std::move(loanGivenId)),
      asDialog_(asDialog),
      lentDate_(QDateTime::fromMSecsSinceEpoch(nowMs())) {
  setObjectName(QStringLiteral("AddEditLoanGivenScreen"));
  std::optional<LoansGivenData> row;
  // The session is dereferenced in the next step, so it has to be unlocked. When it is locked, or
  // the read throws, the row stays empty and no form is built.
  if (loanGivenId_ && AppSession::isUnlocked()) {
    try {
      row = loansDao(AppSession::current()->database()).getLoanGivenById(*loanGivenId_);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading loan given"), e);
    }
  }

  QWidget* body = nullptr;
  if (loanGivenId_ && !row) {
    body = makeLoanFormLoadingBody();
  } else {
    body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    // The form must be built before the row is filled in, because this call creates the widgets
    // written to below.
    buildForm(form);
    if (row) {
      setStoredText(name_, row->borrowerName);
      amount_->setText(ThousandsInputFormatter::format(row->principalLent));
      payment_->setText(plainExpectedPayment(row->expectedMonthlyPayment));
      notes_->setPlainText(row->notes.value_or(QString()));
      // When editing, the stored date replaces the current time set in the initializer list. It
      // has no field on the form, and an update does not pass it on.
      lentDate_ = QDateTime::fromMSecsSinceEpoch(row->lentDate);
      loaded_ = true;
    }
    refreshDate();
  }

  FormShellOptions shell;
  shell.asDialog = asDialog_;
  shell.body = body;
  shell.title = title();
  shell.centerTitle = false;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(buildLoanFormShell(shell));
}

QString AddEditLoanGivenScreen::title() const {
  return isEditing() ? QStringLiteral("Edit Loan Given") : QStringLiteral("Add Loan Given");
}

QPushButton* AddEditLoanGivenScreen::saveButton() const { return save_; }

void AddEditLoanGivenScreen::buildForm(QVBoxLayout* form) {
  name_ = makeLoanTextField("borrowerName", QStringLiteral("e.g. Alex"), kLoanFormTextMax, true);
  nameBox_ = new DecoratedField(name_, QStringLiteral("Borrower Name *"));
  form->addWidget(nameBox_);

  amount_ = makeLoanAmountField("amountLent");
  amountBox_ = new DecoratedField(amount_, QStringLiteral("Amount Lent *"));
  // The lent amount is fixed once the loan exists. The disabled field still takes part in the
  // checks of a save, but an update does not write it.
  if (isEditing()) {
    amount_->setEnabled(false);
    amountBox_->setHelperText(QStringLiteral("Use Log Payment to update the balance"));
  }
  form->addWidget(amountBox_);

  if (!isEditing()) {
    date_ = new QLineEdit;
    date_->setObjectName(QStringLiteral("lentDate"));
    date_->setReadOnly(true);
    date_->setCursor(Qt::PointingHandCursor);
    // A line edit has no clicked signal, so the filter turns a mouse release on it into opening
    // the date picker.
    date_->installEventFilter(this);
    form->addWidget(new DecoratedField(date_, QStringLiteral("Date Lent"), std::nullopt, MaterialIcon::CalendarToday));
  }

  payment_ = makeLoanAmountField("expectedPayment");
  form->addWidget(new DecoratedField(payment_, QStringLiteral("Expected Monthly Payment (optional)")));

  notes_ = makeLoanNotesEdit("loanGivenNotes", 3);
  notesBox_ = new DecoratedField(notes_, QStringLiteral("Notes (optional)"));
  form->addWidget(notesBox_);

  // An empty delete callback is passed for a new loan, as there is no row to delete yet.
  const LoanFormButtons buttons = addLoanFormButtons(form, "saveLoanGiven", this, [this] { save(); },
                                                     isEditing() ? std::function<void()>([this] { confirmDelete(); })
                                                                 : std::function<void()>());
  save_ = buttons.save;
  delete_ = buttons.remove;
  form->addStretch(1);
}

bool AddEditLoanGivenScreen::eventFilter(QObject* watched, QEvent* event) {
  // While editing, the date field is null and matches no watched object. Returning true stops the
  // release from reaching the line edit.
  if (watched == date_ && event->type() == QEvent::MouseButtonRelease) {
    pickLentDate();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AddEditLoanGivenScreen::refreshDate() {
  // The field exists only when adding, yet the constructor calls this in both cases.
  if (date_) date_->setText(lentDate_.date().toString(QStringLiteral("M/d/yyyy")));
}

ModalOverlay* AddEditLoanGivenScreen::pickLentDate() {
  // The picker answers later, when this screen may already be destroyed, so the callback holds a
  // guarded pointer instead of relying on this.
  QPointer<AddEditLoanGivenScreen> self(this);
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // The start date is capped at today so that it stays within the picker's upper bound, even if
  // the clock was set back after the form opened.
  return showDatePickerDialog(this, std::min(lentDate_.date(), today), QDate(2000, 1, 1), today,
                              [self](std::optional<QDate> d) {
                                if (!self || !d) return;
                                // A picked day is stored as local midnight. Without a pick, a new
                                // loan keeps the moment the form was opened.
                                self->lentDate_ = QDateTime(*d, QTime(0, 0));
                                self->refreshDate();
                              });
}

QString AddEditLoanGivenScreen::fieldError(const QString& field) const {
  // With the loading body shown, the error boxes do not exist either; the name field stands for
  // all of them. An unknown field name gives an empty text.
  if (!name_) return {};
  if (field == u"name") return nameBox_->errorText();
  if (field == u"amount") return amountBox_->errorText();
  if (field == u"notes") return notesBox_->errorText();
  return {};
}

void AddEditLoanGivenScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setBusy(saving);
  save_->setEnabled(!saving);
  // The delete button is locked along with save, so a loan cannot be archived from here while its
  // save is running.
  if (delete_) delete_->setEnabled(!saving);
}

void AddEditLoanGivenScreen::save() {
  // The busy flag keeps a second click from inserting the loan twice, and the name check covers
  // the loading body, which has no fields to read.
  if (saving_ || !name_ || !AppSession::isUnlocked()) return;
  // All three checks run and are shown before the return, so the user sees every faulty field at
  // once.
  const auto nameError = borrowerNameError(name_->text());
  const auto amountError = lentAmountError(amount_->text());
  const auto notesError = validateNotes(notes_->toPlainText());
  setLoanGivenFieldError(nameBox_, nameError);
  setLoanGivenFieldError(amountBox_, amountError);
  setLoanGivenFieldError(notesBox_, notesError);
  if (nameError || amountError || notesError) return;
  const std::optional<double> principal = tryParseAmount(amount_->text());
  // The insert below dereferences the principal, so it must hold a value by then.
  if (!principal) return;
  // The expected payment is optional: text that does not parse gives none and does not stop the
  // save.
  const std::optional<double> expected = tryParseAmount(payment_->text());
  const QString name = name_->text().trimmed();
  const std::optional<QString> notes = parseOptionalNotes(notes_->toPlainText());

  setSaving(true);
  QPointer<AddEditLoanGivenScreen> self(this);
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving"), [&] {
    LoansDao& dao = loansDao(AppSession::current()->database());
    if (loanGivenId_)
      dao.updateLoanGiven(*loanGivenId_, name, expected, notes);
    else
      dao.insertLoanGiven(name, *principal, lentDate_.toMSecsSinceEpoch(), expected, notes);
  });
  // The members may be touched again only if the screen outlived the call. The busy state is then
  // lifted on success and failure alike, and a failed save leaves the form open for another try.
  if (!self) return;
  setSaving(false);
  if (saved) closeLoanForm(this);
}

ModalOverlay* AddEditLoanGivenScreen::confirmDelete() {
  QPointer<AddEditLoanGivenScreen> self(this);
  return showConfirmDialog(this, QStringLiteral("Delete loan given?"),
                           QStringLiteral("This will remove the loan from your list."), QStringLiteral("Delete"),
                           [self](bool yes) {
                             // The session is checked again on the answer, because it may have
                             // been locked while the dialog was open.
                             if (!yes || !self || !self->loanGivenId_ || !AppSession::isUnlocked()) return;
                             // The id is copied out so that the database call does not depend on
                             // the screen staying alive.
                             const QString id = *self->loanGivenId_;
                             // The screen is tested once more after the call, before the form is
                             // closed with the result that marks a delete.
                             if (runReportingErrors(self, QStringLiteral("Error deleting loan given"), [&] {
                                   loansDao(AppSession::current()->database()).archiveLoanGiven(id);
                                 }) &&
                                 self)
                               closeLoanForm(self, true);
                           });
}

}  // namespace cw
