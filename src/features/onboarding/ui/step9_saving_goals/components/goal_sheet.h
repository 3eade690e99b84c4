#pragma once

#include <QComboBox>
#include <QDate>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step9_saving_goals/goal_draft.h"
#include "shared/widgets/form_dialog_helper.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace cw {

class OnboardingTextField;

// The goal's account choice: "No account linked", then the accounts.
// Opened with nothing chosen, it chooses the first account at once.
class GoalAccountBox : public QComboBox {
  Q_OBJECT
 public:
  explicit GoalAccountBox(QWidget* parent = nullptr) : QComboBox(parent) {}
  void showPopup() override;

 Q_SIGNALS:
  void opening();
};

// The form of one savings goal. It closes with a GoalDraft (no id), or with
// nothing on Cancel; it writes nothing. The goal's notes and the columns it
// has no field for pass through an edit unchanged.
class GoalSheet : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::optional<GoalDraft> initial;  // none when adding
    std::vector<BankAccountWithSnapshot> accounts;
  };
  GoalSheet(Options options, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(Options options);

  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* amountField() const { return amount_; }
  QLabel* dateText() const { return dateText_; }
  QToolButton* clearDateButton() const { return clearDate_; }
  QPushButton* dateButton() const { return dateButton_; }
  GoalAccountBox* accountBox() const { return account_; }  // null without accounts
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  std::optional<QDate> targetDate() const { return targetDate_; }
  std::optional<QString> accountId() const { return accountId_; }

  void setTargetDate(std::optional<QDate> date);
  void chooseAccount(const std::optional<QString>& id);
  void openDatePicker();
  // The days the picker offers and where it opens, from `today`.
  struct PickerRange {
    QDate first, last, initial;
  };
  PickerRange pickerRange(const QDate& today) const;
  bool validate();
  void submit();

 private:
  void refreshDate();
  void refreshAccount();

  Options options_;
  std::optional<QDate> targetDate_;
  std::optional<QString> accountId_;
  OnboardingTextField* name_;
  OnboardingTextField* amount_;
  QLabel* dateText_;
  QToolButton* clearDate_;
  QPushButton* dateButton_;
  GoalAccountBox* account_ = nullptr;
  QPushButton* cancel_;
  QPushButton* submit_;
};

}  // namespace cw
