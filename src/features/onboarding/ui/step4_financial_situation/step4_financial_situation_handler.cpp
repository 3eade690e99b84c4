/*
 * Turns a comfort level into a stored financial situation and a proposed set of optional steps,
 * and writes the user's final choices to the database. Left-out steps are stored as complete,
 * which is how the flow passes over them. Both save functions put their writes in one transaction.
 */
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_handler.h"

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

// Any value other than the two tested, even an unknown one, counts as "managing_well".
QString financialSituationFor(const QString& comfortLevel) {
  if (comfortLevel == QStringLiteral("still_learning")) return QStringLiteral("stressful");
  if (comfortLevel == QStringLiteral("getting_the_hang")) return QStringLiteral("learning");
  return QStringLiteral("managing_well");
}

OptionalSteps proposedOptionalSteps(const QString& comfortLevel, bool aiDeclined) {
  OptionalSteps steps{true, true, true, false};
  if (comfortLevel == QStringLiteral("still_learning")) steps = {false, false, false, true};
  if (comfortLevel == QStringLiteral("getting_the_hang")) steps = {true, true, false, true};
  // The refusal is applied last so that it wins: "still_learning" proposes aiSetup as true, and
  // aiDeclined turns it back to false.
  if (aiDeclined) steps.aiSetup = false;
  return steps;
}

// With no stored answer the comparison is false, so AI counts as not declined.
bool aiDeclinedAtWelcome(AppDatabase& db) {
  return db.dao<AppConfigDao>().getValue(QStringLiteral("welcome_quiz_setup_choice")) == QStringLiteral("manual");
}

void step4Save(OnboardingProvider& provider, AppDatabase& db, const QString& comfortLevel, const OptionalSteps& steps,
               bool customLocation) {
  db.transaction([&] {
    provider.saveFinancialSituation(financialSituationFor(comfortLevel));
    auto& config = db.dao<AppConfigDao>();
    config.setValue(QStringLiteral("onboarding_comfort_level"), comfortLevel);
    config.setValue(QStringLiteral("onboarding_optional_steps"), encodeOptionalSteps(steps));
    config.setValue(QStringLiteral("custom_db_location_enabled"), customLocation ? QStringLiteral("1") : QStringLiteral("0"));
    auto& onboarding = db.dao<OnboardingDao>();
    onboarding.markComplete(QStringLiteral("income_type"));
    // Only switched-off steps are touched here; a chosen step keeps the state it had.
    for (const auto& m : optionalStepMembers())
      if (!(steps.*m.on)) onboarding.markComplete(QLatin1String(m.step));
    if (!customLocation) onboarding.markComplete(QStringLiteral("sync_folder_setup"));
  });
}

void step4SaveStorageSwitch(AppDatabase& db, bool customLocation) {
  db.transaction([&] {
    db.dao<AppConfigDao>().setValue(QStringLiteral("custom_db_location_enabled"),
                                    customLocation ? QStringLiteral("1") : QStringLiteral("0"));
    // A folder asked for is chosen on that step; without it the switch would promise a screen that never comes.
    auto& onboarding = db.dao<OnboardingDao>();
    // An earlier save with the switch off has marked the step complete, so turning it on must undo
    // that.
    if (customLocation) onboarding.markIncomplete(QStringLiteral("sync_folder_setup"));
    else onboarding.markComplete(QStringLiteral("sync_folder_setup"));
  });
}

}  // namespace cw
