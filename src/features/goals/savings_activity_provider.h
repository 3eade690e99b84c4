#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/savings_dao.h"
#include "features/goals/goal_activity_logic.h"
#include "shared/utils/once_per_turn.h"

namespace cw {

class AppDatabase;

// A year's money saved (positive amounts) and withdrawn (negated negative
// amounts, shown positive) over the non-scheduled rows of that local year.
struct SavingsTotals {
  double saved = 0;
  double withdrawn = 0;
  static SavingsTotals forYear(const std::vector<GoalActivityItem>& rows, int year);
};

// The view-model of the all-goals activity view: the money through every
// account that tracks an open goal, all savings entries, this year's totals
// and this month's savings rate. Per-account subscriptions follow the open
// goals (an account's end when its last goal leaves). The income window is
// the month of construction and does not move. `changed` follows the
// updates of one turn once (the first answers of every query arrive
// together), never after dispose.
class SavingsActivityProvider : public QObject {
  Q_OBJECT
 public:
  explicit SavingsActivityProvider(AppDatabase& db, QObject* parent = nullptr);
  ~SavingsActivityProvider() override;

  bool loaded() const { return loaded_; }
  bool disposed() const { return disposed_; }
  // Accounts with their own subscriptions (tracking an open goal).
  std::vector<QString> boundAccounts() const;

  // Rows of every tracking account, newest date first; goalName is the
  // earmarked open goal's, else the account's goals joined by ", ". Built
  // once per update of the inputs (the view and its totals read it several
  // times a rebuild).
  const std::vector<GoalActivityItem>& items() const;
  // One entry row per savings entry of any goal, newest entry date first.
  std::vector<GoalActivityItem> earlierEntries() const;
  std::optional<double> monthRate() const;  // none without income this month
  SavingsTotals yearTotals() const;

  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  struct AccountFlows {
    bool investment = false;
    std::vector<Subscription> subscriptions;
    std::vector<AccountTransaction> transactions;
    std::vector<Expense> contributions;
    std::vector<MoneyReceivedData> withdrawals;
  };
  // Open goals grouped by tracking account, in order of first appearance.
  std::vector<std::pair<QString, std::vector<const FinanceGoal*>>> goalsByAccount() const;
  void rebind();
  void subscribe(const QString& accountId, AccountFlows& flows);
  std::optional<QString> nameOf(const std::optional<QString>& accountId) const;
  void notify();
  std::vector<GoalActivityItem> buildItems() const;

  AppDatabase& db_;
  bool loaded_ = false;
  bool disposed_ = false;
  std::vector<FinanceGoal> goals_;
  std::map<QString, QString> accountNames_;
  std::map<QString, QString> tags_;
  std::vector<SavingsEntryWithGoal> entries_;
  double monthIncome_ = 0;
  std::map<QString, AccountFlows> accounts_;
  std::vector<Subscription> permanent_;
  // items() of the current inputs; every change of them ends in notify(),
  // which drops it.
  mutable std::optional<std::vector<GoalActivityItem>> items_;
  OncePerTurn announce_{this, [this] {
                          if (!disposed_) Q_EMIT changed();
                        }};
};

}  // namespace cw
