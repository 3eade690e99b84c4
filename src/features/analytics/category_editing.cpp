/*
 * Writes a category's picker flag through the host's source before reloading the host, so the
 * reload sees the change.
 */
#include "features/analytics/category_editing.h"

namespace cw {

void CategoryEditing::setCategoryHidden(const CategorySpend& row, bool hidden) {
  if (!row.id) return;
  editingSource().setCategoryUserHidden(*row.id, hidden);
  load();
}

std::optional<Category> CategoryEditing::loadCategory(const QString& categoryId) {
  return editingSource().findCategory(categoryId);
}

}  // namespace cw
