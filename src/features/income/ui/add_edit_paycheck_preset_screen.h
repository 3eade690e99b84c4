#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/income/alloc_draft.h"
#include "features/income/paycheck_preset_logic.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class AllocationEditorDialog;
class AllocationsSection;
class BusySpinner;
class FittingScrollArea;
class PresetFieldsSection;

// Creates or edits a paycheck preset with its ordered allocations. The
// allocations change in memory; Save writes everything at once.
class AddEditPaycheckPresetScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditPaycheckPresetScreen(std::optional<QString> presetId, bool asDialog, QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  const std::vector<AllocDraft>& drafts() const { return drafts_; }
  const PresetFormValues& choices() const { return choices_; }
  PresetFieldsSection* fields() const { return fields_; }
  AllocationsSection* allocations() const { return allocations_; }
  QPushButton* saveButton() const { return save_; }

  void save();
  // The allocation editor for a new draft (index none) or the one at `index`.
  AllocationEditorDialog* openAllocationEditor(std::optional<int> index);
  void removeDraft(int index);
  void moveDraft(int from, int to);

  QSize sizeHint() const override;

 private:
  // The form's check, its problem marked on the field it is about.
  PresetFormCheck markFormProblem();
  QWidget* fieldOf(PresetFormCheck::Field field) const;
  void load();
  void buildForm();
  void refreshAllocations();
  void fitDialog();
  void setSaving(bool saving);

  std::optional<QString> presetId_;
  bool asDialog_;
  PresetFormValues choices_;  // the texts live in the fields
  std::vector<BankAccountWithSnapshot> banks_;
  std::vector<InvestmentAccountWithSnapshot> investments_;
  std::vector<AllocDraft> drafts_;
  bool loading_ = true;
  bool saving_ = false;
  QWidget* header_ = nullptr;
  QPushButton* save_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* body_ = nullptr;
  FittingScrollArea* fitting_ = nullptr;  // the dialog's list
  QWidget* spinner_ = nullptr;
  PresetFieldsSection* fields_ = nullptr;
  AllocationsSection* allocations_ = nullptr;
};

}  // namespace cw
