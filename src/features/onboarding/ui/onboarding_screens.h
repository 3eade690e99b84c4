#pragma once

#include "features/onboarding/ui/shared/onboarding_nav.h"

namespace cw {

// Makes the onboarding routes open their screens. The steps still to come
// (data entry, AI setup) get stand-in pages that mark their step done and
// lead on to the next unfinished one.
void registerOnboardingScreens(OnboardingScreenServices services);

}  // namespace cw
