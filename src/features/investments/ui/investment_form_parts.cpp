/*
 * Supplies what the investment entry forms share: input widgets, the reads that fill a form, and
 * the sequence that saves and closes it. The database reads need an unlocked session and otherwise
 * give an empty or passed-in value, so a form can still be built when a read fails. The date and
 * attachment widgets keep their value in a field of their own and push it into the inner control.
 * A save runs through runEntrySave, which writes the row, then its attachments, and ends in
 * closeEntryForm.
 */
#include "features/investments/ui/investment_form_parts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/bill_form_parts.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// One instance for the whole process, made on first use. startCheckpoint is empty until
// registration fills it, so test it before calling.
InvestmentScreenServices& investmentScreenServices() {
  static InvestmentScreenServices services;
  return services;
}

EntryDateField::EntryDateField(const QString& label, const QDateTime& date, QWidget* parent)
    : QWidget(parent), date_(date) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(makeLabel(label, TextRole::LabelMedium, true));
  row_ = new QuickDateRow(date_, 7);
  row_->setObjectName(QStringLiteral("entryDates"));
  row_->calendarButton()->setToolTip(QStringLiteral("Pick a date"));
  connect(row_, &QuickDateRow::dateSelected, this, &EntryDateField::pickDay);
  connect(row_, &QuickDateRow::pickRequested, this, [this] { openCalendar(); });
  column->addWidget(row_);
}

// Chips and calendar both end here, and only this path emits changed: setDate stays silent, so
// filling in a stored date does not count as a pick.
void EntryDateField::pickDay(const QDateTime& day) {
  date_ = dateWithDefaultTime(day, date_);
  row_->setSelectedDate(date_);
  Q_EMIT changed(date_);
}

void EntryDateField::setDate(const QDateTime& date) {
  date_ = date;
  row_->setSelectedDate(date_);
}

ModalOverlay* EntryDateField::openCalendar() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  QPointer<EntryDateField> self(this);
  // The answer can arrive after the field is gone, hence the guarded pointer. Without a day date_
  // stays as it was; the 0:00 is a placeholder, since pickDay settles the time.
  return showDatePickerDialog(this, date_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> day) {
    if (self && day) self->pickDay(QDateTime(*day, QTime(0, 0)));
  });
}

EntryAttachments::EntryAttachments(const QString& ownerKind, const std::optional<QString>& ownerId,
                                   const QString& pickerLabel, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // With an owner id picker_ stays null and pending_ starts out empty, so a save finds no files
  // waiting here.
  if (ownerId) {
    column->addWidget(new DocumentAttachmentSection(ownerKind, *ownerId));
    return;
  }
  QPointer<EntryAttachments> self(this);
  picker_ = new PendingAttachmentPicker(
      pending_,
      [self](PendingAttachmentList next) {
        if (self) self->setPending(std::move(next));
      },
      pickerLabel);
  column->addWidget(makeLabel(pickerLabel, TextRole::LabelMedium, true));
  column->addWidget(picker_);
}

void EntryAttachments::setPending(PendingAttachmentList attachments) {
  pending_ = std::move(attachments);
  // The picker's own callback lands here too, so its new list is stored first and then handed back
  // to it; pending_ is the copy pending() returns.
  if (picker_) picker_->setAttachments(pending_);
}

QWidget* makePendingSwitchRow(QCheckBox* toggle) {
  return makeSwitchRow(QStringLiteral("Pending at the bank"), QStringLiteral("On for the last 3 days by default"),
                       toggle);
}

NotesEdit* makeEntryNotes(const QString& objectName, const std::optional<QString>& notes) {
  auto* edit = new NotesEdit(QStringLiteral("Notes (optional)"));
  edit->setObjectName(objectName);
  edit->setText(notes.value_or(QString()));
  return edit;
}

FormSubmitButton* makeEntrySubmit(const QString& label) {
  auto* submit = new FormSubmitButton(label);
  submit->button()->setMinimumHeight(52);
  return submit;
}

std::vector<BankAccountWithSnapshot> readBankAccountsOnce(const char* logContext) {
  if (!AppSession::isUnlocked()) return {};
  try {
    return bankAccountsDao(AppSession::current()->database()).accountsWithSnapshots();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QString::fromLatin1(logContext), e);
    return {};
  }
}

QHash<QString, double> readCurrentBankFigures(const std::vector<BankAccountWithSnapshot>& accounts,
                                              const char* logContext) {
  // A failed read leaves this empty. Look ids up with contains(): value() gives 0.0 for a missing
  // id, which looks like a real zero balance.
  QHash<QString, double> out;
  if (!AppSession::isUnlocked()) return out;
  try {
    for (const AccountEstimatedBalance& e :
         balanceDao(AppSession::current()->database()).computeEstimatedBalances(accounts))
      if (e.account.lastBalance) out.insert(e.account.id, e.estimatedBalance);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QString::fromLatin1(logContext), e);
  }
  return out;
}

std::optional<QString> storedEarmarkOr(const std::optional<QString>& sourceId, const QString& sourceType,
                                       const std::optional<QString>& fallback) {
  if (!sourceId || !AppSession::isUnlocked()) return fallback;
  try {
    // A stored tag wins over the fallback; a saved row without one falls through to it, as a new
    // entry does.
    if (auto tag = savingsDao(AppSession::current()->database()).getGoalTag(sourceType, *sourceId)) return tag;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading goal earmark"), e);
  }
  return fallback;
}

bool runEntrySave(QWidget* form, FormSubmitButton* submit, const EntrySave& save) {
  if (!submit || submit->isSaving()) return false;
  if (const auto refusal = pendingAttachmentRefusal(save.pending)) {
    Snackbar::show(form, save.failText + QStringLiteral(": ") + *refusal, 4000);
    return false;
  }
  // Set after the refusal check, so that early return leaves the button usable. From here
  // isSaving() turns a second press away. The form may be gone once write() returns, so self is
  // tested before the form or button is touched.
  submit->setSaving(true);
  QPointer<QWidget> self(form);
  QString id;
  try {
    id = save.write();
  } catch (const std::exception& e) {
    AppErrorLogger::log(save.logContext, e);
    if (!self) return false;
    submit->setSaving(false);
    Snackbar::show(form, save.failText, 4000);
    return false;
  }
  QString note;
  // Attachments need the id write() returned, so they come second.
  try {
    savePendingAttachments(save.pending, id, save.ownerKind);
  } catch (const std::exception& e) {
    // The row is saved: the form closes and says what is missing.
    AppErrorLogger::log(save.logContext, e);
    note = QStringLiteral("Saved, but an attachment could not be stored: ") + errorMessage(e);
  }
  // Reached even when an attachment failed or the form is gone, because the row is stored by now;
  // the result is true for the same reason.
  if (save.checkpoint && investmentScreenServices().startCheckpoint) investmentScreenServices().startCheckpoint();
  if (!self) return true;
  submit->setSaving(false);
  closeEntryForm(form, true, note);
  return true;
}

void closeEntryForm(QWidget* form, const QVariant& result, const QString& note) {
  // Fetched before closing, because the form may no longer exist afterwards.
  QPointer<QWidget> win(form->window());
  if (FormRoute* route = FormRoute::of(form)) route->close(result);
  else closeScreen(form);
  if (!note.isEmpty() && win) Snackbar::show(win, note, 4000);
}

}  // namespace cw
