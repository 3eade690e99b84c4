/*
 * Turns a burst of provider notifications into one deferred rebuild, using a shared flag that
 * stays set until the queued run starts.
 */
#include "features/bills/ui/overview/provider_listener.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "features/bills/bills_overview_provider.h"

namespace cw {

ListenerList::Id listenOncePerTurn(BillsOverviewProvider& provider, QObject* owner, std::function<void()> rebuild) {
  auto pending = std::make_shared<bool>(false);
  QPointer<QObject> self(owner);
  return provider.addListener([self, pending, rebuild = std::move(rebuild)] {
    if (!self || *pending) return;
    *pending = true;
    // The flag is cleared before rebuilding, so a change arriving meanwhile queues another run.
    QTimer::singleShot(0, self, [self, pending, rebuild] {
      *pending = false;
      if (self) rebuild();
    });
  });
}

}  // namespace cw
