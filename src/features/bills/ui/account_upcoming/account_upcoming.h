#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/bills/ui/account_upcoming/account_upcoming_logic.h"
#include "shared/utils/listener_list.h"

class QVBoxLayout;

namespace cw {

class BillsOverviewProvider;

// A small status word in a rounded chip: grey for "Skipped", green with a
// tick for anything else, nothing when empty.
class UpcomingStatusChip : public QFrame {
  Q_OBJECT
 public:
  explicit UpcomingStatusChip(const QString& label, QWidget* parent = nullptr);
  QString label() const { return label_; }

 private:
  QString label_;
};

// One scheduled item of the account: kind icon, name and date, signed
// amount, and either a status chip or the status with a Log button.
class AccountUpcomingRowWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStatusWidth = 210;
  AccountUpcomingRowWidget(const AccountUpcomingRow& row, std::optional<QString> statusLabel,
                           std::function<void()> onLog, QWidget* parent = nullptr);
  const AccountUpcomingRow& row() const { return row_; }
  const std::optional<QString>& statusLabel() const { return statusLabel_; }
  bool hasLog() const { return static_cast<bool>(onLog_); }
  void log() const;

 private:
  AccountUpcomingRow row_;
  std::optional<QString> statusLabel_;
  std::function<void()> onLog_;
};

// The Upcoming section of an account page: this month's and next month's
// schedule items that move money into or out of the account, then what a
// card has due after them.
class AccountUpcomingSection : public QWidget {
  Q_OBJECT
 public:
  // Runs the schedule's primary action for the item, on the provider of the
  // item's month; `done` runs when the action is over.
  using LogRunner = std::function<void(QWidget* context, BillsOverviewProvider& provider,
                                       const schedule::ScheduleItem& item, std::function<void()> done)>;

  explicit AccountUpcomingSection(QString accountId, QWidget* parent = nullptr);
  // Over given providers (tests); the section owns them.
  AccountUpcomingSection(QString accountId, std::unique_ptr<BillsOverviewProvider> thisMonth,
                         std::unique_ptr<BillsOverviewProvider> nextMonth, LogRunner logRunner = {},
                         QWidget* parent = nullptr);
  ~AccountUpcomingSection() override;

  const QString& accountId() const { return accountId_; }
  bool isLoading() const { return loading_; }
  QList<AccountUpcomingRowWidget*> rows() const { return rows_; }
  BillsOverviewProvider& thisMonth() const { return *thisMonth_; }
  BillsOverviewProvider& nextMonth() const { return *nextMonth_; }

 private:
  void rebuild();

  QString accountId_;
  std::unique_ptr<BillsOverviewProvider> thisMonth_;
  std::unique_ptr<BillsOverviewProvider> nextMonth_;
  LogRunner logRunner_;
  ListenerList::Id thisListener_ = 0;
  ListenerList::Id nextListener_ = 0;
  bool loading_ = true;
  QVBoxLayout* root_;
  QWidget* body_ = nullptr;
  QList<AccountUpcomingRowWidget*> rows_;
};

// Puts the section on the registry, for the account page.
void registerAccountUpcomingSection();

}  // namespace cw
