#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace cw {

// Listeners told about every route pushed or popped on a navigator, and about
// named form routes opened or closed as dialogs and sheets. A route without a
// name reports none. Replacing and removing routes report nothing.
struct RouteObserver {
  std::function<void(const std::optional<QString>&)> pushed;
  std::function<void(const std::optional<QString>&)> popped;
};

// Returns a handle for removeRouteObserver.
int addRouteObserver(RouteObserver observer);
void removeRouteObserver(int handle);

void notifyRoutePushed(const QString& name);
void notifyRoutePopped(const QString& name);

}  // namespace cw
