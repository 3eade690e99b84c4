#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/database/daos/analytics_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/analytics/category_spending_source.h"

namespace cw {

// Hides a category from the category pickers, shows it again or looks it up,
// for a view-model that reloads itself after each change. Hiding is the
// user-level picker flag: the category keeps all its history.
class CategoryEditing {
 public:
  virtual ~CategoryEditing() = default;

  // Reloads the host's data; hosts catch their own load failures.
  virtual void load() = 0;

  // Nothing for the uncategorised row; otherwise writes the flag, then
  // reloads the host. A failing write throws and skips the reload.
  void setCategoryHidden(const CategorySpend& row, bool hidden);
  // One read of the category list (hidden-from-picker ones included).
  std::optional<Category> loadCategory(const QString& categoryId);
  // Expires with the host: callbacks that may outlive it (an Undo) check it.
  std::weak_ptr<void> editingAlive() const { return alive_; }
  // Where the host writes; usable after the host is gone.
  virtual std::shared_ptr<CategorySpendingSource> editingSourcePtr() = 0;

 protected:
  CategorySpendingSource& editingSource() { return *editingSourcePtr(); }

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace cw
