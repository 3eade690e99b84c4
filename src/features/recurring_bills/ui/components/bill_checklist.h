#pragma once

#include <QDate>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/recurring_bills/bill_checklist_logic.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cw {

class MonthBar;

// The actions of the checklist; the screen binds every one.
struct BillChecklistActions {
  std::function<void()> onPrevMonth;
  std::function<void()> onNextMonth;
  std::function<void()> onAdd;
  std::function<void(const RecurringBill&)> onEdit;
  std::function<void(const RecurringBill&)> onMarkPaid;
  std::function<void(const RecurringBill&)> onViewHistory;
  std::function<void(const RecurringBill&)> onArchive;
  // Opens the bill's portal link (shown only for bills that have one).
  std::function<void(const RecurringBill&)> onOpenPortal;
};

struct BillChecklistData {
  std::vector<RecurringBill> bills;
  bills::PaymentsByBill payments;
  bills::ShownMonth month;
  bool isCurrentOrFuture = true;
};

// One bill of the checklist: its state for the month, amount, due day or
// paid date, and its payment method.
class BillRow : public QWidget {
  Q_OBJECT
 public:
  BillRow(RecurringBill bill, std::optional<RecurringBillPayment> payment, bool isCurrentOrFuture,
          const QDate& today, const BillChecklistActions& actions, QWidget* parent = nullptr);

  const RecurringBill& bill() const { return bill_; }
  const bills::BillRowFlags& flags() const { return flags_; }
  bool hasLink() const;
  // A tap: marks paid when allowed, else shows the history when settled.
  void tap();
  // The long press: the sheet with the portal link and "Archive".
  void showContextSheet();
  // The "more" menu's entries, in order.
  QStringList menuEntries() const;
  void triggerMenuEntry(const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  RecurringBill bill_;
  std::optional<RecurringBillPayment> payment_;
  bills::BillRowFlags flags_;
  BillChecklistActions actions_;
  QToolButton* more_ = nullptr;
  QTimer longPress_;
  bool longPressed_ = false;
};

// "Paid: $120.00 of $450.00" and, while bills remain, the unclamped rest.
class SummaryFooter : public QWidget {
  Q_OBJECT
 public:
  explicit SummaryFooter(const bills::ChecklistTotals& totals, QWidget* parent = nullptr);
};

// The "Payments" tab: the month bar over the bills, with a footer below
// 720 pixels of its own width, or beside the totals panel from 720 on.
class BillChecklist : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 720;

  explicit BillChecklist(BillChecklistActions actions, QWidget* parent = nullptr);
  void setData(BillChecklistData data, const QDate& today);
  bool isWide() const { return wide_; }
  const BillChecklistData& data() const { return data_; }
  MonthBar* monthBar() const { return monthBar_; }
  QList<BillRow*> rows() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  QWidget* buildList(const bills::ChecklistTotals& totals);
  QWidget* buildDetailPanel(const bills::ChecklistTotals& totals);
  QWidget* buildEmptyState();

  BillChecklistActions actions_;
  BillChecklistData data_;
  QDate today_;
  bool wide_ = false;
  QVBoxLayout* column_;
  MonthBar* monthBar_ = nullptr;
  QWidget* body_ = nullptr;
};

// A full-width outlined tap area with an add icon ("Add payment here").
QWidget* makeAddTile(const QString& label, std::function<void()> onTap, const QString& objectName);

}  // namespace cw
