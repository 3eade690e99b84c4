/*
 * Checks the rules that decide which onboarding steps are shown, which one comes before another,
 * and how progress is drawn. The first group calls the rule functions directly and needs no
 * account. The second opens an account first, then writes settings and step rows to its database
 * and builds the progress views from them. The views take little more than the current step's key,
 * so what is stored must be in place before a view is built.
 */
#include <gtest/gtest.h>

#include "features/onboarding/onboarding_steps.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

// Hiding needs the JSON value false itself. The number 0, null and the string "false" leave a step
// visible, as do a missing value, unreadable text and an array.
TEST(OnboardingStepRules, OptionalStepsHideOnlyMembersThatAreExactlyFalse) {
  struct Case {
    std::optional<QString> json;
    QSet<QString> hidden;
  };
  const Case cases[] = {
      {std::nullopt, {}},
      {QStringLiteral("not json"), {}},
      {QStringLiteral("[false]"), {}},
      {QStringLiteral("{}"), {}},
      {QStringLiteral("{\"savings_goals\":false}"), {QStringLiteral("savings_goals_setup")}},
      {QStringLiteral("{\"loans\":0,\"investments\":null,\"ai_setup\":\"false\"}"), {}},
      {QStringLiteral("{\"savings_goals\":true,\"loans\":false,\"investments\":false,\"ai_setup\":false}"),
       {QStringLiteral("loans_setup"), QStringLiteral("investment_accounts_setup"), QStringLiteral("ai_setup")}},
  };
  for (const Case& c : cases) EXPECT_EQ(stepsHiddenByOptionalSteps(c.json), c.hidden) << c.json.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(OnboardingStepRules, OptionalStepsRoundTripInMemberOrderWithoutSpaces) {
  EXPECT_EQ(encodeOptionalSteps({false, false, false, true}),
            QStringLiteral("{\"savings_goals\":false,\"loans\":false,\"investments\":false,\"ai_setup\":true}"));
  // Alternating values make a swap of neighbouring members show up in the comparison.
  const OptionalSteps mixed{true, false, true, false};
  EXPECT_EQ(decodeOptionalSteps(encodeOptionalSteps(mixed)), mixed);
  // Only the value true turns a toggle on; unreadable text turns all off.
  EXPECT_EQ(decodeOptionalSteps(QStringLiteral("{\"loans\":1,\"ai_setup\":true}")), (OptionalSteps{false, false, false, true}));
  EXPECT_EQ(decodeOptionalSteps(QStringLiteral("{oops")), OptionalSteps{});
}

TEST(OnboardingStepRules, PreviousStepFollowsTheListAndStopsAtItsEnds) {
  EXPECT_FALSE(previousOnboardingStep(QStringLiteral("welcome")));
  EXPECT_FALSE(previousOnboardingStep(QStringLiteral("income_type")));
  EXPECT_FALSE(previousOnboardingStep(QStringLiteral("mobile_handoff")));
  // Together these two fix the order as savings goals, loans, investments.
  EXPECT_EQ(previousOnboardingStep(QStringLiteral("loans_setup"))->route, QStringLiteral("/onboarding/savings-goals"));
  EXPECT_EQ(previousOnboardingStep(QStringLiteral("investment_accounts_setup"))->route, QStringLiteral("/onboarding/loans"));
}

TEST(OnboardingStepRules, WithoutASessionEveryStepIsPendingAndTheBarShowsTen) {
  // The session is global to the process, so one left by another test would be read here if it
  // were not cleared.
  AppSession::clear();
  const auto panel = loadProgressPanelState(nullptr, QStringLiteral("pin_setup"), false);
  EXPECT_EQ(std::count(panel.done.begin(), panel.done.end(), true), 0);
  // The third argument decides about the security rows: false hides these two, true hides nothing.
  EXPECT_EQ(panel.hidden, (QSet<QString>{QStringLiteral("recovery_key_shown"), QStringLiteral("pin_setup")}));
  EXPECT_TRUE(loadProgressPanelState(nullptr, QStringLiteral("pin_setup"), true).hidden.isEmpty());
  const auto bar = loadTopBarState(nullptr, QStringLiteral("mobile_handoff"));
  EXPECT_EQ(bar.steps.size(), 10u);
  // The first dot is the financial situation and not mobile_handoff, so index 0 is what a key
  // without a dot of its own gets.
  EXPECT_EQ(bar.currentIndex, 0);
  EXPECT_TRUE(bar.steps.front().route.isEmpty()) << "the financial-situation dot has no route";
}

class OnboardingProgressViews : public OnboardingUiTest {};

TEST_F(OnboardingProgressViews, HiddenStepsFollowTheStoredChoices) {
  // Has to succeed first, because db() goes through the current session. An empty optional means
  // there was no error.
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  auto& cfg = db().dao<AppConfigDao>();
  // No custom location: the sync folder is hidden in both views.
  EXPECT_EQ(loadTopBarState(&db(), QStringLiteral("credit_cards_setup")).steps.size(), 9u);
  EXPECT_TRUE(loadProgressPanelState(&db(), QStringLiteral("credit_cards_setup"), std::nullopt)
                  .hidden.contains(QStringLiteral("sync_folder_setup")));
  cfg.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("1"));
  cfg.setValue(QStringLiteral("onboarding_optional_steps"), QStringLiteral("{\"savings_goals\": false}"));
  const auto bar = loadTopBarState(&db(), QStringLiteral("credit_cards_setup"));
  // Still nine, but for another reason: the custom location brings the sync folder back, making
  // ten, and the false flag takes savings goals away.
  EXPECT_EQ(bar.steps.size(), 9u);
  EXPECT_EQ(bar.currentIndex, 2);
  OnboardingTopProgressBar view(QStringLiteral("credit_cards_setup"));
  // The index counts from 0 and the text from 1, so index 2 reads as step 3.
  EXPECT_EQ(view.counterText(), QStringLiteral("Step 3 of 9"));

  // The welcome row only while it is current; the security rows by the setting
  // (an account without a PIN stored "0").
  OnboardingProgressPanel atWelcome(QStringLiteral("welcome"), std::nullopt);
  EXPECT_EQ(atWelcome.visibleSteps().first(), QStringLiteral("welcome"));
  EXPECT_FALSE(atWelcome.visibleSteps().contains(QStringLiteral("pin_setup")));
  OnboardingProgressPanel later(QStringLiteral("credit_cards_setup"), true, [](const QString&) {});
  EXPECT_FALSE(later.visibleSteps().contains(QStringLiteral("welcome")));
  EXPECT_TRUE(later.visibleSteps().contains(QStringLiteral("pin_setup")));
  EXPECT_FALSE(later.visibleSteps().contains(QStringLiteral("savings_goals_setup")));
  // Done rows are tappable, the current one never, even once done.
  EXPECT_TRUE(later.isTappable(QStringLiteral("pin_setup")));
  // This step is neither current nor done, which shows that a row must be finished before it can
  // be tapped.
  EXPECT_FALSE(later.isTappable(QStringLiteral("financial_situation")));
  db().dao<OnboardingDao>().markComplete(QStringLiteral("credit_cards_setup"));
  OnboardingProgressPanel doneCurrent(QStringLiteral("credit_cards_setup"), true, [](const QString&) {});
  EXPECT_TRUE(doneCurrent.isDone(QStringLiteral("credit_cards_setup")));
  EXPECT_FALSE(doneCurrent.isTappable(QStringLiteral("credit_cards_setup")));
}

// A step passed with "Skip" is done for the flow but gets no done-tick.
TEST_F(OnboardingProgressViews, SkippedStepsShowNoDoneTick) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  auto& steps = db().dao<OnboardingDao>();
  steps.markComplete(QStringLiteral("first_bank_account"));
  steps.markComplete(QStringLiteral("credit_cards_setup"));
  setOnboardingStepSkipped(db(), QStringLiteral("credit_cards_setup"), true);
  setOnboardingStepSkipped(db(), QStringLiteral("subscriptions_setup"), true);
  // Taking the mark back removes just this key from the stored list and leaves the credit cards in
  // it.
  setOnboardingStepSkipped(db(), QStringLiteral("subscriptions_setup"), false);
  EXPECT_EQ(config(QStringLiteral("onboarding_skipped_steps")), QStringLiteral("credit_cards_setup"));

  OnboardingProgressPanel panel(QStringLiteral("subscriptions_setup"), true, [](const QString&) {});
  // Returns the names of all marks inside a row, joined by commas, so a row with two marks would
  // read "progressDone,progressSkipped" and fail the exact comparison. The row's own name has the
  // same prefix but is not among its children.
  auto mark = [&](const char* key) {
    auto* row = panel.findChild<QWidget*>(QStringLiteral("progressRow_") + QLatin1String(key));
    EXPECT_NE(row, nullptr) << key;
    QStringList names;
    // A missing row has already been reported by the expectation above; the empty list lets the
    // lambda go on without using the null pointer.
    for (QWidget* w : row ? row->findChildren<QWidget*>() : QList<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("progress"))) names << w->objectName();
    return names.join(u',');
  };
  EXPECT_EQ(mark("first_bank_account"), QStringLiteral("progressDone"));
  EXPECT_EQ(mark("credit_cards_setup"), QStringLiteral("progressSkipped"));
  // This step was never completed, and with its skip mark withdrawn it counts as open.
  EXPECT_EQ(mark("subscriptions_setup"), QStringLiteral("progressOpen"));
  // Skipped steps can still be revisited.
  EXPECT_TRUE(panel.isTappable(QStringLiteral("credit_cards_setup")));
}

TEST_F(OnboardingProgressViews, FrameSwitchesToTheWideArrangementAt820) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  start(QStringLiteral("/onboarding/financial-situation"));
  auto* shell = nav->topPage()->findChild<OnboardingShell*>();
  ASSERT_NE(shell, nullptr);
  nav->resize(820, 700);
  // Events must run after the resize so that the frame can react before it is asked.
  pumpEvents();
  EXPECT_TRUE(shell->isWide());
  nav->resize(819, 700);
  pumpEvents();
  EXPECT_FALSE(shell->isWide());
}

TEST_F(OnboardingProgressViews, BackWithNothingBelowOpensThePreviousStep) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  start(QStringLiteral("/onboarding/loans"));
  ASSERT_EQ(nav->depth(), 1);
  nav->topPage()->findChild<OnboardingShell*>()->goBack();
  pumpEvents();
  EXPECT_NE(top<Step9SavingGoalsScreen>(), nullptr);
  // The depth stays at 1, so the previous step took the place of the loans page and was not
  // stacked on top of it.
  EXPECT_EQ(nav->depth(), 1);
}

}  // namespace
}  // namespace cw::test
