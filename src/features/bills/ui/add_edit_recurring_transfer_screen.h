#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/recurring_bills_table.h"
#include "features/bills/recurring_transfer_form_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormRoute;
class FormSubmitButton;
class NotesEdit;
class SegmentedButton;
class WholeSlider;

struct RecurringTransferEditorInput {
  std::optional<RecurringBill> transfer;  // none: a new transfer
  // A fixed destination (a savings goal's account) and its display name.
  std::optional<QString> lockedToAccountId;
  std::optional<QString> lockedToAccountName;
};

// Sets up or edits a planned transfer between two of the user's accounts.
class AddEditRecurringTransferScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditRecurringTransferScreen(RecurringTransferEditorInput input, bool asDialog, QWidget* parent = nullptr);

  QString title() const;
  bool isLocked() const { return input_.lockedToAccountId.has_value(); }
  // The form's state with the typed texts read in.
  TransferFormValues values() const;
  bool isSaving() const;
  void save();

 private:
  QWidget* buildFields();
  void rebuildAccountChoices();
  void rebuildSchedule();
  // A caption row with the shown value at its end, over the slider.
  QLabel* addSliderRow(const QString& caption, WholeSlider* slider);
  void bindSlider(WholeSlider* slider, int* target, QLabel* shown, std::function<QString(int)> text);
  QString lockedDestinationName() const;
  bool validate();

  RecurringTransferEditorInput input_;
  TransferFormValues values_;
  std::vector<BankAccountWithSnapshot> accounts_;

  QComboBox* source_ = nullptr;
  DecoratedField* sourceField_ = nullptr;
  QComboBox* destination_ = nullptr;
  DecoratedField* destinationField_ = nullptr;
  QLineEdit* amount_ = nullptr;
  DecoratedField* amountField_ = nullptr;
  SegmentedButton* frequency_ = nullptr;
  QVBoxLayout* schedule_ = nullptr;
  QLineEdit* label_ = nullptr;
  NotesEdit* notes_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

// Opens the editor: a dialog (a press outside does not close it) from a
// window width of 700, else a pushed page.
FormRoute* openRecurringTransferForm(QWidget* context, RecurringTransferEditorInput input = {});

}  // namespace cw
