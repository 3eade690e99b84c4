#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/expenses_table.h"
#include "shared/utils/pending_date_rule.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace cw {

class DecoratedField;
class EntryAttachments;
class EntryDateField;
class FormSubmitButton;
class GoalTagPicker;
class NotesEdit;

struct InvestmentContributionArgs {
  QString accountId;
  QString accountName;  // the merchant of a new contribution
  std::optional<Expense> existing;
  std::optional<QString> goalId;  // preselected; a stored earmark wins
  bool asDialog = false;
};

// Logs money put into an investment account (an expense row credited to
// it), or edits one; a paycheck's part changes only in amount, date and goal.
// Closes with true after a save.
class LogInvestmentContributionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LogInvestmentContributionScreen(InvestmentContributionArgs args, QWidget* parent = nullptr);

  bool isPayrollMode() const { return payroll_; }
  bool pending() const { return pending_.pending(); }
  const std::optional<QString>& bankAccountId() const { return bank_; }
  const std::optional<QString>& goalId() const { return goal_; }
  // The chosen bank account's latest snapshot balance, for a new one only.
  std::optional<double> available() const;
  EntryDateField* dateField() const { return date_; }
  EntryAttachments* attachments() const { return attachments_; }
  void chooseBank(const std::optional<QString>& id);
  void setPendingByHand(bool on);
  void save();

 private:
  void refresh();

  InvestmentContributionArgs args_;
  bool payroll_ = false;
  PendingDateRule pending_;
  std::optional<QString> bank_;
  std::optional<QString> goal_;
  std::vector<BankAccountWithSnapshot> banks_;
  QHash<QString, double> bankFigures_;

  QLineEdit* amount_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  QLabel* availableLine_ = nullptr;
  EntryDateField* date_ = nullptr;
  GoalTagPicker* goalPicker_ = nullptr;
  QComboBox* bankField_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  QWidget* pendingRow_ = nullptr;
  NotesEdit* notes_ = nullptr;
  EntryAttachments* attachments_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

}  // namespace cw
