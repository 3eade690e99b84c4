#pragma once

#include <QString>

#include "features/onboarding/onboarding_steps.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The financial situation stored for a comfort level.
QString financialSituationFor(const QString& comfortLevel);
// The optional steps proposed for a comfort level; "AI Setup" never when the
// user has declined AI at the welcome quiz.
OptionalSteps proposedOptionalSteps(const QString& comfortLevel, bool aiDeclined = false);
// Whether the welcome quiz answer was "Not for me" (nothing sent to any AI service).
bool aiDeclinedAtWelcome(AppDatabase& db);

// Stores the step's choices in one transaction and marks the steps the user
// left out complete, so the flow passes over them. Errors propagate.
void step4Save(OnboardingProvider& provider, AppDatabase& db, const QString& comfortLevel, const OptionalSteps& steps,
               bool customLocation);
// The storage switch changed once the choices are locked: stored, and the
// sync-folder step follows it (offered when on, passed over when off), in
// one transaction.
void step4SaveStorageSwitch(AppDatabase& db, bool customLocation);

}  // namespace cw
