/*
 * Turns the phases of the PIN setup and security upgrade screens into text, one switch per enum.
 */
#include "features/security/ui/security_phase_texts.h"

namespace cw {

namespace {

// Takes a Latin-1 literal, so "enter" becomes "_Phase.enter".
QString phase(const char* value) { return QStringLiteral("_Phase.") + QLatin1String(value); }

}  // namespace

QString enumText(Step3PinSetupScreen::Phase value) {
  using P = Step3PinSetupScreen::Phase;
  switch (value) {
    case P::enter: return phase("enter");
    case P::confirm: return phase("confirm");
    case P::biometric: return phase("biometric");
  }
  // Reached just for a value outside the enum; without a default case, compilers can warn about a
  // phase left out above.
  return {};
}

QString enumText(SecurityUpgradeScreen::Phase value) {
  using P = SecurityUpgradeScreen::Phase;
  switch (value) {
    case P::upgrading: return phase("upgrading");
    case P::showKey: return phase("showKey");
    case P::verifyKey: return phase("verifyKey");
    case P::optionalPin: return phase("optionalPin");
    case P::confirmPin: return phase("confirmPin");
  }
  return {};
}

}  // namespace cw
