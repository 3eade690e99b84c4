#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/cc_charges_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscriptions_table.h"

class QVBoxLayout;

namespace cw {

class ReminderCard;
class SubscriptionsDao;

// One subscription: price and monthly equivalent, status, category, notes,
// the reminder switch and the linked charges and expenses; edit, pause or
// resume, and remove from its menu.
class SubscriptionDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SubscriptionDetailScreen(QString id, QWidget* parent = nullptr);
  ~SubscriptionDetailScreen() override;

  const std::optional<SubscriptionRow>& row() const { return row_; }
  // Menu entries, by their values "edit", "toggle_active" and "delete".
  void runMenu(const QString& value);
  void setReminder(bool on);

 private:
  void showRow(std::optional<SubscriptionRow> row);
  void rebuild();
  void rebuildLinked();
  QWidget* buildBody();

  QString id_;
  std::unique_ptr<SubscriptionsDao> dao_;
  Subscription rowSub_;
  Subscription chargesSub_;
  Subscription expensesSub_;
  std::optional<SubscriptionRow> row_;
  std::optional<QString> watchedLinksFor_;
  std::vector<CcCharge> charges_;
  std::vector<Expense> expenses_;
  std::optional<std::vector<Category>> categories_;
  QVBoxLayout* root_;
  QWidget* page_ = nullptr;
  QVBoxLayout* linkedHolder_ = nullptr;
};

}  // namespace cw
