#pragma once

#include <functional>

#include "core/database/daos/analytics_dao.h"
#include "features/analytics/ui/components/category_row.h"

class QWidget;

namespace cw {

class CategoryEditing;

// Carries out a row's menu choice. Edit opens the category form (dialog or
// page) when the category still exists and reloads the host once the form
// closes, saved or not; hide and show write the picker flag, reload the host
// and offer "Undo" in a snack bar that stays until dismissed. The
// uncategorised row gets no action. `done` runs when the action is over
// (for edit: after the form closed and the host reloaded).
void runCategoryAction(QWidget* context, CategoryEditing& host, const CategorySpend& row, CategoryRowAction action,
                       std::function<void()> done = {});

}  // namespace cw
