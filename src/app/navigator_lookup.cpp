/*
 * Opens named screens from any widget: pushed on the navigator around it, or as a further dialog
 * when the widget sits in a form shown as one.
 */
#include "app/navigator_lookup.h"

#include <QWidget>

#include "app/app_router.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

AppNavigator* nearestNavigator(const QWidget* context) {
  // The walk starts at the context itself; a null context goes straight to the root navigator.
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<AppNavigator*>(const_cast<QWidget*>(w))) return nav;
  return AppNavigator::root();
}

void pushNamedFrom(const QWidget* context, const QString& name, const QVariant& arguments) {
  if (AppNavigator* nav = nearestNavigator(context)) nav->pushNamed(name, arguments);
}

void openNamedInFront(QWidget* context, const QString& name, const QVariant& arguments) {
  const FormRoute* holder = FormRoute::of(context);
  if (!holder || !holder->asDialog()) return pushNamedFrom(context, name, arguments);
  PageRoute route = AppRouter::onGenerateRoute({name, arguments});
  // A name the router set is kept; only an empty one is filled in.
  if (route.settings.name.isEmpty()) route.settings.name = name;
  QWidget* page = route.page;
  openFormAdaptive(context, [page](bool) { return page; }, {}, route.settings);
}

}  // namespace cw
