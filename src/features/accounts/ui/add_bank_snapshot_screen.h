/*
 * Declares a form widget for entering a bank balance, together with the options used to open it.
 * The caller hands over the options once, at construction, and the widget keeps its own copy.
 * Drift inputs and drift result are both read from the single drift_ member. Child widget pointers
 * start as null, so the accessors that hand them out can return null.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/models/implied_balance_result.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/snapshot_entry_logic.h"

class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace cw {

class AccountPickerField;
class BusySpinner;
class DecoratedField;
class DriftContextPanel;

// Empty optionals mean the caller supplies nothing for that field. The struct is brace-initialised
// by position, as in {account.id, std::nullopt, std::nullopt, asDialog} in the account form, so
// reordering the fields changes what such callers pass.
struct AddBankSnapshotOptions {
  std::optional<QString> accountId;
  std::optional<QString> accountName;
  std::optional<FinancialInstitution> institution;
  bool asDialog = false;
};

// Records today's balance of a bank account, showing how far it drifts from
// what the recorded movements predict since the latest snapshot.
class AddBankSnapshotScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddBankSnapshotScreen(AddBankSnapshotOptions options, QWidget* parent = nullptr);

  // This and the two drift accessors return references into the widget, so a caller that needs a
  // value after the screen is gone must copy it.
  const std::optional<QString>& selectedAccountId() const { return selectedId_; }
  const std::optional<DriftInputs>& driftInputs() const { return drift_.inputs; }
  const std::optional<ImpliedBalanceResult>& driftResult() const { return drift_.result; }
  int driftRecomputations() const { return recomputations_; }
  // Looks at balance_ alone, so balanceField() is non-null exactly when this returns true.
  bool hasForm() const { return balance_ != nullptr; }
  QLineEdit* balanceField() const { return balance_; }
  QTimer* debounceTimer() const { return debounce_; }
  DriftContextPanel* driftPanel() const { return driftPanel_; }
  QPushButton* disputeButton() const { return dispute_; }
  QString balanceError() const;
  QString shownDateText() const;

  void selectAccount(const QString& id);
  void recomputeDrift();
  void save();
  void fileDispute();
  void openInstitutionLink(const QString& link);

 private:
  void buildForm();
  void loadInstitution();
  void refresh();
  void rebuildAccountField();
  void rebuildInstitutionRow();
  void setSaving(bool saving);
  const BankAccountWithSnapshot* selected() const;

  AddBankSnapshotOptions options_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<QString> selectedId_;
  std::optional<FinancialInstitution> loadedInstitution_;
  DriftComputation drift_;
  bool saving_ = false;
  int recomputations_ = 0;

  QTimer* debounce_ = nullptr;
  QLineEdit* balance_ = nullptr;
  QLineEdit* date_ = nullptr;
  DecoratedField* balanceBox_ = nullptr;
  DriftContextPanel* driftPanel_ = nullptr;
  QWidget* driftGap_ = nullptr;
  QVBoxLayout* accountSlot_ = nullptr;
  QVBoxLayout* institutionSlot_ = nullptr;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QPushButton* dispute_ = nullptr;
  QWidget* disputeNote_ = nullptr;
};

}  // namespace cw
