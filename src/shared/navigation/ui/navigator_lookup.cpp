/*
 * Opens named routes from any widget by walking up its parents to the navigator that holds it,
 * with the root navigator as fallback. From inside a dialog the route's page is instead generated
 * here and laid over that dialog, as a further form or as an overlay filling the window.
 */
#include "shared/navigation/ui/navigator_lookup.h"

#include <QWidget>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"

namespace cw {

AppNavigator* nearestNavigator(const QWidget* context) {
  // The walk starts at `context` itself, so a navigator passed in finds itself; a null `context`
  // goes straight to the root.
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<AppNavigator*>(const_cast<QWidget*>(w))) return nav;
  return AppNavigator::root();
}

void pushNamedFrom(const QWidget* context, const QString& name, const QVariant& arguments) {
  if (AppNavigator* nav = nearestNavigator(context)) nav->pushNamed(name, arguments);
}

void openNamedInFront(QWidget* context, const QString& name, const QVariant& arguments, FrontFrame frame) {
  const FormRoute* holder = FormRoute::of(context);
  if (!holder || !holder->asDialog()) return pushNamedFrom(context, name, arguments);
  PageRoute route = ScreenRegistry::onGenerateRoute({name, arguments});
  // The generated settings may carry no name; the requested one is filled in so both frames below
  // have a name to pass on.
  if (route.settings.name.isEmpty()) route.settings.name = name;
  QWidget* page = route.page;
  if (frame == FrontFrame::dialog) {
    openFormAdaptive(context, [page](bool) { return page; }, {}, route.settings);
    return;
  }
  // Over the window itself, whatever hosts pages below: never under the
  // dialog; the page hides all it covers.
  page->setAutoFillBackground(true);
  OverlayOptions options;
  options.placement = OverlayPlacement::Fill;
  options.barrierDismissible = false;
  options.escapeDismisses = false;
  reportNamedOverlay(ModalOverlay::open(context, page, options), route.settings.name);
}

}  // namespace cw
