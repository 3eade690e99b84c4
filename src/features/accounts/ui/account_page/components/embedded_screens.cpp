/*
 * Builds screens by name through the router, either as a bare widget or opened as a page or
 * adaptive form. The opening functions pass on a builder, not a finished widget, so the form
 * helper decides when the screen is made.
 */
#include "features/accounts/ui/account_page/components/embedded_screens.h"

#include "app/app_router.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

QWidget* embeddedScreen(const QString& screen, const QVariantMap& values) {
  if (AppRouter::hasScreen(screen)) return AppRouter::buildScreen(screen, values);
  QString route;
  // Searches the route table backwards, from screen to route; the first match wins, and the route
  // stays empty when there is none.
  for (const QString& name : AppRouter::routeNames())
    if (AppRouter::screenFor(name) == screen) {
      route = name;
      break;
    }
  return makePlaceholderPage(route, screen, false);
}

void openScreenAsPage(QWidget* context, const QString& screen, const QVariantMap& values,
                      std::function<void()> onClosed) {
  openFormAsPage(
      context, [screen, values](bool) { return AppRouter::buildScreen(screen, values); },
      [cb = std::move(onClosed)](const QVariant&) {
        if (cb) cb();
      });
}

void openScreenAdaptive(QWidget* context, const QString& screen, const QVariantMap& values) {
  openFormAdaptive(context, [screen, values](bool asDialog) {
    QVariantMap v = values;
    // Works on a copy because the captured map is const here; insert() replaces an asDialog value
    // the caller may have passed.
    v.insert(QStringLiteral("asDialog"), asDialog);
    return AppRouter::buildScreen(screen, v);
  });
}

}  // namespace cw
