#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/money_received_table.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/utils/withdrawal_tax.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace cw {

class DecoratedField;
class EntryAttachments;
class EntryDateField;
class FormSubmitButton;
class GoalTagPicker;
class NotesEdit;
class WithdrawalTaxCard;

struct InvestmentWithdrawalArgs {
  QString accountId;
  QString accountName;               // named in the tax reminder
  std::optional<QString> accountType;  // decides the tax card; the add menu passes none
  std::optional<MoneyReceivedData> existing;
  std::optional<QString> goalId;
  bool asDialog = false;
};

// Logs money taken out of an investment account into a bank account, or
// edits it; a new withdrawal whose tax estimate owes something leaves a
// set-aside reminder. Closes with true after a save.
class LogInvestmentWithdrawalScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LogInvestmentWithdrawalScreen(InvestmentWithdrawalArgs args, QWidget* parent = nullptr);

  bool pending() const { return pending_.pending(); }
  const std::optional<QString>& bankAccountId() const { return bank_; }
  const std::optional<double>& currentAmount() const { return amount_; }
  const std::optional<WithdrawalTaxEstimate>& latestEstimate() const { return estimate_; }
  WithdrawalTaxCard* taxCard() const { return card_; }
  EntryDateField* dateField() const { return date_; }
  EntryAttachments* attachments() const { return attachments_; }
  void chooseBank(const std::optional<QString>& id);
  void setPendingByHand(bool on);
  void save();

 private:
  void amountEdited(const QString& text);

  InvestmentWithdrawalArgs args_;
  PendingDateRule pending_;
  std::optional<double> amount_;
  std::optional<QString> bank_;
  std::optional<QString> goal_;
  std::optional<WithdrawalTaxEstimate> estimate_;
  std::vector<BankAccountWithSnapshot> banks_;

  QLineEdit* amountEdit_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  WithdrawalTaxCard* card_ = nullptr;
  EntryDateField* date_ = nullptr;
  QComboBox* bankField_ = nullptr;
  DecoratedField* bankBox_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  NotesEdit* notes_ = nullptr;
  EntryAttachments* attachments_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

}  // namespace cw
