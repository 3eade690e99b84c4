#pragma once

#include <QWidget>

namespace cw {

// Takes a rebuilt part out of view at once and deletes it on a later turn:
// a slot of the part may be what replaces it, and a search for children no
// longer finds the old one.
inline void dropWidgetLater(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

}  // namespace cw
