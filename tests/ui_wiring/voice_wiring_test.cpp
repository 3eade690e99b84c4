#include <QLabel>
#include <QTest>

#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/components/ai_setup_step/voice/ui/interview_voice.h"
#include "ui_wiring/wiring_fixture.h"

namespace cw::test {
namespace {

using VoiceWiring = WiredAppTest;

// The interview the finance builder route shows dictates through the wired
// recogniser: agreeing stores the consent, and a build without a model
// address and digest fails the preparation with a message and no request.
TEST_F(VoiceWiring, TheInterviewPreparesVoiceThroughTheWiredServices) {
  const size_t before = services.requests().size();
  nav = std::make_unique<AppNavigator>();
  nav->resize(1000, 760);
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("preselectMode"), QStringLiteral("interview")}});
  nav->show();
  AiSetupStep* step = nullptr;
  ASSERT_TRUE(waitFor([&] { return (step = nav->findChild<AiSetupStep*>()) != nullptr && !step->loading(); }));
  pumpEvents();
  QWidget* mic = shown(QStringLiteral("voiceMic"));
  ASSERT_NE(mic, nullptr);
  EXPECT_EQ(mic->toolTip(), QStringLiteral("Enable voice input"));
  QTest::mouseClick(mic, Qt::LeftButton);
  pumpEvents();
  QWidget* accept = shown(QStringLiteral("voiceConsentAccept"));
  ASSERT_NE(accept, nullptr);
  QTest::mouseClick(accept, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return step->voice().speechFailed(); }));
  EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("voice_consent")), QStringLiteral("true"));
  // The test build names no library: the loader's reason comes first.
  ASSERT_TRUE(step->voice().speechError());
  EXPECT_FALSE(step->voice().speechError()->isEmpty());
  auto* text = shown<QLabel>(QStringLiteral("voiceErrorText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith(QStringLiteral("Voice setup failed: ")));
  EXPECT_EQ(services.requests().size(), before) << "nothing was downloaded";
}

}  // namespace
}  // namespace cw::test
