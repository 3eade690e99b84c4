#include "features/transfers/ui/transfers_screens.h"

#include "app/app_router.h"
#include "features/transfers/ui/transfers_screen.h"

namespace cw {

void registerTransferScreens(TransferScreenServices services) {
  setTransferScreenServices(std::move(services));
  AppRouter::registerScreen(QStringLiteral("LogTransferScreen"), [](const RouteArgs& args) -> QWidget* {
    return new LogTransferScreen(LogTransferArgs::fromValues(args.values));
  });
  AppRouter::registerScreen(QStringLiteral("TransfersScreen"),
                            [](const RouteArgs&) -> QWidget* { return new TransfersScreen; });
}

}  // namespace cw
