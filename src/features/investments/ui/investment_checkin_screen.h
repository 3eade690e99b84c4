#pragma once

#include <QWidget>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/investment_snapshots_table.h"

class QLabel;
class QLineEdit;

namespace cw {

class DecoratedField;
class EntryAttachments;
class EntryDateField;
class FormSubmitButton;
class NotesEdit;

// Records the balance an investment statement shows on a date, or edits one;
// for a 401(k) that tracks contributions also the month's contributions.
// Closes with true after a save.
class InvestmentCheckinScreen : public QWidget {
  Q_OBJECT
 public:
  InvestmentCheckinScreen(QString accountId, std::optional<QString> existingSnapshotId, bool asDialog,
                          QWidget* parent = nullptr);

  QString title() const;
  bool in401kMode() const;
  const std::optional<InvestmentSnapshot>& previous() const { return previous_; }
  EntryDateField* dateField() const { return date_; }
  EntryAttachments* attachments() const { return attachments_; }
  // The check-ins have been read (their first list has arrived).
  bool checkinsLoaded() const { return checkinsLoaded_; }
  void save();

 private:
  void load();
  void applyCheckins(const std::vector<InvestmentSnapshot>& newestFirst);

  QString accountId_;
  std::optional<QString> existingId_;
  bool asDialog_;
  std::optional<InvestmentAccount> account_;
  std::optional<InvestmentSnapshot> edited_;
  std::optional<InvestmentSnapshot> previous_;
  bool checkinsLoaded_ = false;
  Subscription checkinsWatch_;

  QLabel* lastLine_ = nullptr;
  QLineEdit* balance_ = nullptr;
  DecoratedField* balanceBox_ = nullptr;
  EntryDateField* date_ = nullptr;
  QLineEdit* employee_ = nullptr;
  QLineEdit* employer_ = nullptr;
  NotesEdit* notes_ = nullptr;
  EntryAttachments* attachments_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

}  // namespace cw
