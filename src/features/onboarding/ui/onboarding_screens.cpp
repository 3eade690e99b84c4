#include "features/onboarding/ui/onboarding_screens.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "core/database/app_database.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/errors.h"
#include "features/onboarding/onboarding_steps.h"
#include "features/onboarding/ui/mobile_handoff/mobile_handoff_screen.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"
#include "features/onboarding/ui/step1_welcome/welcome_quiz.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_screen.h"
#include "features/onboarding/ui/step5_income_type/step5_income_type_screen.h"
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"
#include "features/onboarding/ui/step7_credit_cards/step7_credit_cards_screen.h"
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"
#include "features/onboarding/ui/step_categories_onboarding/step_categories_onboarding_screen.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

struct PendingStep {
  const char* screen;
  const char* stepKey;
  const char* title;
  const char* after;  // the step whose successor comes next
};
constexpr PendingStep kPendingSteps[] = {
    {"Step9AiSetupScreen", "ai_setup", "AI Setup", "ai_setup"}};

// A step not built yet: Continue marks it done and opens the next unfinished step.
QWidget* pendingStepPage(const PendingStep& step, const RouteArgs& args) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pendingStep_") + QLatin1String(step.stepKey));
  page->setProperty(kPlaceholderProperty, args.routeName);
  page->setAutoFillBackground(true);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* text = makeLabel(QStringLiteral("This step is not available yet. Continue to go on with the setup."),
                         TextRole::BodyMedium, true);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* next = new OnboardingContinueButton(QStringLiteral("Continue"));
  next->setObjectName(QStringLiteral("pendingStepContinue"));
  const QString key = QLatin1String(step.stepKey);
  const QString after = QLatin1String(step.after);
  QObject::connect(next, &QPushButton::clicked, page, [page, next, key, after] {
    next->setLoading(true);
    QString route;
    const bool saved = runReportingErrors(page, QStringLiteral("Error saving the step"), [&] {
      AppDatabase* db = sessionDatabaseOrNull();
      if (!db) throw StateError(QStringLiteral("No open session"));
      db->dao<OnboardingDao>().markComplete(key);
      route = nextUnfinishedStepRoute(*db, after);
    });
    next->setLoading(false);
    // With nothing left the sync-folder step saves the bundle and opens the dashboard.
    if (saved) onboardingPush(route == QStringLiteral("/dashboard") ? QStringLiteral("/onboarding/sync-folder") : route);
  });
  column->addWidget(next);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new OnboardingShell(key, QLatin1String(step.title), body));
  return page;
}

}  // namespace

void registerOnboardingScreens(OnboardingScreenServices services) {
  onboardingServices() = std::move(services);
  AppRouter::registerScreen(QStringLiteral("Step1WelcomeScreen"), [](const RouteArgs&) { return new Step1WelcomeScreen; });
  AppRouter::registerScreen(QStringLiteral("Step2RecoveryKeyScreen"), [](const RouteArgs&) -> QWidget* {
    static SystemClipboard systemClipboard;
    Clipboard* clipboard = onboardingServices().clipboard;
    return new Step2RecoveryKeyScreen(clipboard ? *clipboard : systemClipboard);
  });
  AppRouter::registerScreen(QStringLiteral("Step4FinancialSituationScreen"),
                            [](const RouteArgs&) { return new Step4FinancialSituationScreen; });
  AppRouter::registerScreen(QStringLiteral("Step6BankAccountScreen"),
                            [](const RouteArgs&) { return new Step6BankAccountScreen; });
  AppRouter::registerScreen(QStringLiteral("Step7CreditCardsScreen"),
                            [](const RouteArgs&) { return new Step7CreditCardsScreen; });
  AppRouter::registerScreen(QStringLiteral("Step8SubscriptionsScreen"),
                            [](const RouteArgs&) { return new Step8SubscriptionsScreen; });
  AppRouter::registerScreen(QStringLiteral("Step9SavingGoalsScreen"),
                            [](const RouteArgs&) { return new Step9SavingGoalsScreen; });
  AppRouter::registerScreen(QStringLiteral("StepLoansOnboardingScreen"),
                            [](const RouteArgs&) { return new StepLoansOnboardingScreen; });
  AppRouter::registerScreen(QStringLiteral("Step8InvestmentAccountsScreen"),
                            [](const RouteArgs&) { return new Step8InvestmentAccountsScreen; });
  AppRouter::registerScreen(QStringLiteral("Step5IncomeTypeScreen"),
                            [](const RouteArgs&) { return new Step5IncomeTypeScreen; });
  AppRouter::registerScreen(QStringLiteral("StepCategoriesOnboardingScreen"),
                            [](const RouteArgs&) { return new StepCategoriesOnboardingScreen; });
  AppRouter::registerScreen(QStringLiteral("Step10SyncFolderScreen"),
                            [](const RouteArgs&) { return new Step10SyncFolderScreen; });
  AppRouter::registerScreen(QStringLiteral("MobileHandoffScreen"), [](const RouteArgs&) { return new MobileHandoffScreen; });
  for (const PendingStep& step : kPendingSteps)
    AppRouter::registerScreen(QLatin1String(step.screen), [&step](const RouteArgs& args) { return pendingStepPage(step, args); });
}

}  // namespace cw
