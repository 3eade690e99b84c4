#pragma once

#include <QStringList>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/screen_registry.h"

namespace cw {

// The named-route table: the rows and their argument rules. The screen
// registry and the navigator below reach it once it is installed.
class AppRouter : public ScreenRegistry {
 public:
  // Installs this table in the screen registry (once is enough; repeating is harmless).
  static void install();

  // Never null: an unknown name gives the "Navigation error" page. Throws
  // RouteArgumentError for a required argument that is missing or wrong.
  static PageRoute onGenerateRoute(const RouteRequest& request);
  // Reads the arguments of a listed route without building anything.
  static RouteArgs readArguments(const RouteRequest& request);
  // Every listed route name, in table order.
  static QStringList routeNames();
  // The screen class a route opens.
  static QString screenFor(const QString& routeName);
  // The first route naming `screen`, or empty.
  static QString routeFor(const QString& screen);
  // Whether the route's page is a form, asked about before its input goes.
  static bool isForm(const QString& routeName);
};

}  // namespace cw
