#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "shared/models/inv_draft.h"
#include "shared/widgets/form_dialog_helper.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class ChipOptionPicker;
class InstitutionPicker;
class NotesField;
class OnboardingSwitchRow;
class OnboardingTextField;
class OptionSlot;

// The form of one investment account. It closes with an InvDraft (no id),
// or with nothing on Cancel; it writes nothing. The broker is kept as its
// name: a stored name that is no listed broker opens as "Other" with it.
class InvSheet : public QWidget {
  Q_OBJECT
 public:
  InvSheet(std::optional<InvDraft> initial, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(std::optional<InvDraft> initial);

  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* brokerNameField() const { return brokerName_; }
  OnboardingTextField* currentValueField() const { return value_; }
  OnboardingTextField* totalInvestedField() const { return invested_; }
  NotesField* notesField() const { return notes_; }
  InstitutionPicker* brokerPicker() const { return picker_; }
  ChipOptionPicker* typePicker() const { return type_; }
  OnboardingSwitchRow* track401kRow() const { return track401k_; }
  OnboardingSwitchRow* trackCryptoRow() const { return trackCrypto_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  const std::vector<FinancialInstitution>& brokers() const { return brokers_; }
  std::optional<QString> selectedBrokerId() const { return selectedBrokerId_; }
  std::optional<QString> accountType() const { return accountType_; }

  void selectBroker(const std::optional<QString>& id);
  void selectAccountType(const std::optional<QString>& type);
  bool validate();
  // The account as the fields describe it now.
  InvDraft currentDraft() const;
  void submit();

 private:
  void refresh();

  std::optional<InvDraft> initial_;
  std::vector<FinancialInstitution> brokers_;
  std::optional<QString> selectedBrokerId_;
  std::optional<QString> accountType_;
  bool track401kOn_ = false;
  bool trackCryptoOn_ = false;
  std::optional<QString> pickerShownFor_;
  bool pickerBuilt_ = false;
  OnboardingTextField* name_;
  QVBoxLayout* pickerSlot_;
  InstitutionPicker* picker_ = nullptr;
  OnboardingTextField* brokerName_;
  ChipOptionPicker* type_;
  OnboardingSwitchRow* track401k_;
  OnboardingSwitchRow* trackCrypto_;
  OptionSlot* typeOptions_;
  OnboardingTextField* value_;
  OnboardingTextField* invested_;
  NotesField* notes_;
  QPushButton* cancel_;
  QPushButton* submit_;
};

}  // namespace cw
