/*
 * Stores the services shared by the onboarding screens and gives the screen registry a factory
 * under the name of each screen. No screen is built here: a factory makes a new widget when the
 * registry calls it. The folder hand-off screen, for one, reads the stored services while it is in
 * use, so they have to be in place before it is used. The restore screen isn't among these names;
 * it has a registering function of its own that takes separate services.
 */
#include "features/onboarding/ui/onboarding_screens.h"

#include "shared/navigation/ui/app_navigator.h"
#include "features/onboarding/ui/mobile_handoff/mobile_handoff_screen.h"
#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"
#include "features/onboarding/ui/step1_welcome/welcome_quiz.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_screen.h"
#include "features/onboarding/ui/step5_income_type/step5_income_type_screen.h"
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"
#include "features/onboarding/ui/step7_credit_cards/step7_credit_cards_screen.h"
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"
#include "features/onboarding/ui/step9_ai_setup/step9_ai_setup_screen.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"
#include "features/onboarding/ui/step_categories_onboarding/step_categories_onboarding_screen.h"
#include "platform/gui/clipboard.h"

namespace cw {

// Takes the services by value and moves them into the shared slot. Calling it again would replace
// them for screens already open too, wherever those look them up afresh.
void registerOnboardingScreens(OnboardingScreenServices services) {
  onboardingServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("Step1WelcomeScreen"), [](const RouteArgs&) { return new Step1WelcomeScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step2RecoveryKeyScreen"), [](const RouteArgs&) -> QWidget* {
    // Static, so this fallback is created on the first opening and lives until the program ends.
    // The screen is handed an object rather than a pointer, and a local one would be gone as soon
    // as the factory returned.
    static SystemClipboard systemClipboard;
    // Looked up when the screen opens, not at registration, so the clipboard in the services at
    // that moment is used. A null one selects the system clipboard.
    Clipboard* clipboard = onboardingServices().clipboard;
    return new Step2RecoveryKeyScreen(clipboard ? *clipboard : systemClipboard);
  });
  ScreenRegistry::registerScreen(QStringLiteral("Step4FinancialSituationScreen"),
                            [](const RouteArgs&) { return new Step4FinancialSituationScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step6BankAccountScreen"),
                            [](const RouteArgs&) { return new Step6BankAccountScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step7CreditCardsScreen"),
                            [](const RouteArgs&) { return new Step7CreditCardsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step8SubscriptionsScreen"),
                            [](const RouteArgs&) { return new Step8SubscriptionsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step9SavingGoalsScreen"),
                            [](const RouteArgs&) { return new Step9SavingGoalsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("StepLoansOnboardingScreen"),
                            [](const RouteArgs&) { return new StepLoansOnboardingScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step8InvestmentAccountsScreen"),
                            [](const RouteArgs&) { return new Step8InvestmentAccountsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step5IncomeTypeScreen"),
                            [](const RouteArgs&) { return new Step5IncomeTypeScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("StepCategoriesOnboardingScreen"),
                            [](const RouteArgs&) { return new StepCategoriesOnboardingScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("Step10SyncFolderScreen"),
                            [](const RouteArgs&) { return new Step10SyncFolderScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("MobileHandoffScreen"), [](const RouteArgs&) { return new MobileHandoffScreen; });
  // This step registers itself through its own function, so its name and factory aren't found in
  // this list.
  registerStep9AiSetupScreen();
}

}  // namespace cw
