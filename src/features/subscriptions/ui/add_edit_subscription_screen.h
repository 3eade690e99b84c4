#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/credit_cards_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/subscriptions/subscription_form_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormSubmitButton;
class NotesEdit;
class ReminderCard;
class WholeSlider;

struct SubscriptionEditorInput {
  std::optional<QString> subscriptionId;
  std::optional<QString> initialName;
  std::optional<double> initialAmount;
  // Edited in memory (it must outlive the form); nothing is written.
  AddSubscriptionAction* action = nullptr;
  std::function<void()> onActionSaved;
  // Accounts and cards the finance builder will create; empty elsewhere.
  QStringList pendingBankAccountNames;
  QStringList pendingCardNames;
};

// Adds or edits a subscription, or edits a builder's subscription action.
// Closes after a save, without a result.
class AddEditSubscriptionScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Add, Edit, Action };

  AddEditSubscriptionScreen(SubscriptionEditorInput input, bool asDialog, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  QString title() const;
  // The form's state with the typed texts read in.
  SubscriptionFormValues values() const;
  bool isSaving() const;
  // The upcoming-date chips shown, as their texts.
  QStringList previewTexts() const;
  void setCycle(const QString& cycle);
  void setNextBillingDate(const QDateTime& date);
  void setCategory(const std::optional<QString>& categoryId);
  void save();

 private:
  QWidget* buildFields();
  void load();
  void rebuildCycleArea();
  void refreshPreview();
  void rebuildPayerItems();
  void rebuildCategoryField();
  void refreshReminder();
  void readTexts();
  bool validate();

  SubscriptionEditorInput input_;
  Mode mode_;
  SubscriptionFormValues values_;
  std::optional<SubscriptionRow> loaded_;
  std::vector<Category> categories_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::vector<CreditCard> cards_;

  QLineEdit* name_ = nullptr;
  DecoratedField* nameField_ = nullptr;
  QLineEdit* amount_ = nullptr;
  DecoratedField* amountField_ = nullptr;
  QComboBox* cycle_ = nullptr;
  QVBoxLayout* cycleHolder_ = nullptr;
  QLineEdit* interval_ = nullptr;
  DecoratedField* intervalField_ = nullptr;
  QWidget* preview_ = nullptr;
  QVBoxLayout* previewHolder_ = nullptr;
  QVBoxLayout* categoryHolder_ = nullptr;
  QComboBox* payer_ = nullptr;
  NotesEdit* notes_ = nullptr;
  ReminderCard* reminder_ = nullptr;
  QWidget* remindDaysBox_ = nullptr;
  QLabel* remindDaysLabel_ = nullptr;
  WholeSlider* remindDays_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

// Puts the editor, the list and the detail on their routes.
void registerSubscriptionScreens();

}  // namespace cw
