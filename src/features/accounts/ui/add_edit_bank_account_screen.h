/*
 * Declares the form widget for one bank account and the options that choose its mode. The options
 * are kept in the screen: an account in them makes it an edit form, and a callback in them makes
 * it hand its values back instead of storing them. The accessors read the selected type,
 * institution, goal flag and balance history straight from the members that the private load and
 * rebuild methods share with the setters. Widget and domain types are mostly forward declared,
 * since the class holds them by pointer.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/bank_account_form_logic.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QLabel;

namespace cw {

class ApySlider;
class BusySpinner;
class DaySlider;
class DecoratedField;
class FormScreenShell;
class ModalOverlay;
class SegmentedButton;

// An unset optional differs from a set but empty one: initialBalance holding 0.0 is a given
// balance of zero, while nullopt means that no balance was given. Callers should leave a field
// unset rather than pass an empty string or zero as a placeholder.
struct AddEditBankAccountOptions {
  std::optional<BankAccountWithSnapshot> account;  // edit mode when given
  bool asDialog = false;
  std::optional<QString> initialName;
  std::optional<QString> initialAccountType;
  std::optional<double> initialApy;
  std::optional<double> initialBalance;
  std::optional<QString> initialInstitutionId;
  std::optional<QString> initialInstitutionName;
  std::optional<QString> initialLastFour;
  std::optional<QString> initialAccountTier;
  std::optional<int> initialStatementDay;
  std::optional<QString> initialNotes;
  std::optional<bool> initialIncludeInTab;
  std::optional<bool> initialIsGoalAccount;
  // Configure mode: the values go here instead of into the database.
  std::function<void(const BankAccountFormValues&)> onConfigure;
};

// Adds, edits or (for the finance builder) configures one bank account.
class AddEditBankAccountScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddEditBankAccountScreen(AddEditBankAccountOptions options, QWidget* parent = nullptr);

  bool isEditing() const { return options_.account.has_value(); }
  // A std::function converts to true when it holds a target, so the mode follows from the callback
  // alone. Nothing here excludes an account being given as well, so isEditing() and
  // isConfiguring() can both be true.
  bool isConfiguring() const { return static_cast<bool>(options_.onConfigure); }

  void save();
  // The close of the configure mode: hands the values back once.
  void handBackOnClose();
  void confirmArchive();
  void openSnapshotActions(const BankSnapshotEntry& entry);
  void removeSnapshot(const QString& snapshotId);
  void editSnapshot(const BankSnapshotEntry& entry);

  void setAccountType(const QString& type);
  void setInstitutionSelection(const std::optional<QString>& id);
  // This and the next two accessors return references into the screen. Copy the value if it must
  // outlive the screen or a later change of the selection.
  const std::optional<QString>& institutionSelection() const { return selectedInstitutionId_; }
  const QString& accountType() const { return accountType_; }
  const std::vector<BankSnapshotEntry>& snapshotHistory() const { return history_; }
  bool goalSwitchShown() const;
  bool isGoalAccount() const { return isGoalAccount_; }
  QString fieldError(const QString& field) const;

 private:
  void loadInstitutions();
  void rebuildInstitutionPicker();
  void loadHistory();
  void rebuildHistory();
  void refreshVisibility();
  void setSaving(bool saving);
  void closeForm();
  BankAccountFormValues collectHandBack() const;
  std::optional<QString> listedInstitutionName(const std::optional<QString>& id) const;

  AddEditBankAccountOptions options_;
  QString accountType_ = QStringLiteral("checking");
  QString accountTier_ = QStringLiteral("primary");
  bool includeInTab_ = true;
  bool isGoalAccount_ = false;
  bool saving_ = false;
  bool handedBack_ = false;
  int activeAccountCount_ = 0;
  std::optional<QString> selectedInstitutionId_;
  std::vector<FinancialInstitution> allInstitutions_;
  std::vector<FinancialInstitution> recentInstitutions_;
  std::vector<BankSnapshotEntry> history_;

  // These pointers start out null, so code that can run before the widgets are built has to check
  // them.
  FormScreenShell* shell_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* lastFour_ = nullptr;
  QLineEdit* balance_ = nullptr;
  QLineEdit* customType_ = nullptr;
  QLineEdit* customInstitution_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  DecoratedField* lastFourBox_ = nullptr;
  DecoratedField* balanceBox_ = nullptr;
  DecoratedField* notesBox_ = nullptr;
  DecoratedField* customTypeBox_ = nullptr;
  DecoratedField* customInstitutionBox_ = nullptr;
  QLabel* creditUnionNote_ = nullptr;
  QVBoxLayout* institutionSlot_ = nullptr;
  SegmentedButton* types_ = nullptr;
  SegmentedButton* tiers_ = nullptr;
  ApySlider* apy_ = nullptr;
  DaySlider* statementDay_ = nullptr;
  QCheckBox* includeInTabSwitch_ = nullptr;
  QCheckBox* goalSwitch_ = nullptr;
  QWidget* goalRow_ = nullptr;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QVBoxLayout* historySlot_ = nullptr;
};

}  // namespace cw
