/*
 * Climbs from a widget to the page directly inside the nearest QStackedWidget and tells whether
 * that page's index is above zero.
 */
#include "shared/widgets/screen_pop.h"

#include <QStackedWidget>

namespace cw {

bool canPopScreen(QWidget* inside) {
  if (!inside) return false;
  QWidget* page = inside;
  while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget())) page = page->parentWidget();
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  return stack && stack->indexOf(page) > 0;
}

}  // namespace cw
