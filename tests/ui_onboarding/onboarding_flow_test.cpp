/*
 * Drives the onboarding from the welcome quiz to the dashboard by clicking through the screens,
 * then checks what was stored on the way. Both tests take the same path through the quiz, the
 * recovery key and the PIN, and part at the financial-situation screen, where one turns the custom
 * folder on and the other leaves it off. From there a loop answers whichever data-entry screen is
 * on top and returns the routes it met, so the order of the steps can be compared too. The helpers
 * depend on that sequence, because each picks up at the page the one before left on top.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/database/location_pointer.h"
#include "features/security/ui/pin_setup_screen.h"
#include "platform/biometric_support.h"
#include "shared/widgets/pin_pad.h"
#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"
#include "features/onboarding/ui/step1_welcome/welcome_quiz.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/step7_credit_cards/step7_credit_cards_screen.h"
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"
#include "features/onboarding/ui/step9_ai_setup/step9_ai_setup_screen.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"
#include "features/onboarding/ui/step_categories_onboarding/step_categories_onboarding_screen.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "features/onboarding/ui/step6_bank_account/components/entry_form.h"
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"
#include "shared/widgets/chip_button.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

class OnboardingFlow : public OnboardingUiTest {
 protected:
  // The router is static and the PIN screen's services are built from members of this fixture. A
  // destructor body runs before members and bases are destroyed, so the registration goes while
  // they still exist.
  ~OnboardingFlow() override { AppRouter::unregisterScreen(QStringLiteral("Step3PinSetupScreen")); }
  // Welcome quiz (manual, PIN now) through the recovery key to the PIN step.
  void throughRecoveryKey() {
    start(QStringLiteral("/onboarding/welcome"));
    tap("entrySurvey");
    tap("choiceManual");
    tap("setupContinue");
    tap("pinSetNow");
    tap("pinContinue");
    auto* step = top<Step2RecoveryKeyScreen>();
    // A fatal gtest assertion returns from the function it stands in, which is why this helper and
    // pinStepDone return void. walkPendingSteps returns a list and so cannot use one.
    ASSERT_NE(step, nullptr);
    tap("writtenDown");
    // The last four characters are read from the screen's own key, since the test has no other
    // copy. A key ending in 7K2Q would be confirmed by typing 7K2Q.
    QTest::keyClicks(step->field(), step->shownKey().right(4));
    tap("verifyContinue");
    // The PIN screen is registered only in pinStepDone, so topName finds a route here and not a
    // screen's object name.
    ASSERT_EQ(topName(), QStringLiteral("/onboarding/pin-setup"));
  }
  // The PIN step: a mismatch first, then the PIN typed again.
  void pinStepDone() {
    // Registration must come before the route is opened again; the replace then puts the real
    // screen where the earlier page stood.
    registerPinSetupScreen(pinSetupServicesFor(provider, store, biometrics, [] {}));
    nav->replaceNamed(QStringLiteral("/onboarding/pin-setup"));
    pumpEvents();
    auto* pin = top<Step3PinSetupScreen>();
    ASSERT_NE(pin, nullptr);
    type(pin->enterPad(), QStringLiteral("135790"));
    QTest::mouseClick(pin->enterPad()->continueButton(), Qt::LeftButton);
    ASSERT_EQ(pin->phase(), Step3PinSetupScreen::Phase::confirm);
    // One digit off, so the comparison fails on content and not on length. The phase stays at
    // confirm and the pad must have been emptied, or the six digits typed next could not match.
    type(pin->confirmPad(), QStringLiteral("135791"));
    QTest::mouseClick(pin->confirmPad()->continueButton(), Qt::LeftButton);
    EXPECT_EQ(pin->errorText(), Step3PinSetupScreen::kMismatch);
    type(pin->confirmPad(), QStringLiteral("135790"));
    QTest::mouseClick(pin->confirmPad()->continueButton(), Qt::LeftButton);
    // The next page need not be up when the click returns, so it is waited for. The checks below
    // rely on the step having finished.
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("step4FinancialSituationScreen"); }));
    EXPECT_TRUE(stepDone(QStringLiteral("pin_setup")));
    EXPECT_EQ(config(QStringLiteral("welcome_quiz_setup_choice")), QStringLiteral("manual"));
  }
  // digitValue turns the character 7 into the number 7 but gives -1 for anything that is not a
  // digit, so pass digits only.
  static void type(PinPad* pad, const QString& digits) {
    for (QChar c : digits) QTest::mouseClick(pad->digitKey(c.digitValue()), Qt::LeftButton);
  }
  // Kept as a member because the screen's services are built from it and the screen is still open
  // when pinStepDone returns.
  FakeBiometricSupport biometrics{false};
  // Through every data-entry step and the AI setup until the sync folder or the dashboard.
  // The bank account step gets one account typed in.
  QStringList walkPendingSteps() {
    QStringList seen;
    // Every branch has to leave a different page on top, since the loop ends only at a page that
    // no branch knows. A new data-entry step needs its own branch, or the walk stops there and the
    // returned list comes out short.
    for (;;) {
      if (auto* bank = top<Step6BankAccountScreen>()) {
        seen.append(QStringLiteral("/onboarding/bank-account"));
        AccountFields* fields = bank->entryForm()->fields();
        fields->nameField()->setText(QStringLiteral("Checking"));
        fields->balanceField()->setText(QStringLiteral("1,200"));
        // Chips without the property yield an empty string and are passed over. The break keeps
        // the choice to the first institution found.
        for (ChipButton* chip : fields->findChildren<ChipButton*>())
          if (!chip->property("institutionId").toString().isEmpty()) {
            chip->click();
            break;
          }
        pumpEvents();
        tap("stepContinue");
      } else if (top<Step7CreditCardsScreen>()) {
        seen.append(QStringLiteral("/onboarding/credit-cards"));
        tap("stepSkip");
      } else if (top<Step8SubscriptionsScreen>()) {
        seen.append(QStringLiteral("/onboarding/subscriptions"));
        tap("stepSkip");
      } else if (top<Step9SavingGoalsScreen>()) {
        seen.append(QStringLiteral("/onboarding/savings-goals"));
        tap("stepSkip");
      } else if (top<StepLoansOnboardingScreen>()) {
        seen.append(QStringLiteral("/onboarding/loans"));
        tap("stepSkip");
      } else if (top<Step8InvestmentAccountsScreen>()) {
        seen.append(QStringLiteral("/onboarding/investment-accounts"));
        tap("stepSkip");
      } else if (top<StepCategoriesOnboardingScreen>()) {
        seen.append(QStringLiteral("/onboarding/categories-setup"));
        tap("stepSkip");
      } else if (topName() == QStringLiteral("stand-in AiConsentLevelScreen")) {
        // The consent screen records the consent and goes on to the route it was given.
        seen.append(QStringLiteral("/ai/finance-builder/consent-level"));
        db().dao<AppConfigDao>().setValue(QStringLiteral("ai_consent_accepted"), QStringLiteral("1"));
        onboardingPush(opened.back().values.value(QStringLiteral("nextRoute")).toString());
        pumpEvents();
      } else if (top<Step9AiSetupScreen>()) {
        seen.append(QStringLiteral("/onboarding/ai-setup"));
        tap("aiSetupSkip");
      } else {
        return seen;
      }
    }
  }
};

TEST_F(OnboardingFlow, ANewUserGoesFromTheQuizToTheDashboardThroughTheChosenFolder) {
  throughRecoveryKey();
  pinStepDone();
  tap("comfort_getting_the_hang");
  // "Not for me" at the quiz: the AI step is not proposed ...
  EXPECT_FALSE(find<QAbstractButton>("optionAiSetup")->isChecked());
  find<QAbstractButton>("customLocationSwitch")->click();
  tap("financialContinue");
  // These flags explain the walk below: savings goals and loans appear in it, while investments
  // and the AI setup do not.
  EXPECT_EQ(config(QStringLiteral("onboarding_optional_steps")),
            QStringLiteral("{\"savings_goals\":true,\"loans\":true,\"investments\":false,\"ai_setup\":false}"));
  // ... and neither the sending-level chooser nor the AI setup comes up.
  EXPECT_EQ(walkPendingSteps(),
            (QStringList{"/onboarding/bank-account", "/onboarding/credit-cards", "/onboarding/subscriptions",
                         "/onboarding/savings-goals", "/onboarding/loans", "/onboarding/categories-setup"}));
  EXPECT_EQ(config(QStringLiteral("ai_statement_tier")), std::nullopt);
  EXPECT_EQ(config(QStringLiteral("ai_consent_accepted")), std::nullopt);
  // What was skipped is kept apart from what was entered (no done-tick).
  EXPECT_EQ(config(QStringLiteral("onboarding_skipped_steps")),
            QStringLiteral("credit_cards_setup,subscriptions_setup,savings_goals_setup,loans_setup,categories_setup"));
  // The walk has no branch for this screen, so it stops here and leaves the folder choice to the
  // test.
  ASSERT_TRUE(top<Step10SyncFolderScreen>());
  const QString folder = dir.path() + QStringLiteral("/Sync/Coinwren");
  // The answer has to be in place before the tap that opens the dialog.
  dialogs.answer(folder);
  tap("chooseFolder");
  ASSERT_TRUE(waitFor([&] { return top<Step10SyncFolderScreen>()->folder().has_value(); }));
  tap("syncSave");
  ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/dashboard"); }));
  // A depth of 1 means that no onboarding page is left beneath the dashboard to go back to.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(LocationPointer(store).load(), folder);
  // PK followed by bytes 3 and 4 is how a ZIP file begins, so this looks at the content as well as
  // the existence of the file in the chosen folder.
  EXPECT_TRUE(bytesOf(folder + QStringLiteral("/coinwren.fidb")).startsWith("PK\x03\x04"));
  EXPECT_EQ(db().dao<OnboardingDao>().getFirstIncompleteStep(), std::nullopt);
  EXPECT_EQ(provider.postUnlockRoute(OnboardingProvider::pinEntryStepRoutes()), QStringLiteral("/dashboard"));
}

TEST_F(OnboardingFlow, WithTheSwitchOffTheSyncStepIsDoneAndSkipped) {
  throughRecoveryKey();
  pinStepDone();
  tap("comfort_i_know_what_im_doing");
  tap("financialContinue");
  // Checked before the walk: leaving the switch alone completes the sync step at once, so the walk
  // ends at the dashboard and not at the folder screen.
  EXPECT_TRUE(stepDone(QStringLiteral("sync_folder_setup")));
  walkPendingSteps();
  ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/dashboard"); }));
  // With no folder chosen, no location is stored.
  EXPECT_FALSE(LocationPointer(store).load());
  EXPECT_EQ(db().dao<OnboardingDao>().getFirstIncompleteStep(), std::nullopt);
}

}  // namespace
}  // namespace cw::test
