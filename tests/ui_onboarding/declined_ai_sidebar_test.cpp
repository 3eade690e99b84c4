// After "Not for me" at the welcome, the sidebar of the situation step does
// not list the AI step the user declined.
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

class DeclinedAiSidebar : public OnboardingUiTest {};

TEST_F(DeclinedAiSidebar, TheSituationStepsSidebarLeavesOutTheDeclinedAiStep) {
  start(QStringLiteral("/onboarding/welcome"));
  tap("entrySurvey");
  tap("choiceManual");
  tap("setupContinue");
  tap("pinNoPin");
  tap("pinContinue");
  ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("step4FinancialSituationScreen"); }));
  OnboardingProgressPanel* panel = nullptr;
  for (OnboardingProgressPanel* p : nav->topPage()->findChildren<OnboardingProgressPanel*>())
    if (p->isVisibleTo(nav->topPage())) panel = p;
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->visibleSteps().contains(QStringLiteral("ai_setup"))) << panel->visibleSteps().join(u',').toStdString();
  EXPECT_TRUE(panel->visibleSteps().contains(QStringLiteral("categories_setup")));
}

}  // namespace
}  // namespace cw::test
