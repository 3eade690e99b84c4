#pragma once

#include <QListView>
#include <QModelIndex>

#include "features/ai/ui/action_plan_review/components/action_row.h"

namespace cw::test {

// The review list's row showing action `i`, scrolled into view (invalid
// when no row shows it).
inline QModelIndex reviewRowOf(QListView* list, int i) {
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex index = list->model()->index(row, 0);
    if (index.data(review_roles::ItemType).toInt() != int(ReviewItemType::Action) ||
        index.data(review_roles::ActionIndex).toInt() != i)
      continue;
    list->scrollTo(index);
    return index;
  }
  return {};
}

}  // namespace cw::test
