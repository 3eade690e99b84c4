#include <QLabel>

#include "features/onboarding/ui/ai_consent_level_screen.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

// The real level chooser (the fixture stands it in) over an unlocked account.
class AiConsentLevel : public OnboardingUiTest {
 protected:
  AiConsentLevel() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    registerAiConsentLevelScreen();
  }
  AiConsentLevelScreen* open(const QVariantMap& args) {
    nav->pushNamedAndRemoveAll(QStringLiteral("/onboarding/welcome"));
    nav->pushNamed(QStringLiteral("/ai/finance-builder/consent-level"), args);
    pumpEvents();
    return top<AiConsentLevelScreen>();
  }
  void choose(AiConsentLevelScreen* s, int level) {
    QWidget* card = find(qPrintable(QStringLiteral("consentLevel%1").arg(level)));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    pumpEvents();
    ASSERT_EQ(s->selectedTier(), level);
    s->confirmButton()->click();
    pumpEvents();
  }
  void setTier(const QString& v) { db().dao<AppConfigDao>().setValue(QStringLiteral("ai_statement_tier"), v); }
};

TEST_F(AiConsentLevel, StoredLevelPreselectsWithItsButtonLabel) {
  // Without a readable stored level nothing is preselected and the button
  // waits for a pick: clicking through never agrees to sending data.
  struct Case {
    std::optional<QString> stored;
    std::optional<int> level;
    const char* label;
  };
  const Case cases[] = {{QString("3"), 3, "Confirm & Continue"},
                        {QString("0"), 0, "Continue to Manual Setup"},
                        {QString("1"), 1, "Continue to Manual Setup"},
                        {std::nullopt, std::nullopt, "Confirm & Continue"},
                        {QString("7"), std::nullopt, "Confirm & Continue"},
                        {QString("abc"), std::nullopt, "Confirm & Continue"}};
  for (const Case& c : cases) {
    if (c.stored) setTier(*c.stored);
    else db().customStatement(QStringLiteral("DELETE FROM app_config WHERE key = 'ai_statement_tier'"));
    AiConsentLevelScreen* s = open({{"fromOnboarding", false}});
    ASSERT_NE(s, nullptr);
    const std::string what = (c.stored ? *c.stored : QString("none")).toStdString();
    EXPECT_EQ(s->selectedTier(), c.level) << what;
    EXPECT_EQ(s->confirmButton()->text().replace(QStringLiteral("&&"), QStringLiteral("&")), QLatin1String(c.label));
    EXPECT_EQ(s->confirmButton()->isEnabled(), c.level.has_value()) << what;
    if (!c.level) {
      s->confirmButton()->click();
      pumpEvents();
    }
  }
  // Nothing is stored until a level is picked and the button pressed.
  EXPECT_EQ(config(QStringLiteral("ai_statement_tier")), QString("abc"));
}

TEST_F(AiConsentLevel, OutsideOnboardingStoresTheLevelAndCloses) {
  const int depth = [&] {
    AiConsentLevelScreen* s = open({{"fromOnboarding", false}});
    EXPECT_NE(s, nullptr);
    return nav->depth();
  }();
  choose(top<AiConsentLevelScreen>(), 2);
  EXPECT_EQ(config(QStringLiteral("ai_statement_tier")), QString("2"));
  EXPECT_EQ(config(QStringLiteral("ai_consent_accepted")), std::nullopt);
  EXPECT_EQ(nav->depth(), depth - 1);
  EXPECT_EQ(top<AiConsentLevelScreen>(), nullptr);
}

TEST_F(AiConsentLevel, FromOnboardingLevelsLeadOnOrSkipTheSetup) {
  {
    AiConsentLevelScreen* s = open({{"fromOnboarding", true}});
    choose(s, 1);
    EXPECT_EQ(config(QStringLiteral("ai_statement_tier")), QString("1"));
    EXPECT_EQ(config(QStringLiteral("ai_consent_accepted")), std::nullopt);
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(topName(), QStringLiteral("step4FinancialSituationScreen"));
  }
  {
    AiConsentLevelScreen* s =
        open({{"fromOnboarding", true}, {"skipRoute", "/onboarding/sync-folder"}, {"nextRoute", "/onboarding/ai-setup"}});
    choose(s, 0);
    EXPECT_TRUE(stepDone(QStringLiteral("ai_setup")));
    EXPECT_EQ(nav->depth(), 1);
  }
  {
    AiConsentLevelScreen* s =
        open({{"fromOnboarding", true}, {"skipRoute", "/onboarding/sync-folder"}, {"nextRoute", "/onboarding/ai-setup"}});
    choose(s, 3);
    EXPECT_EQ(config(QStringLiteral("ai_statement_tier")), QString("3"));
    EXPECT_EQ(config(QStringLiteral("ai_consent_accepted")), QString("1"));
    EXPECT_EQ(nav->depth(), 1);
  }
}

TEST_F(AiConsentLevel, StepKeyFramesTheScreenAsThatStep) {
  AiConsentLevelScreen* s = open({{"fromOnboarding", true}, {"onboardingStepKey", "ai_setup"}});
  ASSERT_NE(s, nullptr);
  auto* shell = s->findChild<OnboardingShell*>();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->stepKey(), QStringLiteral("ai_setup"));
  QLabel* warning = nullptr;
  for (QLabel* l : s->findChildren<QLabel*>(QStringLiteral("levelWarning"))) warning = l;
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->text().startsWith(QStringLiteral("NOT A FINANCIAL ADVISOR")));
  screenshot(QStringLiteral("ai_consent_level"), {1280, 900});
  screenshot(QStringLiteral("ai_consent_level"), {420, 900});
  open({{"fromOnboarding", false}});
  screenshot(QStringLiteral("ai_consent_level_page"), {1000, 900});
}

}  // namespace
}  // namespace cw::test
