#pragma once

#include "features/onboarding/ui/shared/onboarding_nav.h"

namespace cw {

// Makes the onboarding routes open their screens.
void registerOnboardingScreens(OnboardingScreenServices services);

}  // namespace cw
