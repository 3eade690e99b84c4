#pragma once

#include <QString>

#include "features/security/ui/pin_setup_screen.h"
#include "features/security/ui/security_upgrade_screen.h"

namespace cw {

// The text forms of the PIN setup and security upgrade phases, as logs and
// checks print them: "_Phase.verifyKey".
QString enumText(Step3PinSetupScreen::Phase value);
QString enumText(SecurityUpgradeScreen::Phase value);

}  // namespace cw
