#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/recurring_bills/bill_checklist_logic.h"

class QStackedWidget;
class QTabBar;

namespace cw {

class BillChecklist;
class PlannedTransfersSection;

// "Scheduled Payments": one month's bill checklist and the planned
// transfers, with their dialogs and editors.
class RecurringBillsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit RecurringBillsScreen(QWidget* parent = nullptr);

  bills::ShownMonth shownMonth() const { return month_; }
  bool billsLoaded() const { return billsLoaded_; }
  BillChecklist* checklist() const { return checklist_; }
  PlannedTransfersSection* transfersSection() const { return transfers_; }
  QTabBar* tabs() const { return tabs_; }

  void prevMonth();
  void nextMonth();
  // The app bar's add: a planned transfer on "Transfers", else a bill.
  void add();
  void showMarkPaid(const RecurringBill& bill);
  void showHistory(const RecurringBill& bill);
  void openBillForm(const std::optional<RecurringBill>& bill);
  void logTransfer(const RecurringBill& transfer);

 private:
  void subscribe();
  void refresh();

  bills::ShownMonth month_;
  std::vector<RecurringBill> bills_;
  std::vector<RecurringBillPayment> payments_;
  bool billsLoaded_ = false;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QStackedWidget* billsPanel_ = nullptr;
  BillChecklist* checklist_ = nullptr;
  PlannedTransfersSection* transfers_ = nullptr;
  Subscription billsSub_;
  Subscription paymentsSub_;
};

// Route "/settings/recurring-bills".
void registerRecurringBillsScreens();

}  // namespace cw
