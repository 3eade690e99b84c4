#include "shared/widgets/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace cw {

namespace {

const char* const kKeyboardFocus = "cwKeyboardFocus";

// The value control a wheel event over `w` would change: the control itself
// or the one it is part of (a spin box's line edit).
QWidget* guardedControlAt(QWidget* w) {
  for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget())
    if (WheelGuard::guards(w)) return w;
  return nullptr;
}

// Hands the wheel to the parents of `control`, nearest first, until one takes it.
void passWheelOn(QWidget* control, QWheelEvent* wheel) {
  QPointF pos = control->mapTo(control->window(), wheel->position());
  for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
    const QPointF local = p->mapFrom(p->window(), pos);
    QWheelEvent copy(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                     wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    copy.setAccepted(false);
    QCoreApplication::sendEvent(p, &copy);
    if (copy.isAccepted() || p->isWindow() || p->testAttribute(Qt::WA_NoMousePropagation)) return;
  }
}

}  // namespace

WheelGuard* WheelGuard::install(QApplication& app) {
  if (auto* existing = app.findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  auto* guard = new WheelGuard(&app);
  app.installEventFilter(guard);
  return guard;
}

bool WheelGuard::guards(const QWidget* w) {
  if (!w) return false;
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
  // Scroll bars are sliders too, and they are what the wheel should move.
  return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  // The type is read first: application filters also see events for objects
  // still being built or torn down, which must not be touched.
  const QEvent::Type type = event->type();
  if (type != QEvent::Polish && type != QEvent::Wheel && type != QEvent::FocusIn) return false;
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (type == QEvent::Polish) {
    // The wheel no longer hands out focus.
    if (guards(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    return false;
  }
  QWidget* control = guardedControlAt(w);
  if (type == QEvent::FocusIn) {
    // Focus from a click (the value just set) or given when a form opens is
    // not the keyboard's: a page scroll passing over keeps scrolling.
    if (control) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      control->setProperty(kKeyboardFocus, reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                               reason == Qt::ShortcutFocusReason);
    }
    return false;
  }
  if (!control || (control->hasFocus() && control->property(kKeyboardFocus).toBool())) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  passWheelOn(control, wheel);
  // Taken here so that the control itself never sees it.
  wheel->accept();
  return true;
}

}  // namespace cw
