/*
 * A focused control is marked through a dynamic property as it is disabled, and that mark decides
 * on enabling whether it gets the focus back.
 */
#include "shared/widgets/enabled_in_place.h"

#include <QApplication>
#include <QWidget>

namespace cw {

namespace {
constexpr char kHeldFocus[] = "cwHeldFocus";
}  // namespace

void setEnabledInPlace(QWidget* control, bool enabled) {
  if (!control) return;
  if (!enabled && control->isEnabled() && control->hasFocus()) {
    control->setProperty(kHeldFocus, true);
    // Cleared before disabling, so Qt finds no focus to pass on.
    control->clearFocus();
  }
  control->setEnabled(enabled);
  if (!enabled || !control->property(kHeldFocus).toBool()) return;
  control->setProperty(kHeldFocus, false);
  const QWidget* focus = QApplication::focusWidget();
  if (control->isVisible() && (!focus || focus->window() != control->window())) control->setFocus(Qt::OtherFocusReason);
}

}  // namespace cw
