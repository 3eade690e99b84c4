#pragma once

#include "features/transfers/ui/log_transfer_screen.h"

namespace cw {

// "LogTransferScreen" (the "/transfers/log" page and openers passing the
// form's presets as values) and "TransfersScreen" ("/transfers").
void registerTransferScreens(TransferScreenServices services);

}  // namespace cw
