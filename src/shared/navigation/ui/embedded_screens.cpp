/*
 * Builds registered screens by name, for embedding in a page or for opening as a page or dialog,
 * with the given values passed on to the registry.
 */
#include "shared/navigation/ui/embedded_screens.h"

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

QWidget* embeddedScreen(const QString& screen, const QVariantMap& values) {
  if (ScreenRegistry::hasScreen(screen)) return ScreenRegistry::buildScreen(screen, values);
  // The placeholder wants a route, so the names are searched for the first one that leads to this
  // screen; without a match the route stays empty.
  QString route;
  for (const QString& name : ScreenRegistry::routeNames())
    if (ScreenRegistry::screenFor(name) == screen) {
      route = name;
      break;
    }
  return makePlaceholderPage(route, screen, false);
}

void openScreenAsPage(QWidget* context, const QString& screen, const QVariantMap& values,
                      std::function<void()> onClosed) {
  openFormAsPage(
      context, [screen, values](bool) { return ScreenRegistry::buildScreen(screen, values); },
      [cb = std::move(onClosed)](const QVariant&) {
        if (cb) cb();
      });
}

void openScreenAdaptive(QWidget* context, const QString& screen, const QVariantMap& values) {
  openFormAdaptive(context, [screen, values](bool asDialog) {
    // The captured map is const, so the flag goes into a copy.
    QVariantMap v = values;
    v.insert(QStringLiteral("asDialog"), asDialog);
    return ScreenRegistry::buildScreen(screen, v);
  });
}

}  // namespace cw
