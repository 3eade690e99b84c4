/*
 * Either event drops the layout's cached sizes and renews the widget's own hint, but only a layout
 * request repositions the parts at once.
 */
#include "features/analytics/ui/components/own_layout.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace cw {

void followOwnLayout(QWidget* w, QLayout& layout, const QEvent* e) {
  if (e->type() != QEvent::ChildPolished && e->type() != QEvent::LayoutRequest) return;
  layout.invalidate();
  w->updateGeometry();
  if (e->type() == QEvent::LayoutRequest) layout.setGeometry(w->rect());
}

}  // namespace cw
