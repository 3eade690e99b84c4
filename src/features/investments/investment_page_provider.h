#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/investments/investment_page_logic.h"

namespace cw {

class AppDatabase;

// The view-model of one investment account's page. It subscribes to six
// streams when made (accounts, check-ins, contributions, withdrawals, 401(k)
// rows, bank accounts), keeps each list as delivered (empty until then) and
// emits `changed` after every delivery, never after dispose. `loaded` speaks
// for the accounts stream only. Derived values are computed on each read,
// with the clock's "now". Actions hide rows through the data access and
// throw its errors; the streams then update the page.
class InvestmentPageProvider : public QObject {
  Q_OBJECT
 public:
  InvestmentPageProvider(AppDatabase& db, QString accountId, QObject* parent = nullptr);
  // Over the unlocked session's database; throws StateError when locked.
  explicit InvestmentPageProvider(QString accountId, QObject* parent = nullptr);
  ~InvestmentPageProvider() override;

  // State ---------------------------------------------------------------------
  const QString& accountId() const { return accountId_; }
  bool loaded() const { return loaded_; }
  // None before the first list and while the account is not visible.
  const std::optional<InvestmentAccountWithSnapshot>& account() const { return account_; }
  const std::vector<InvestmentSnapshot>& snapshots() const { return snapshots_; }  // newest first
  const std::vector<Expense>& contributions() const { return contributions_; }    // newest first
  const std::vector<MoneyReceivedWithTransfer>& withdrawals() const { return withdrawals_; }  // newest first
  const std::vector<FourOhOneKContribution>& contributions401k() const { return contributions401k_; }
  const std::map<QString, BankAccountWithSnapshot>& bankAccounts() const { return bankAccounts_; }
  bool disposed() const { return disposed_; }

  // Derived -------------------------------------------------------------------
  std::vector<InvestmentFlow> flows() const;
  std::optional<InvestmentTotals> totals() const;  // none without the account
  std::vector<int> years() const;
  std::pair<double, double> ytd401k() const;  // (employer match, own) of this year
  // All years when none; else that local year's, in the same order.
  std::vector<InvestmentFlow> flowsIn(std::optional<int> year) const;
  std::vector<InvestmentSnapshot> snapshotsIn(std::optional<int> year) const;
  InvLedger ledger(std::optional<int> year = std::nullopt) const;
  // A visible bank account, for naming and linking the one that paid.
  std::optional<BankAccountWithSnapshot> bank(const std::optional<QString>& bankAccountId) const;

  // Actions -------------------------------------------------------------------
  void removeCheckin(const QString& snapshotId);
  void removeWithdrawal(const QString& moneyReceivedId);  // also hides a linked repayment
  void removeContribution(const QString& expenseId);      // also hides a linked loan payment
  void archiveAccount();
  // Cancels the subscriptions in the order they were made.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  void notify();

  AppDatabase& db_;
  QString accountId_;
  bool loaded_ = false;
  bool disposed_ = false;
  std::optional<InvestmentAccountWithSnapshot> account_;
  std::vector<InvestmentSnapshot> snapshots_;
  std::vector<Expense> contributions_;
  std::vector<MoneyReceivedWithTransfer> withdrawals_;
  std::vector<FourOhOneKContribution> contributions401k_;
  std::map<QString, BankAccountWithSnapshot> bankAccounts_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace cw
