/*
 * Keeps one list of observers for the whole program, keyed by handle, and passes each pushed or
 * popped route name to the matching callback of every entry, lowest handle first.
 */
#include "shared/utils/route_observers.h"

#include <map>

namespace cw {

namespace {

std::map<int, RouteObserver>& observers() {
  static std::map<int, RouteObserver> list;
  return list;
}

std::optional<QString> routeNameOf(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  return name;
}

// A copy, so an observer may add or remove observers while being told.
template <class Pick>
void tell(const QString& name, Pick pick) {
  // An observer removed during the round is still called in it; one added waits for the next
  // route.
  const std::map<int, RouteObserver> copy = observers();
  for (const auto& [handle, observer] : copy) {
    const auto& fn = pick(observer);
    if (fn) fn(routeNameOf(name));
  }
}

}  // namespace

int addRouteObserver(RouteObserver observer) {
  // Handles count up from 1 and are not reused, so an old handle cannot remove a later observer.
  static int next = 0;
  observers().emplace(++next, std::move(observer));
  return next;
}

void removeRouteObserver(int handle) { observers().erase(handle); }

void notifyRoutePushed(const QString& name) {
  tell(name, [](const RouteObserver& o) -> const auto& { return o.pushed; });
}

void notifyRoutePopped(const QString& name) {
  tell(name, [](const RouteObserver& o) -> const auto& { return o.popped; });
}

}  // namespace cw
