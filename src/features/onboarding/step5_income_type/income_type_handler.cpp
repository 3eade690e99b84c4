/*
 * Stores the outcome of the income step in three places: the type through the onboarding provider,
 * the pay schedule as one JSON text in the app config, and the latest payment as a paycheck
 * template. The entries must arrive already filtered and sorted, since nothing is checked or
 * reordered here.
 */
#include "features/onboarding/step5_income_type/income_type_handler.h"

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/step5_income_type/income_type_actions.h"
#include "shared/finance/paycheck_template.h"

namespace cw {

void saveIncomeSetup(AppDatabase& db, OnboardingProvider& provider, const IncomeSetup& setup) {
  provider.saveIncomeType(setup.incomeType);
  if (setup.schedule)
    db.dao<AppConfigDao>().setValue(kIncomePayScheduleKey, payScheduleJson(*setup.schedule, setup.weekday,
                                                                           setup.semiMonthlyPair, setup.monthDay));
  // back() is the latest payment because the entries come sorted by date: with 900 on 1 June and
  // 950 on 15 June, the template gets 950.
  if (!setup.entries.empty()) saveIncomeTemplate(db, setup.incomeType, setup.source, setup.entries.back().first);
}

void saveIncomeTemplate(AppDatabase& db, const QString& incomeType, const std::optional<QString>& source, double amount) {
  AppConfigDao& config = db.dao<AppConfigDao>();
  PaycheckTemplate added;
  added.name = incomeTemplateName(incomeType, source);
  added.net = amount;
  added.gross = amount;
  added.incomeType = incomeType;
  added.source = source;
  storePaycheckTemplates(config, withTemplateAdded(loadPaycheckTemplates(config), std::move(added)));
}

}  // namespace cw
