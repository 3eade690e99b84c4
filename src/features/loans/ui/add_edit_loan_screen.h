#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/loans/loan_editor_logic.h"
#include "shared/widgets/form_dialog_helper.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class ApySlider;
class BusyButton;
class ChipOptionPicker;
class DaySlider;
class DecoratedField;
class FormScreenShell;
class ModalOverlay;

struct AddEditLoanOptions {
  std::optional<QString> loanId;  // the stored loan edited
  bool asDialog = false;
  // Used only without loanId.
  std::optional<QString> initialName;
  std::optional<QString> initialLoanType;
  std::optional<double> initialApr;  // percent
  std::optional<double> initialPrincipal;
  std::optional<double> initialBalance;
  std::optional<double> initialMinPayment;
  std::optional<int> initialDueDay;
  std::optional<QString> initialInstitutionId;
  std::optional<QString> initialNotes;
  std::optional<bool> initialCountAgainstNetWorth;
  // Replaces the stored delete (configure mode).
  std::function<void()> onDelete;
  // Configure mode: the values come here and nothing is written.
  std::function<void(const LoanEditorValues&)> onConfigure;
};

// Opens the loan editor as a dialog from a window width of 700, else as a
// page. onClosed gets true after a stored delete, an invalid value otherwise.
FormRoute* openAddEditLoan(QWidget* context, AddEditLoanOptions options, RouteResultCallback onClosed = {});

// "Add a Loan": "Loan I owe" opens the loan form, "Loan I gave" the loan-given
// form; a dismissal opens nothing.
void openAddLoanChooser(QWidget* context);
// "AddLoanChooser": openAddLoanChooser for other features.
void registerLoanOpeners();

// Adds or edits a loan the user owes, or (configure mode) hands the values
// of one held in memory back to the caller.
class AddEditLoanScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddEditLoanScreen(AddEditLoanOptions options, QWidget* parent = nullptr);

  bool isConfiguring() const { return static_cast<bool>(options_.onConfigure); }
  bool isEditing() const;
  bool isLoaded() const { return loaded_; }
  bool isSaving() const { return saving_; }
  QString title() const;

  void save();
  ModalOverlay* confirmDelete();
  void setLender(const std::optional<QString>& lender);
  void setLoanType(const QString& type);

  const std::optional<QString>& lender() const { return lender_; }
  const QString& loanType() const { return loanType_; }
  std::optional<double> aprPercent() const;
  std::optional<int> dueDay() const;
  bool countAgainstNetWorth() const { return countAgainstNetWorth_; }
  const std::optional<QString>& bankAccountId() const { return bankAccountId_; }
  LoanEditorValues currentValues() const;
  QString fieldError(const QString& field) const;

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* lenderNameEdit() const { return lenderName_; }
  QLineEdit* portalEdit() const { return portal_; }
  QLineEdit* principalEdit() const { return principal_; }
  QLineEdit* balanceEdit() const { return balance_; }
  QLineEdit* minPaymentEdit() const { return minPayment_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  ApySlider* aprSlider() const { return apr_; }
  DaySlider* dueDaySlider() const { return dueDaySlider_; }
  ChipOptionPicker* typePicker() const { return types_; }
  QComboBox* accountCombo() const { return accountCombo_; }
  QCheckBox* netWorthSwitch() const { return netWorth_; }
  QWidget* lenderNameBox() const { return lenderNameBox_; }
  QWidget* portalBox() const { return portalBox_; }
  QPushButton* addPortalButton() const { return addPortal_; }
  QToolButton* clearPortalButton() const { return clearPortal_; }
  QPushButton* saveButton() const;
  QPushButton* deleteButton() const { return delete_; }

 private:
  void buildForm(QVBoxLayout* form);
  void loadLists();
  bool loadLoan();
  void applyPrefills();
  void rebuildLenderPicker();
  void refreshLender();
  bool validate();
  void handOverOnClose();
  void setSaving(bool saving);

  AddEditLoanOptions options_;
  QString loanType_ = QStringLiteral("personal");
  bool countAgainstNetWorth_ = false;
  std::optional<QString> bankAccountId_;
  std::vector<BankAccountWithSnapshot> accounts_;
  bool saving_ = false;
  bool loaded_ = false;
  bool configured_ = false;
  std::optional<QString> lender_;
  std::vector<FinancialInstitution> institutions_;
  std::vector<FinancialInstitution> recentInstitutions_;
  bool showCustomUrl_ = false;

  FormScreenShell* shell_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* lenderName_ = nullptr;
  QLineEdit* portal_ = nullptr;
  QLineEdit* principal_ = nullptr;
  QLineEdit* balance_ = nullptr;
  QLineEdit* minPayment_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  DecoratedField* principalBox_ = nullptr;
  DecoratedField* balanceBox_ = nullptr;
  DecoratedField* minPaymentBox_ = nullptr;
  DecoratedField* notesBox_ = nullptr;
  DecoratedField* lenderNameField_ = nullptr;
  QWidget* lenderNameBox_ = nullptr;
  QLabel* lenderNameLabel_ = nullptr;
  QWidget* portalBox_ = nullptr;
  QLabel* portalLabel_ = nullptr;
  QToolButton* clearPortal_ = nullptr;
  QPushButton* addPortal_ = nullptr;
  QVBoxLayout* lenderSlot_ = nullptr;
  QWidget* lenderPicker_ = nullptr;  // the one in the slot now
  bool fieldsChecked_ = false;       // a save got as far as the field checks
  ChipOptionPicker* types_ = nullptr;
  ApySlider* apr_ = nullptr;
  DaySlider* dueDaySlider_ = nullptr;
  QComboBox* accountCombo_ = nullptr;
  QWidget* accountBox_ = nullptr;
  QCheckBox* netWorth_ = nullptr;
  BusyButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace cw
