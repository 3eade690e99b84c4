#include "shared/navigation/ui/navigator_lookup.h"

#include <QWidget>

#include "shared/navigation/ui/app_navigator.h"

namespace cw {

AppNavigator* nearestNavigator(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<AppNavigator*>(const_cast<QWidget*>(w))) return nav;
  return AppNavigator::root();
}

void pushNamedFrom(const QWidget* context, const QString& name, const QVariant& arguments) {
  if (AppNavigator* nav = nearestNavigator(context)) nav->pushNamed(name, arguments);
}

}  // namespace cw
