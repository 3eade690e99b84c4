#pragma once

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/finance_goals_table.h"
#include "shared/widgets/pending_attachments.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormDialogHeader;
class FormSubmitButton;
class ModalOverlay;
class NotesEdit;
class QuickDateRow;
class SegmentedButton;
class TagChipsField;

// Records money put aside for a goal or taken out of it, or edits such an
// entry: amount, date, goal, the bank account it sits in, notes, tags,
// attachments and the tax-deductible flag. Closes with true after a save.
class LogSavingsEntryScreen : public QWidget {
  Q_OBJECT
 public:
  LogSavingsEntryScreen(std::optional<QString> entryId, bool asDialog, QWidget* parent = nullptr);

  QString title() const;
  QString saveLabel() const;
  bool isLoaded() const { return !entryId_ || loaded_; }
  const QString& direction() const { return direction_; }
  const std::optional<QString>& accountId() const { return account_; }
  const std::optional<QString>& goalId() const { return goal_; }
  const QDateTime& entryDate() const { return entryDate_; }
  const std::vector<BankAccountWithSnapshot>& offeredAccounts() const { return offered_; }
  void setPendingAttachments(PendingAttachmentList attachments);
  // A new entry's chosen tags, in the order chosen.
  void setPendingTagIds(const QStringList& ids);
  void pickDay(const QDateTime& day);
  ModalOverlay* openDatePicker();
  void save();

 private:
  void loadLists();
  void loadEntry();
  void buildForm();
  void rebuildChoices();
  void refreshLabels();
  void rebuildAttachments();
  void finishSaved(const QVariant& result, const QString& note = {});

  std::optional<QString> entryId_;
  bool asDialog_;
  QString direction_ = QStringLiteral("in");
  std::optional<QString> goal_;
  std::optional<QString> account_;
  QDateTime entryDate_;
  bool taxDeductible_ = false;
  bool loaded_ = false;
  QString loadedAmount_;
  QString loadedNotes_;
  QString loadedTaxNote_;
  QStringList tagIds_;
  PendingAttachmentList pending_;
  std::vector<FinanceGoal> goals_;
  std::vector<BankAccountWithSnapshot> banks_;
  QSet<QString> savingsLike_;
  std::vector<BankAccountWithSnapshot> offered_;

  FormDialogHeader* header_ = nullptr;
  QWidget* pageBar_ = nullptr;
  SegmentedButton* directionField_ = nullptr;
  QLineEdit* amount_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  QuickDateRow* dates_ = nullptr;
  QVBoxLayout* choicesSlot_ = nullptr;
  QComboBox* goalField_ = nullptr;
  QComboBox* accountField_ = nullptr;
  DecoratedField* accountBox_ = nullptr;
  NotesEdit* notes_ = nullptr;
  TagChipsField* tags_ = nullptr;
  QVBoxLayout* attachmentsSlot_ = nullptr;
  QCheckBox* taxSwitch_ = nullptr;
  QWidget* taxNoteBox_ = nullptr;
  QLineEdit* taxNote_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

// "/savings/log" opens a new entry as a page.
void registerGoalFormScreens();

}  // namespace cw
