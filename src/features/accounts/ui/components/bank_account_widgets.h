#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/daos/expenses_dao.h"
#include "shared/widgets/material_icons.h"

class QVBoxLayout;

namespace cw {

// Bank building, piggy bank, trend-up for "money market" (with a blank),
// else a wallet: a stored "money_market" gets the wallet.
MaterialIcon accountTypeIcon(const QString& type);

// The stored type text unchanged ("money_market", "HSA") in a pill.
QWidget* makeAccountTypeBadge(const QString& type);
// "APY 4.25%" in a pale green pill.
QWidget* makeAccountApyBadge(double apy);

// "Expense", "Income", "Snapshot", "View", wrapping when narrow.
class AccountActionRow : public QWidget {
  Q_OBJECT
 public:
  AccountActionRow(std::function<void()> onExpense, std::function<void()> onIncome, std::function<void()> onSnapshot,
                   std::function<void()> onView, QWidget* parent = nullptr);
};

// The figures since the account's last snapshot; nothing without one.
class SnapshotStatsStrip : public QWidget {
  Q_OBJECT
 public:
  SnapshotStatsStrip(const QString& accountId, bool balanceVisible, QWidget* parent = nullptr);
  void apply(const AccountSnapshotSummary& summary);

 private:
  void clear();
  bool visible_;
  QVBoxLayout* column_;
  Subscription sub_;
};

// The account's three newest expenses; never masked.
class RecentExpenses : public QWidget {
  Q_OBJECT
 public:
  explicit RecentExpenses(const QString& accountId, QWidget* parent = nullptr);
  void apply(const std::vector<ExpenseWithCategory>& list);

 private:
  QVBoxLayout* column_;
  Subscription sub_;
};

struct ExpandableAccountCardCallbacks {
  std::function<void()> onToggleExpanded;
  std::function<void()> onEdit;
  std::function<void()> onToggleBalanceVisible;
  std::function<void()> onAddExpense;
  std::function<void()> onAddIncome;
  std::function<void()> onAddSnapshot;
};

// One entry of the grouped bank list: a header that opens the account's
// page, a maskable amount and, expanded, the snapshot figures, the latest
// expenses and four actions.
class ExpandableAccountCard : public QWidget {
  Q_OBJECT
 public:
  ExpandableAccountCard(const BankAccountWithSnapshot& account, std::optional<AccountEstimatedBalance> estimate,
                        bool expanded, bool balanceVisible, ExpandableAccountCardCallbacks callbacks,
                        QWidget* parent = nullptr);
  static double amountOf(const BankAccountWithSnapshot& account, const std::optional<AccountEstimatedBalance>& e);

 private:
  ExpandableAccountCardCallbacks callbacks_;
};

}  // namespace cw
