/*
 * Holds the one WidgetServices record, built on the first call.
 */
#include "shared/widgets/widget_services.h"

namespace cw {

WidgetServices& widgetServices() {
  static WidgetServices services;
  return services;
}

}  // namespace cw
