#pragma once

#include <QWidget>

namespace cw {

// Out of the widget tree at once (lookups by name no longer find it),
// deleted later (a slot of it may be running).
inline void discardWidget(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

}  // namespace cw
