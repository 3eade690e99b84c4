#pragma once

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/transactions/ui/components/transaction_form_base.h"

class QComboBox;

namespace cw {

// The bank half of the add-transaction dialog: an expense paid from a bank
// account, or a transfer to another one for the internal-transfer category.
// Reads the draft's bank half when made and writes it back when destroyed.
class BankTransactionForm : public TransactionFormBase {
  Q_OBJECT
 public:
  using SaveAction = std::function<void(BankFormData, FormSaveDone)>;
  BankTransactionForm(std::vector<Category> categories, std::vector<BankAccountWithSnapshot> bankAccounts,
                      std::function<void(std::optional<QString>)> onAccountChanged, SaveAction onSave,
                      QWidget* parent = nullptr);
  ~BankTransactionForm() override;

  void setBankAccounts(std::vector<BankAccountWithSnapshot> accounts);
  void fillFrom(const ParsedRecord& record) override;
  void handleSave() override;
  void chooseAccount(const std::optional<QString>& id);
  void chooseTransferTo(const QString& id);
  void chooseInvestment(const std::optional<QString>& id);

  const std::optional<QString>& accountId() const { return accountId_; }
  const std::optional<QString>& linkedId() const { return linkedId_; }
  const std::optional<QString>& linkedType() const { return linkedType_; }
  BankFormData formData() const;

 protected:
  void refresh() override;
  void onCategoryPicked(const QString& id) override;

 private:
  void reportAccountSoon();

  std::vector<BankAccountWithSnapshot> bankAccounts_;
  std::vector<InvestmentAccountWithSnapshot> investmentAccounts_;
  std::function<void(std::optional<QString>)> onAccountChanged_;
  SaveAction onSave_;
  std::optional<QString> accountId_;
  std::optional<QString> linkedId_;
  std::optional<QString> linkedType_;
  QWidget* linkBlock_ = nullptr;
  QWidget* accountBlock_ = nullptr;
};

}  // namespace cw
