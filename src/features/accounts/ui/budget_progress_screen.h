#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"

class QLineEdit;
class QVBoxLayout;

namespace cw {

// What the quick budget dialog gives: an optional name and a positive limit.
struct QuickBudgetResult {
  std::optional<QString> label;
  double amount = 0;
};

// "Budget for <category>": an optional name and a monthly limit.
class QuickBudgetDialog : public QWidget {
  Q_OBJECT
 public:
  QuickBudgetDialog(const QString& categoryName, const QString& categoryId, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return name_; }
  QLineEdit* limitField() const { return limit_; }
  // Closes with the result when the limit is a positive number; else stays.
  void save();

 private:
  QLineEdit* name_;
  QLineEdit* limit_;
};

// Shows the dialog; onResult runs once with the result, none when cancelled.
void showQuickBudgetDialog(QWidget* context, const QString& categoryName, const QString& categoryId,
                           std::function<void(std::optional<QuickBudgetResult>)> onResult);

// "Budget Progress": each budgeted category's spending in its current
// period against its limit, and the spending without a budget.
class BudgetProgressScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BudgetProgressScreen(QWidget* parent = nullptr);
  ~BudgetProgressScreen() override;
  const std::optional<std::vector<BudgetProgressItem>>& items() const { return items_; }
  // "Set Budget" of an unbudgeted row.
  void quickBudget(const QString& categoryId);

 private:
  void rebuild();
  QWidget* buildList();

  Subscription sub_;
  std::optional<std::vector<BudgetProgressItem>> items_;
  QVBoxLayout* holder_;
  QWidget* body_ = nullptr;
};

}  // namespace cw
