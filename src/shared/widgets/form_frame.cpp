/*
 * Picks dialog or narrow frame from the window's width at opening, then leaves the building to
 * openRoute.
 */
#include "shared/widgets/form_frame.h"

namespace cw {

FormRoute* openDismissibleFrame(QWidget* context, const FormBuilder& builder, int breakpoint, int dialogWidth,
                                bool narrowAsPage, RouteResultCallback onClosed) {
  const bool dialog = windowWidthOf(context) >= breakpoint;
  // asksBeforeDiscard stays at its default, true.
  FormRoute* route = openRoute(
      context, builder, dialog,
      {.dismissible = true, .narrowAsSheet = !narrowAsPage, .dialogWidth = dialogWidth}, {});
  // With `context` as receiver, the callback is dropped once `context` is destroyed.
  if (onClosed) QObject::connect(route, &FormRoute::finished, context, std::move(onClosed));
  return route;
}

}  // namespace cw
