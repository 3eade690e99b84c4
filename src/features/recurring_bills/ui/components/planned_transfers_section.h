#pragma once

#include <QDate>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/recurring_bills_table.h"

class QToolButton;
class QVBoxLayout;

namespace cw {

struct PlannedTransferActions {
  std::function<void(const RecurringBill&)> onLog;
  std::function<void(const RecurringBill&)> onDelete;
  std::function<void(const RecurringBill&)> onEdit;
  std::function<void()> onAdd;
};

// One planned transfer of the narrow list: accounts, day and a menu with
// "Log now", "Edit" and "Delete reminder".
class PlannedTransferTile : public QWidget {
  Q_OBJECT
 public:
  PlannedTransferTile(const RecurringBill& transfer, const QString& fromName, const QString& toName, bool isDue,
                      const PlannedTransferActions& actions, QWidget* parent = nullptr);
  QStringList menuEntries() const;
  void triggerMenuEntry(const QString& text);

 private:
  QToolButton* more_ = nullptr;
};

// The "Transfers" tab: the planned transfers with their due marks. It reads
// its own data and writes nothing; every action is the caller's.
class PlannedTransfersSection : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 720;

  explicit PlannedTransfersSection(PlannedTransferActions actions, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  const std::vector<RecurringBill>& transfers() const { return transfers_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  QString accountName(const std::optional<QString>& id) const;
  QWidget* buildNarrow(const QDate& today);
  QWidget* buildWide(const QDate& today);
  QWidget* buildWideCard(const RecurringBill& t, bool isDue);

  PlannedTransferActions actions_;
  std::vector<RecurringBill> transfers_;
  QHash<QString, QString> accountNames_;
  bool wide_ = false;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
  Subscription transfersSub_;
  Subscription accountsSub_;
};

}  // namespace cw
