#pragma once

#include <QString>

#include "features/onboarding/onboarding_steps.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The financial situation stored for a comfort level.
QString financialSituationFor(const QString& comfortLevel);
// The optional steps proposed for a comfort level.
OptionalSteps proposedOptionalSteps(const QString& comfortLevel);

// Stores the step's choices in one transaction and marks the steps the user
// left out complete, so the flow passes over them. Errors propagate.
void step4Save(OnboardingProvider& provider, AppDatabase& db, const QString& comfortLevel, const OptionalSteps& steps,
               bool customLocation);

}  // namespace cw
