#pragma once

#include <QString>

#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/ui/restore_from_backup_screen.h"
#include "features/onboarding/ui/step1_welcome/welcome_quiz_controller.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"

namespace cw {

// The text forms of the first-run screens' states, as logs and checks
// print them: the enumeration's name, a dot and the value's name
// ("QuizStep.pinAsk"). The screens' own phases read "_Phase.<value>".
QString enumText(QuizStep value);
QString enumText(SetupChoice value);
QString enumText(PinChoice value);
QString enumText(SetupMode value);
QString enumText(RestoreFromBackupScreen::Phase value);
QString enumText(Step2RecoveryKeyScreen::Phase value);

}  // namespace cw
