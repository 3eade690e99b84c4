/*
 * Stores the services first, so they are in place before either screen can be built by name; the
 * log form takes its presets from the route's values, while the list ignores its arguments.
 */
#include "features/transfers/ui/transfers_screens.h"

#include "shared/navigation/ui/app_navigator.h"
#include "features/transfers/ui/transfers_screen.h"

namespace cw {

void registerTransferScreens(TransferScreenServices services) {
  setTransferScreenServices(std::move(services));
  ScreenRegistry::registerScreen(QStringLiteral("LogTransferScreen"), [](const RouteArgs& args) -> QWidget* {
    return new LogTransferScreen(LogTransferArgs::fromValues(args.values));
  });
  ScreenRegistry::registerScreen(QStringLiteral("TransfersScreen"),
                            [](const RouteArgs&) -> QWidget* { return new TransfersScreen; });
}

}  // namespace cw
