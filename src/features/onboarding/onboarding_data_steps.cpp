/*
 * Drives the data-entry part of onboarding from one static table, where a row holds a step's
 * route, storage key, texts, following route and the provider method that completes it. Screens
 * look up their row by enum value and then ask where to go next. That answer is normally the row's
 * own next route, but a row whose arguments name a skip route and a further step key can be
 * diverted past that step, depending on what the database holds. Asking can therefore write to the
 * database as well as read it.
 */
#include "features/onboarding/onboarding_data_steps.h"

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

const std::vector<DataEntryStepInfo>& dataEntrySteps() {
  using S = DataEntryStep;
  using P = OnboardingProvider;
  static const QString kSkip = QStringLiteral("Skip for now");
  static const QString kUpdating = QStringLiteral("Error updating");
  // Values are matched to fields by position, and many neighbours are strings, so two swapped
  // entries still compile. Empty braces leave a text or the arguments unset. The income type row
  // has a null completion method, so callers must test the pointer before invoking it. Income type
  // and bank accounts both lead to credit cards; from there the rows chain one to the next, down
  // to categories.
  static const std::vector<DataEntryStepInfo> steps{
      {S::incomeType, QStringLiteral("/onboarding/income-type"), QStringLiteral("income_type"),
       QStringLiteral("Income Type"), QStringLiteral("/onboarding/credit-cards"), {}, {}, false, {}, {}, {},
       QStringLiteral("Error saving income setup"), nullptr},
      {S::bankAccounts, QStringLiteral("/onboarding/bank-account"), QStringLiteral("first_bank_account"),
       QStringLiteral("Bank Accounts"), QStringLiteral("/onboarding/credit-cards"), {}, {}, false,
       QStringLiteral("Error saving account"), {}, {}, QStringLiteral("Error saving bank accounts"),
       &P::completeBankAccountStep},
      {S::creditCards, QStringLiteral("/onboarding/credit-cards"), QStringLiteral("credit_cards_setup"),
       QStringLiteral("Credit Cards"), QStringLiteral("/onboarding/subscriptions"), {},
       QStringLiteral("Not now - I'll add cards in Settings"), false, QStringLiteral("Error saving card"),
       QStringLiteral("Error updating card"), QStringLiteral("Error updating presaved card"),
       QStringLiteral("Error saving cards"), &P::completeCreditCardsStep},
      {S::subscriptions, QStringLiteral("/onboarding/subscriptions"), QStringLiteral("subscriptions_setup"),
       QStringLiteral("Subscriptions"), QStringLiteral("/onboarding/savings-goals"), {}, kSkip, false,
       QStringLiteral("Error saving subscription"), kUpdating, QStringLiteral("Error saving subscriptions in onboarding"),
       QStringLiteral("Error saving subscriptions in onboarding"), &P::completeSubscriptionsStep},
      {S::savingsGoals, QStringLiteral("/onboarding/savings-goals"), QStringLiteral("savings_goals_setup"),
       QStringLiteral("Savings Goals"), QStringLiteral("/onboarding/loans"), {}, kSkip, true,
       QStringLiteral("Error saving goal"), kUpdating, {}, QStringLiteral("Error saving goals in onboarding"),
       &P::completeSavingsGoalsStep},
      {S::loans, QStringLiteral("/onboarding/loans"), QStringLiteral("loans_setup"), QStringLiteral("Loans & Debts"),
       QStringLiteral("/onboarding/investment-accounts"), {}, kSkip, true, QStringLiteral("Error saving loan"),
       kUpdating, {}, QStringLiteral("Error saving loans in onboarding"), &P::completeLoansOnboardingStep},
      {S::investmentAccounts, QStringLiteral("/onboarding/investment-accounts"),
       QStringLiteral("investment_accounts_setup"), QStringLiteral("Investment Accounts"),
       QStringLiteral("/onboarding/categories-setup"), {}, kSkip, true,
       QStringLiteral("Error saving investment account"), kUpdating, QStringLiteral("Error saving investment accounts"),
       QStringLiteral("Error saving investment accounts"), &P::completeInvestmentAccountsStep},
      {S::categories, QStringLiteral("/onboarding/categories-setup"), QStringLiteral("categories_setup"),
       QStringLiteral("Categories"), QStringLiteral("/ai/finance-builder/consent-level"),
       QVariantMap{{QStringLiteral("fromOnboarding"), true},
                   {QStringLiteral("skipRoute"), QStringLiteral("/onboarding/sync-folder")},
                   {QStringLiteral("nextRoute"), QStringLiteral("/onboarding/ai-setup")},
                   {QStringLiteral("onboardingStepKey"), QStringLiteral("ai_setup")}},
       kSkip, false, {}, {}, {}, QStringLiteral("Error saving categories"), &P::completeCategoriesSetupStep}};
  // The table is built on the first call and lives until the program ends, so references to its
  // rows stay valid.
  return steps;
}

const DataEntryStepInfo& dataEntryStep(DataEntryStep step) {
  for (const DataEntryStepInfo& info : dataEntrySteps())
    if (info.step == step) return info;
  // A step without a row falls back to the first one, income type, so the caller gets a usable
  // reference in any case.
  return dataEntrySteps().front();
}

DataEntryNext dataEntryNext(AppDatabase* db, const DataEntryStepInfo& info) {
  // Missing keys read as empty strings, so rows without arguments skip the check below and go
  // straight to their next route. In this table only categories carries both keys.
  const QString skipRoute = info.nextArguments.value(QStringLiteral("skipRoute")).toString();
  const QString aiStep = info.nextArguments.value(QStringLiteral("onboardingStepKey")).toString();
  if (db && !skipRoute.isEmpty() && !aiStep.isEmpty()) {
    const bool declined =
        db->dao<AppConfigDao>().getValue(QStringLiteral("welcome_quiz_setup_choice")) == QStringLiteral("manual");
    // For categories, a stored choice of "manual" or a completed "ai_setup" leads to
    // /onboarding/sync-folder; otherwise the consent-level route follows, with the full map.
    if (declined || isOnboardingStepComplete(*db, aiStep)) {
      // A declined step is recorded as complete too, so later completion checks don't count it as
      // still open.
      if (declined) db->dao<OnboardingDao>().markComplete(aiStep);
      return {skipRoute, {}};
    }
  }
  // An empty map becomes an invalid QVariant, so the receiver can tell "no arguments" from a map.
  return {info.nextRoute, info.nextArguments.isEmpty() ? QVariant() : QVariant(info.nextArguments)};
}

bool isOnboardingStepComplete(AppDatabase& db, const QString& stepKey) {
  const auto row = db.dao<OnboardingDao>().getStep(stepKey);
  // A step that has no row yet counts as not complete, as does a stored value other than 1.
  return row && row->completed == 1;
}

}  // namespace cw
