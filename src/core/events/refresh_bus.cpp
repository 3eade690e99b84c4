/*
 * Signals a refresh to connected receivers until close() is called.
 */
#include "core/events/refresh_bus.h"

namespace cw {

RefreshBus& RefreshBus::instance() {
  // Never deleted, so no destructor runs at exit.
  static RefreshBus* bus = new RefreshBus();
  return *bus;
}

void RefreshBus::fire() {
  if (closed_) return;
  Q_EMIT refreshed(RefreshEvent::all);
}

QString refreshEventText(RefreshEvent) { return QStringLiteral("RefreshEvent.all"); }

}  // namespace cw
