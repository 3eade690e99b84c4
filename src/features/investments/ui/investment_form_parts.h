#pragma once

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/daos/bank_accounts_dao.h"
#include "shared/widgets/pending_attachments.h"

class QCheckBox;
class QComboBox;

namespace cw {

class FormSubmitButton;
class ModalOverlay;
class NotesEdit;
class PendingAttachmentPicker;
class QuickDateRow;

// What the investment screens need from the composition root.
struct InvestmentScreenServices {
  // Starts writing the working database into the data file; not awaited.
  std::function<void()> startCheckpoint;
};
InvestmentScreenServices& investmentScreenServices();

// The label, seven day chips (today and the six days before) and a calendar
// from 1 January 2000 to today. A picked day that is today keeps the time of
// the current date, any other day gets 12:00.
class EntryDateField : public QWidget {
  Q_OBJECT
 public:
  EntryDateField(const QString& label, const QDateTime& date, QWidget* parent = nullptr);
  const QDateTime& date() const { return date_; }
  void pickDay(const QDateTime& day);
  // Sets the date as it is (a stored row's), without the default time.
  void setDate(const QDateTime& date);
  ModalOverlay* openCalendar();
  QuickDateRow* row() const { return row_; }

 Q_SIGNALS:
  void changed(const QDateTime& date);

 private:
  QDateTime date_;
  QuickDateRow* row_;
};

// Files for a record not saved yet, or the saved record's own attachments.
class EntryAttachments : public QWidget {
  Q_OBJECT
 public:
  EntryAttachments(const QString& ownerKind, const std::optional<QString>& ownerId, const QString& pickerLabel,
                   QWidget* parent = nullptr);
  const PendingAttachmentList& pending() const { return pending_; }
  void setPending(PendingAttachmentList attachments);

 private:
  PendingAttachmentList pending_;
  PendingAttachmentPicker* picker_ = nullptr;
};

// The "Pending at the bank" switch row; `toggle` is its check box.
QWidget* makePendingSwitchRow(QCheckBox* toggle);
// "Notes (optional)", two lines, filled with a stored row's notes.
NotesEdit* makeEntryNotes(const QString& objectName, const std::optional<QString>& notes);
// The 52-pixel submit button that shows a spinner while saving.
FormSubmitButton* makeEntrySubmit(const QString& label);

// The bank accounts of the entry forms, read once; empty (logged) on failure.
std::vector<BankAccountWithSnapshot> readBankAccountsOnce(const char* logContext);
// Each account's current figure, the one its page shows, by id (accounts
// without a snapshot have none).
QHash<QString, double> readCurrentBankFigures(const std::vector<BankAccountWithSnapshot>& accounts,
                                              const char* logContext);

// The goal a saved row is earmarked to, else `fallback` (also when the read
// fails, logged).
std::optional<QString> storedEarmarkOr(const std::optional<QString>& sourceId, const QString& sourceType,
                                       const std::optional<QString>& fallback);

struct EntrySave {
  QString logContext;  // "Error logging contribution"
  QString failText;    // "Could not save the contribution"
  PendingAttachmentList pending;
  QString ownerKind;
  std::function<QString()> write;  // one transaction; returns the row id
  bool checkpoint = false;
};
// Refuses files the store would not take before anything is written, writes,
// stores the attachments and closes the form with true. A failed write keeps
// the form open (logged, snack bar); a failed attachment closes it with
// "Saved, but an attachment could not be stored: ...", so Save never writes
// the row twice. The checkpoint starts only after a successful write.
bool runEntrySave(QWidget* form, FormSubmitButton* submit, const EntrySave& save);

// Closes the form's frame with the result; the note shows over the window.
void closeEntryForm(QWidget* form, const QVariant& result, const QString& note = {});

}  // namespace cw
