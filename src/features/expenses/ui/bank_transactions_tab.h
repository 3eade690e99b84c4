#pragma once

#include "shared/utils/once_per_turn.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/notifications_dao.h"
#include "core/database/tables/financial_institutions_table.h"
#include "core/database/tables/smart_notifications_table.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "shared/widgets/overview_rows.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;

// A section header: icon, bold title, a muted count chip and an optional button.
class TxColumnHeader : public QWidget {
  Q_OBJECT
 public:
  TxColumnHeader(MaterialIcon icon, const QString& title, const QString& chipText, QWidget* trailing = nullptr,
                 QWidget* parent = nullptr);
  QString chipText() const { return chip_; }

 private:
  QString chip_;
};

// No bank account yet: the icon, two lines and "Add Bank Account".
class BankEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit BankEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

// One bank account: stripe, name and last digits, type / snapshot / TAB
// chips, the estimated balance and the add menu.
class BankTxRow : public OverviewAccountRow {
  Q_OBJECT
 public:
  BankTxRow(const BankAccountWithSnapshot& account, const std::optional<AccountEstimatedBalance>& estimate,
            bool showInstitution, std::function<void()> onTap, std::vector<TxAddAction> entries,
            QWidget* parent = nullptr);
  // The "+" button, made now if not yet.
  TxAddMenu* addMenu() { return static_cast<TxAddMenu*>(OverviewAccountRow::addMenu()); }
};

// Reorders institutions or accounts; nothing is written until "Done". Its
// handle drags its height between 30 % and 90 % of the window (55 % at first).
class BankReorderSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kStartHeight = 0.55;
  static constexpr double kMinHeight = 0.3;
  static constexpr double kMaxHeight = 0.9;

  BankReorderSheet(bool byInstitution, std::vector<FinancialInstitution> institutions,
                   std::vector<BankAccountWithSnapshot> accounts, QWidget* parent = nullptr);
  QStringList orderedIds() const;
  void moveItem(int from, int to);
  bool saving() const { return saving_; }
  QPushButton* doneButton() const { return done_; }
  QWidget* handle() const { return handle_; }
  double heightFraction() const { return fraction_; }
  void setHeightFraction(double fraction);
  void save();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void applyHeight();

  bool byInstitution_;
  bool saving_ = false;
  double fraction_ = kStartHeight;
  std::optional<int> height_;  // in pixels, once shown in a window
  std::optional<double> dragFrom_;  // the press's window y, while dragging
  double dragFraction_ = kStartHeight;
  QListWidget* list_;
  QPushButton* done_;
  BusySpinner* spinner_;
  QWidget* handle_;
};

// The bank accounts tab of the Transactions screen.
class BankTransactionsTab : public QWidget {
  Q_OBJECT
 public:
  explicit BankTransactionsTab(bool groupByInstitution, QWidget* parent = nullptr);

  // The accounts arrived and their rows are built.
  bool loaded() const { return accounts_.has_value() && !rebuildSoon_.pending() && !rebuildWhenShown_; }
  const std::vector<BankAccountWithSnapshot>& accounts() const;
  // The group headings shown, in order (none when flat).
  QStringList groupTitles() const;
  QList<BankTxRow*> rows() const;
  void openReorderSheet();
  void openAddIncome(const BankAccountWithSnapshot& account);
  void openAddSnapshot(const BankAccountWithSnapshot& account);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  // Rebuilt now, or on the next show when hidden in a window on screen (its
  // tab left): no rows are made for a tab nobody sees.
  void rebuildOrWait();
  BankTxRow* row(const BankAccountWithSnapshot& account, bool showInstitution);

  bool group_;
  // The four first results arrive in one turn: the rows are built once.
  OncePerTurn rebuildSoon_;
  bool rebuildWhenShown_ = false;
  std::optional<std::vector<BankAccountWithSnapshot>> accounts_;
  std::vector<FinancialInstitution> institutions_;
  QHash<QString, AccountEstimatedBalance> estimates_;
  std::vector<SmartNotification> notices_;
  std::unique_ptr<NotificationsDao> noticesDao_;
  Subscription accountsSub_, institutionsSub_, noticesSub_;
  EstimatedBalancesListener estimatesSub_;
  QVBoxLayout* column_;
  QPointer<QWidget> content_;
};

}  // namespace cw
