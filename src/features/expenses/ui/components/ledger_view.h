#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "core/database/tables/cc_payments_table.h"
#include "core/database/tables/finance_goals_table.h"

class QPushButton;

namespace cw {

class TxLedgerList;

// Whether the ledger shows the account column: two or more accounts, or
// one when any expense names another account.
bool ledgerShowsAccount(const std::vector<ExpenseWithCategory>& expenses,
                        const std::vector<BankAccountWithSnapshot>& accounts);

// The side panel of one expense: what it is linked to, Edit and Archive (a
// transfer's side: the transfer's own edit and delete). Keyed by id and
// last change: an edited expense gets a fresh panel.
class LedgerDetailPanel : public QWidget {
  Q_OBJECT
 public:
  LedgerDetailPanel(ExpenseWithCategory item, std::vector<BankAccountWithSnapshot> accounts,
                    std::function<void()> onClose, std::function<void()> onArchived, QWidget* parent = nullptr);

  static QString keyOf(const ExpenseWithCategory& item);
  const QString& key() const { return key_; }
  const ExpenseWithCategory& item() const { return item_; }
  const std::vector<ExpenseSplit>& splits() const { return splits_; }
  const std::optional<QString>& loanId() const { return loanId_; }
  const std::optional<FinanceGoal>& goal() const { return goal_; }
  const std::optional<QString>& transferToAccountId() const { return transferToAccountId_; }
  // The transfer the expense is the sending side of, read with it.
  const std::optional<TransferWithAccounts>& transfer() const { return transfer_; }
  // Labels of the link rows, in order.
  QStringList linkLabels() const;
  QString rowValue(const QString& label) const;
  QPushButton* editButton() const { return edit_; }
  QPushButton* archiveButton() const { return archive_; }
  void archive();

 private:
  void load();
  void build();

  ExpenseWithCategory item_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::function<void()> onClose_, onArchived_;
  QString key_;
  std::vector<ExpenseSplit> splits_;
  std::optional<CcPayment> ccPayment_;
  std::optional<CreditCardWithStats> ccCard_;
  std::optional<FinanceGoal> goal_;
  std::optional<QString> loanId_;
  std::optional<QString> transferToAccountId_;
  std::optional<TransferWithAccounts> transfer_;
  QPushButton* edit_ = nullptr;
  QPushButton* archive_ = nullptr;
};

// The wide two-pane expense ledger: striped rows in the order given and a
// 360-wide side slot (an enclosing page's panel, else the selected
// expense's detail, else a placeholder).
class LedgerView : public QWidget {
  Q_OBJECT
 public:
  LedgerView(std::vector<ExpenseWithCategory> expenses, std::vector<BankAccountWithSnapshot> accounts,
             QWidget* parent = nullptr);
  // A new list: the selection follows it by id (gone: none).
  void setData(std::vector<ExpenseWithCategory> expenses, std::vector<BankAccountWithSnapshot> accounts);

  bool showAccount() const { return showAccount_; }
  const std::optional<ExpenseWithCategory>& selected() const { return selected_; }
  void select(const QString& expenseId);
  void clearSelection();
  TxLedgerList* ledger() const { return ledger_; }
  LedgerDetailPanel* detailPanel() const { return panel_; }
  QWidget* placeholder() const { return placeholder_; }

 private:
  void refresh();
  void updatePanel();
  std::optional<QString> selectedId() const;
  QWidget* panelOrPlaceholder() const;

  std::vector<ExpenseWithCategory> expenses_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<ExpenseWithCategory> selected_;
  bool showAccount_ = false;
  TxLedgerList* ledger_;
  QPointer<LedgerDetailPanel> panel_;
  QWidget* placeholder_;
};

}  // namespace cw
