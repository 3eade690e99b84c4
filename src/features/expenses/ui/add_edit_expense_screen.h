#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/loans_dao.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "features/expenses/expense_save_handler.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/scheduled_bill_picker.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class FormRoute;
struct ParsedRecord;

struct ExpenseFormArgs {
  std::optional<Expense> expense;
  std::optional<QString> initialBankAccountId;
  std::optional<SubscriptionRow> subscription;
  std::optional<QDateTime> date;
};

// Adds a bank-account expense or edits one. Closes itself, without a
// result, after a successful save.
class AddEditExpenseScreen : public QWidget {
  Q_OBJECT
 public:
  // Delay between the last keystroke in the merchant field and its lookup.
  static int merchantDebounceMs;

  AddEditExpenseScreen(ExpenseFormArgs args, bool asDialog, QWidget* parent = nullptr);
  ~AddEditExpenseScreen() override;

  bool isEditing() const { return args_.expense.has_value(); }
  bool isSaving() const { return saving_; }
  ExpenseFormFields* fields() const { return fields_; }
  QPushButton* submitButton() const { return submit_; }
  const std::optional<QString>& accountId() const { return accountId_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  const std::optional<QString>& linkedEntityId() const { return linkedEntityId_; }
  const std::optional<QString>& linkedEntityType() const { return linkedEntityType_; }
  const std::optional<QString>& linkedBillId() const { return linkedBillId_; }
  const std::optional<QString>& linkedSubscriptionId() const { return linkedSubscriptionId_; }
  const std::optional<QString>& portalUrl() const { return portalUrl_; }
  QDateTime date() const { return date_; }
  bool pending() const { return pendingRule_.pending(); }
  bool hasLoanLink() const { return loanLink_.has_value(); }
  bool aiEnabled() const { return aiEnabled_; }
  const std::vector<SplitEntry>& splits() const { return splits_; }
  bool isWideDialog() const;
  // Not closed yet, also while another page covers it.
  bool isStillOpen() const;

  // The user's actions, as the fields report them.
  void save();
  void onSelectDay(const QDateTime& day);
  void onPickedDate(const QDate& day);
  void onPickedTime(const QTime& time);
  void onCategoryPicked(const QString& id);  // "" clears
  void onDestinationChosen(const QString& accountId);
  void onPaidFromChosen(const QString& accountId);
  void toggleSplit(bool on);
  void addSplitRow();
  void removeSplitRow(int index);
  void applyScheduledPick(const ScheduledPickerResult& result);
  void fillFromReceipt(const ParsedRecord& record);
  void setPaidFromOutside(bool on);
  void openPortalUrl();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class ExpenseFormPrompts;
  void build();
  void startLoads();
  void refresh();
  void rebuildFrame();
  QWidget* buildExtraSection();
  ExpenseFormValues values() const;
  std::function<bool()> stillShown() const;
  void onMerchantChanged(const QString& text);
  void lookupMerchant(const QString& trimmed);
  void setMerchantText(const QString& text);
  void autoSetTimeForDay(const QDate& day);
  void onLongPressDay(const QDateTime& day);
  void pickDate();
  void pickTime();
  void showCategoryPicker();
  void pickScheduled();
  void refreshScheduledOptions();
  void applySubscriptionPrefill();
  // The demo tour step's amount and merchant, once.
  void applyDemoPrefill();
  void loadPortalFor(const QString& accountId);
  void setSaving(bool on);
  void finishSave(const ExpenseSaveResult& result);
  void closeForm();
  double parentAmount() const;

  ExpenseFormArgs args_;
  bool asDialog_;
  QVBoxLayout* root_ = nullptr;
  QWidget* frame_ = nullptr;
  ExpenseFormFields* fields_ = nullptr;
  QWidget* submitBox_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QTimer merchantDebounce_;
  QString pendingLookup_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  QDateTime date_;
  bool showTime_ = false;
  std::optional<QString> categoryId_;
  bool isSplit_ = false;
  std::vector<SplitEntry> splits_;
  bool saving_ = false;
  bool submitting_ = false;
  std::optional<MerchantCategoryMapData> suggestion_;
  bool suggestionHandled_ = false;
  std::vector<Category> categories_;
  std::vector<BankAccountWithSnapshot> bankAccounts_;
  std::optional<QString> accountId_;
  std::optional<QString> linkedEntityType_, linkedEntityId_;
  std::optional<LoanLink> loanLink_;
  bool paidFromOutside_ = false;
  std::vector<LoanWithPayments> loans_;
  std::vector<InvestmentAccountWithSnapshot> investmentAccounts_;
  PendingDateRule pendingRule_;
  bool showSplitTransaction_ = false;
  bool autoSuggest_ = true;
  QStringList tagIds_;
  std::optional<QString> linkedBillId_, linkedBillName_;
  std::optional<QString> linkedSubscriptionId_, linkedSubscriptionName_;
  bool hasScheduledOptions_ = false;
  bool merchantAutoFilled_ = false;
  bool settingMerchant_ = false;
  std::optional<QString> portalUrl_, institutionName_;
  bool expanded_ = false;
  bool aiEnabled_ = false;
  bool lastWide_ = false;
};

// From a window width of 700 a modal dialog (a press outside does not close
// it), else a page.
// `route` names the form while it is open (the practice tasks wait for it).
void openExpenseForm(QWidget* context, ExpenseFormArgs args = {}, const RouteSettings& route = {});

// Registers the form for "/expenses/add" and as a screen others build.
void registerExpenseScreens();
// The "ExpenseForm" and "BatchExpenses" openers for other features.
void registerExpenseOpeners();

}  // namespace cw
