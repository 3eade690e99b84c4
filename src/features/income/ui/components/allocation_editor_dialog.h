#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/income/alloc_draft.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FormMenu;
class FormTextInput;
class ModalOverlay;

// Adds or changes one allocation of the preset being edited. Nothing is
// stored: "Done" hands the draft back (without an id; the editor keeps the
// one of the draft it replaces).
class AllocationEditorDialog : public QWidget {
  Q_OBJECT
 public:
  AllocationEditorDialog(std::vector<BankAccountWithSnapshot> bankAccounts,
                         std::vector<InvestmentAccountWithSnapshot> investmentAccounts, bool selfEmployed,
                         const std::optional<AllocDraft>& start, QWidget* parent = nullptr);

  // Opens the dialog over the window of `context`; onDone gets the draft of
  // "Done", or nothing for "Cancel" and a dismissal (once, while `context`
  // exists).
  static AllocationEditorDialog* open(QWidget* context, std::vector<BankAccountWithSnapshot> bankAccounts,
                                      std::vector<InvestmentAccountWithSnapshot> investmentAccounts, bool selfEmployed,
                                      const std::optional<AllocDraft>& start,
                                      std::function<void(std::optional<AllocDraft>)> onDone);

  // The draft of the current values, or nothing (with the snack bar "Label
  // is required") when the label is empty.
  std::optional<AllocDraft> submit();

  QString category() const { return category_; }
  std::optional<QString> targetAccountId() const { return target_; }
  // (label, id) of the target menu: "None" first.
  std::vector<std::pair<QString, QString>> targetItems() const;
  bool needsTargetAccount() const;

  FormTextInput* labelInput() const { return label_; }
  FormMenu* categoryMenu() const { return categoryMenu_; }
  FormTextInput* amountInput() const { return amount_; }
  FormTextInput* matchInput() const { return match_; }
  FormMenu* targetMenu() const { return targetMenu_; }
  QCheckBox* percentSwitch() const { return percent_; }
  QCheckBox* autoApplySwitch() const { return autoApply_; }
  QPushButton* doneButton() const { return done_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void chooseCategory(const QString& category);
  void setPercent(bool on);
  void refreshCategoryParts();

  std::vector<BankAccountWithSnapshot> banks_;
  std::vector<InvestmentAccountWithSnapshot> investments_;
  bool selfEmployed_;
  QString category_ = QStringLiteral("pretax");
  QString type_;
  std::optional<QString> target_;
  FormTextInput* label_;
  FormMenu* categoryMenu_;
  FormTextInput* amount_;
  FormTextInput* match_;
  FormMenu* targetMenu_;
  QCheckBox* percent_;
  QCheckBox* autoApply_;
  QPushButton* cancel_;
  QPushButton* done_;
};

}  // namespace cw
