#include "platform/gui/portal_view.h"

namespace cw {

PortalViewFactory& portalViewFactory() {
  static PortalViewFactory factory;
  return factory;
}

}  // namespace cw
