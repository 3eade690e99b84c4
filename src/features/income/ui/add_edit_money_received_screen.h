#pragma once

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/tables/money_received_table.h"
#include "shared/finance/income_source_types.h"
#include "features/income/money_received_form_logic.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/form_dialog_helper.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class FormMenu;
class FormTextInput;
class ModalOverlay;
class NotesEdit;
class QuickDateRow;
class SegmentedButton;

// Records money received other than a paycheck, or corrects a stored row
// (keeping its bank transfer and a repayment of money lent in step). Closes
// itself after a successful save.
class AddEditMoneyReceivedScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditMoneyReceivedScreen(std::optional<MoneyReceivedData> entry, std::optional<QString> accountId, bool asDialog,
                             QWidget* parent = nullptr);

  bool isEditing() const { return entry_.has_value(); }
  bool isSaving() const { return saving_; }
  QString sourceType() const { return sourceType_; }
  QDateTime date() const { return date_; }
  QString status() const;
  const std::optional<QString>& accountId() const { return accountId_; }
  const std::vector<BankAccountWithSnapshot>& bankAccounts() const { return accounts_; }
  const QStringList& personSuggestions() const { return suggestions_; }
  const std::vector<SourceTypeChoice>& typeChoices() const { return choices_; }
  bool hasLoanLink() const { return loanLink_.has_value(); }
  // A new record's tags, linked when it is saved.
  const QStringList& pendingTagIds() const { return tagIds_; }
  void setPendingTagIds(QStringList ids);
  // The person field with its suggestions (rather than the plain source field).
  bool suggestionForm() const;

  FormMenu* typeMenu() const { return type_; }
  FormTextInput* sourceInput() const { return source_; }
  QListWidget* suggestionList() const { return suggestionList_; }
  FormTextInput* amountInput() const { return amount_; }
  QuickDateRow* dateRow() const { return dateRow_; }
  SegmentedButton* statusButton() const { return status_; }
  NotesEdit* notesEdit() const { return notes_; }
  QCheckBox* outsideBox() const { return outside_; }
  QPushButton* submitButton() const { return submit_; }

  void chooseType(const QString& code);
  void chooseAccount(const QString& id);
  void setDate(const QDateTime& day);
  ModalOverlay* pickDate();
  ModalOverlay* pickAccount();
  void save();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void applyDemoPrefill();
  void loadAll();
  void refresh();
  void refreshSourceField();
  void rebuildSuggestions();
  void acceptSuggestion(const QString& name);
  void showErrors(const MoneyReceivedFieldErrors& errors);
  void setSaving(bool saving);
  void closeForm();

  std::optional<MoneyReceivedData> entry_;
  std::optional<QString> accountId_;
  QDateTime date_;
  QString sourceType_ = QStringLiteral("other");
  std::optional<QString> categoryId_;
  std::vector<BankAccountWithSnapshot> accounts_;
  PendingDateRule pendingRule_;
  bool saving_ = false;
  QStringList tagIds_;
  std::optional<LoanGivenLink> loanLink_;
  bool receivedOutside_ = false;
  QStringList suggestions_;
  std::vector<SourceTypeChoice> choices_;
  bool sourceFocused_ = false;

  FormMenu* type_ = nullptr;
  FormTextInput* source_ = nullptr;
  QListWidget* suggestionList_ = nullptr;
  FormTextInput* amount_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  QVBoxLayout* loanSlot_ = nullptr;
  QVBoxLayout* accountSlot_ = nullptr;
  QCheckBox* outside_ = nullptr;
  SegmentedButton* status_ = nullptr;
  NotesEdit* notes_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

// A new record with `accountId` preselected: a dialog from a window width of
// 700 (a press outside does not close it), else a page.
// `route` names the form while it is open (the practice tasks wait for it).
void openMoneyReceivedForm(QWidget* context, std::optional<QString> accountId = std::nullopt,
                           const RouteSettings& route = {});

// The form ("/income/add-received", and by class name with "id", "accountId"
// and "asDialog"), the income types and the payee names screens.
void registerMoneyReceivedScreens();

}  // namespace cw
