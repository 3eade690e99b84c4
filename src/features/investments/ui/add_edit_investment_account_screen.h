#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ChipOptionPicker;
class DecoratedField;
class FormScreenShell;
class ModalOverlay;
class NotesEdit;
class OptionSlot;

// What a configure-mode form hands back instead of writing.
struct InvestmentAccountFormValues {
  QString name;
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  QString accountType;
  std::optional<double> currentValue;
  std::optional<double> totalContributions;
  std::optional<QString> notes;
  bool operator==(const InvestmentAccountFormValues&) const = default;
};

struct InvestmentAccountFormArgs {
  std::optional<QString> accountId;  // edit mode
  bool asDialog = false;
  std::optional<QString> initialName;
  std::optional<QString> initialAccountType;
  std::optional<QString> initialInstitutionId;
  std::optional<double> initialCurrentValue;
  std::optional<double> initialTotalContributions;
  std::optional<QString> initialNotes;
  // Removes the caller's unsaved account instead of a stored one.
  std::function<void()> onDelete;
  // Configure mode: the values go here instead of into the database.
  std::function<void(const InvestmentAccountFormValues&)> onConfigure;
};

// Adds, edits, deletes or (for a caller that stores later) configures one
// investment account; a new account's current value becomes its first
// check-in. Closes with true after archiving a stored account.
class AddEditInvestmentAccountScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddEditInvestmentAccountScreen(InvestmentAccountFormArgs args, QWidget* parent = nullptr);

  bool isEditing() const { return args_.accountId.has_value(); }
  bool isConfiguring() const { return !isEditing() && static_cast<bool>(args_.onConfigure); }
  bool isLoaded() const { return !isEditing() || loaded_; }
  QString title() const;
  const std::optional<QString>& chosenBrokerage() const { return chosen_; }
  const QString& accountType() const { return accountType_; }
  bool trackCrypto() const { return trackCrypto_; }
  void chooseBrokerage(const std::optional<QString>& id);
  void chooseAccountType(const QString& type);
  void save();
  // The field checks, their messages shown; true when all pass.
  bool checkFields();
  // Asks first; then archives (or calls onDelete) and closes.
  ModalOverlay* confirmDelete();
  // A configure-mode close: hands the values back once, never without a name.
  void handBack();

 private:
  void loadBrokers();
  void loadAccount();
  QWidget* buildFields();
  void rebuildBrokerPicker();
  void refresh();
  void setSaving(bool saving);
  InvestmentAccountFormValues collect() const;

  InvestmentAccountFormArgs args_;
  QString accountType_ = QStringLiteral("brokerage");
  bool track401k_ = false;
  bool trackCrypto_ = false;
  std::vector<FinancialInstitution> brokers_;
  std::vector<FinancialInstitution> featured_;
  std::optional<QString> chosen_;
  QString otherText_;  // a stored brokerage name no broker has
  bool loaded_ = false;
  bool saving_ = false;
  bool configured_ = false;
  bool otherShown_ = false;

  FormScreenShell* shell_ = nullptr;
  QLineEdit* name_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  QVBoxLayout* brokerSlot_ = nullptr;
  QWidget* brokerPicker_ = nullptr;  // the one in the slot now
  bool fieldsChecked_ = false;       // a save got as far as the field checks
  QLineEdit* otherName_ = nullptr;
  DecoratedField* otherBox_ = nullptr;
  ChipOptionPicker* types_ = nullptr;
  QWidget* cryptoRow_ = nullptr;
  OptionSlot* typeOptions_ = nullptr;
  QCheckBox* cryptoSwitch_ = nullptr;
  QLineEdit* currentValue_ = nullptr;
  DecoratedField* currentValueBox_ = nullptr;
  QLineEdit* totalInvested_ = nullptr;
  NotesEdit* notes_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace cw
