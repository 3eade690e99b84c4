#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/bills/recurring_bill_form_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormSubmitButton;
class NotesEdit;
class SegmentedButton;
class WholeSlider;

// What the bill editor is opened on: a bill to edit, a builder action to
// edit in memory (it must outlive the form), or neither to add a bill.
struct RecurringBillEditorInput {
  std::optional<RecurringBill> bill;
  AddSubscriptionAction* action = nullptr;
  std::function<void()> onActionSaved;
  // Accounts and cards the finance builder will create; empty elsewhere.
  QStringList pendingBankAccountNames;
  QStringList pendingCardNames;
};

// Adds or edits a recurring bill, or edits the builder's proposed utility
// without writing anything. Closes after a successful save, without a result.
class AddEditRecurringBillScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Edit, Action, Add };

  AddEditRecurringBillScreen(RecurringBillEditorInput input, bool asDialog, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  QString title() const;
  // The form's state with the typed texts read in.
  BillFormValues values() const;
  bool payerFieldShown() const;
  bool isSaving() const;
  void save();

 private:
  QWidget* buildFields();
  void load();
  void rebuildPayerItems();
  void refreshPayer();
  void refreshDueDay();
  void refreshMethod();
  void rebuildCategoryField();
  void readTexts();
  bool validate();

  RecurringBillEditorInput input_;
  Mode mode_;
  BillFormValues values_;
  std::vector<Category> categories_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::vector<CreditCardWithStats> cards_;

  QLineEdit* name_ = nullptr;
  DecoratedField* nameField_ = nullptr;
  QLineEdit* amount_ = nullptr;
  DecoratedField* amountField_ = nullptr;
  QLabel* dueBadge_ = nullptr;
  WholeSlider* dueSlider_ = nullptr;
  SegmentedButton* methodsA_ = nullptr;
  SegmentedButton* methodsB_ = nullptr;
  QComboBox* payer_ = nullptr;
  DecoratedField* payerField_ = nullptr;
  QVBoxLayout* categoryHolder_ = nullptr;
  NotesEdit* notes_ = nullptr;
  QLineEdit* portal_ = nullptr;
  DecoratedField* portalField_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

}  // namespace cw
