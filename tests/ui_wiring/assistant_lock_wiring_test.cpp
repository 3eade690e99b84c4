// Home's assistant over a lock, in the window main shows: with Auto-Lock
// "Immediately", the focus going to another program while the model is still
// answering locks the app. After the unlock the assistant opened from Home
// again holds the conversation, and it and the first screen say that the
// last question was stopped.
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolButton>

#include "features/ai/ui/ai_assistant_screen.h"
#include "shared/services/work_under_way.h"
#include "windowed_app_fixture.h"

namespace cw::test {
namespace assistant_lock_wiring_test {

class AssistantLockWiring : public WindowedAppTest {
 public:
  int asked = 0;

  void SetUp() override {
    WindowedAppTest::SetUp();
    // The fifth question is still being answered when the app locks.
    model.setHandler([this](const HttpTestRequest& r) {
      if (r.path != "/api/generate") return HttpTestResponse::json("{}");
      const int n = ++asked;
      HttpTestResponse answer =
          HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", QStringLiteral("Answer %1").arg(n)}}).toJson());
      answer.neverRespond = n == 5;
      return answer;
    });
    // A new profile's choice: locked at the moment the app is left.
    AppConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("0"));
    AppSession::autoLockSeconds = 0;
  }

  // The assistant as Home's button opens it.
  AiAssistantScreen* openAssistant() {
    QToolButton* button = nullptr;
    EXPECT_TRUE(waitFor([&] {
      for (QToolButton* b : window->findChildren<QToolButton*>(QStringLiteral("homeAiButton")))
        if (b->isVisible()) button = b;
      return button != nullptr;
    }));
    if (!button) return nullptr;
    button->click();
    AiAssistantScreen* chat = nullptr;
    EXPECT_TRUE(waitFor([&] {
      for (AiAssistantScreen* s : window->findChildren<AiAssistantScreen*>())
        if (s->isVisible()) chat = s;
      return chat != nullptr;
    }));
    pumpEvents();
    return chat;
  }
  static QStringList shown(const AiAssistantScreen* chat) {
    QStringList out;
    for (const AiChatMessage& m : chat->messages()) out << aiMessageRoleText(m.role) + ": " + m.text;
    return out;
  }
};

TEST_F(AssistantLockWiring, ALockWhileTheModelAnswersKeepsTheConversationAndSaysTheQuestionStopped) {
  AiAssistantScreen* chat = openAssistant();
  ASSERT_NE(chat, nullptr);
  QStringList expected;
  for (int i = 1; i <= 4; ++i) {
    chat->sendMessage(QStringLiteral("Question %1").arg(i));
    ASSERT_TRUE(waitFor([&] { return !chat->isSending(); }, 10'000));
    expected << QStringLiteral("AiMessageRole.user: Question %1").arg(i)
             << QStringLiteral("AiMessageRole.ai: Answer %1").arg(i);
  }
  ASSERT_EQ(shown(chat), expected);
  chat->sendMessage(QStringLiteral("What's due before payday?"));
  ASSERT_TRUE(waitFor([&] { return asked == 5; }, 10'000)) << "the model holds the question";
  ASSERT_TRUE(chat->isSending());

  // Another program takes the focus: locked at once.
  ASSERT_TRUE(leaveAndWaitForLock(20'000));
  // A profile without a PIN: the lock screen lets the user in once the window is back.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(waitForHome());
  const QString stopped = QStringLiteral(
      "The AI Assistant's answer to your last question was stopped when Coinwren locked, before it finished. Start "
      "it again to finish it.");
  EXPECT_EQ(window->noticeText(), stopped);

  chat = openAssistant();
  ASSERT_NE(chat, nullptr);
  expected << QStringLiteral("AiMessageRole.user: What's due before payday?")
           << QStringLiteral("AiMessageRole.system: ") + stopped;
  EXPECT_EQ(shown(chat), expected);
  EXPECT_FALSE(chat->isSending());
  saveGalleryShot(window.get(), QStringLiteral("wired_assistant_after_lock"));

  EXPECT_EQ(asked, 5) << "nothing more was sent";

  // Asked again, the chat goes on; the conversation was taken back once.
  chat->sendMessage(QStringLiteral("What's due before payday?"));
  ASSERT_TRUE(waitFor([&] { return !chat->isSending(); }, 10'000));
  EXPECT_EQ(chat->messages().back().text, QStringLiteral("Answer 6"));
  // Closed, the chat keeps nothing, as before.
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  pumpEvents();
  chat = openAssistant();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->messages().empty()) << shown(chat).join(u'|').toStdString();
}

}  // namespace assistant_lock_wiring_test
}  // namespace cw::test
