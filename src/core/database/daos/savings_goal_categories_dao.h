#pragma once

#include <QString>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/savings_goal_categories_table.h"

namespace cw {

class AppDatabase;

// The categories a savings goal is filed under: eight mandatory ones and
// the user's own. Goals name a category by its slug.
class SavingsGoalCategoriesDao {
 public:
  explicit SavingsGoalCategoriesDao(AppDatabase& db) : db_(db) {}

  // Visible categories, mandatory first, then by name.
  std::vector<SavingsGoalCategory> all();
  [[nodiscard]] Subscription watchAll(dao::OnData<std::vector<SavingsGoalCategory>> onData,
                                      std::function<void(const std::exception&)> onError = {});
  // A user category; its slug is its id.
  QString insertCategory(const QString& colorHex, const QString& name);
  // A mandatory category keeps its name.
  void updateName(const QString& id, const QString& name);
  void updateColor(const QString& id, const QString& colorHex);
  // False for an unknown id, a mandatory category or one a visible goal uses.
  [[nodiscard]] bool softDelete(const QString& id);
  void seedMandatoryCategories();

 private:
  AppDatabase& db_;
};

}  // namespace cw
