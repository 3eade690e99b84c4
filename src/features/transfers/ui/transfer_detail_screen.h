#pragma once

#include <QFrame>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/goal_progress.h"
#include "core/database/daos/transfers_dao.h"

class QAction;
class QMenu;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// One goal of the destination account: name, progress bar, amounts and the
// whole percent; a tap opens the goal's page.
class GoalProgressTile : public QFrame {
  Q_OBJECT
 public:
  explicit GoalProgressTile(const GoalWithProgress& goal, QWidget* parent = nullptr);
  bool isOpening() const { return opening_; }
  void open();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void rebuildTrailing();
  QString goalId_;
  bool opening_ = false;
  QWidget* trailing_ = nullptr;
};

// One logged transfer as a page: accounts, amount, date and notes, and for
// a transfer into a savings-goal account that account's goals. Its menu
// links or unlinks a scheduled transfer and deletes the transfer.
class TransferDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TransferDetailScreen(TransferWithAccounts entry, QWidget* parent = nullptr);
  ~TransferDetailScreen() override;

  const std::optional<QString>& scheduleId() const { return scheduleId_; }
  QMenu* menu() const { return menu_; }
  // The texts of the menu's visible entries, in order.
  QStringList menuEntries() const;
  void toggleScheduleLink();
  ModalOverlay* deleteTransfer();

 private:
  void rebuildMenu();
  void reloadSchedule();
  void showGoals(const std::vector<GoalWithProgress>& goals);

  TransferWithAccounts entry_;
  std::optional<QString> scheduleId_;
  QMenu* menu_ = nullptr;
  QVBoxLayout* goalsSlot_ = nullptr;
  std::unique_ptr<GoalProgressWatch> goalsWatch_;
};

}  // namespace cw
