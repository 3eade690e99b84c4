/*
 * Gives callers typed access to spending categories over a borrowed database, with a plain struct
 * that carries a whole budget into one update. Reads return rows or ids directly, while the watch
 * hands its results to a callback for as long as its subscription is held.
 */
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/categories_table.h"

namespace cw {

class AppDatabase;

// Written as a whole by setCategoryBudget: a field left empty clears its column, so a change to
// one value has to carry the others along.
struct CategoryBudget {
  std::optional<double> amount;  // none clears the budget
  std::optional<QString> label;
  QString period = QStringLiteral("monthly");
  QString resetType = QStringLiteral("day_of_month");
  std::optional<qint64> resetDay;
  std::optional<qint64> resetNth;
  std::optional<qint64> resetWeekday;
};

// Spending categories and their budgets. Archived (hidden) categories drop
// out of the list and the name checks; user-hidden ones stay listed.
class CategoriesDao {
 public:
  explicit CategoriesDao(AppDatabase& db) : db_(db) {}

  std::vector<Category> categories();
  // The result is nodiscard because the caller has to hold it to stay subscribed.
  [[nodiscard]] Subscription watchCategories(dao::OnData<std::vector<Category>> onData,
                                             std::function<void(const std::exception&)> onError = {});
  QString insertCategory(const QString& name, const std::optional<QString>& color = std::nullopt,
                         const std::optional<QString>& budgetGroup = std::nullopt);
  bool isCategoryNameUnique(const QString& name, const std::optional<QString>& excludeId = std::nullopt);
  void updateCategory(const QString& id, const std::optional<QString>& budgetGroup, const std::optional<QString>& color,
                      const QString& name);
  void setCategoryBudget(const QString& id, const CategoryBudget& budget);
  void updateCategoryBudgetGroup(const QString& id, const std::optional<QString>& budgetGroup);
  void setCategoryUserHidden(const QString& id, bool hidden);
  void archiveCategory(const QString& id);
  QString getOrCreateCategoryByName(const QString& name);

 private:
  // Not owned: the database has to outlive this DAO and its copies, the ones inside watch queries
  // included.
  AppDatabase& db_;
};

}  // namespace cw
