// The AI paths as a new user meets them: the assistant from Home, the AI
// Setup page with a model server on this machine, and the texts that say
// where the data goes.
#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>

#include "features/ai/ui/ai_assistant_screen.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "shared/widgets/modal_overlay.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class AiPathsWiring : public WiredAppTest {
 protected:
  void setConfig(const QString& key, const QString& value) { appConfigDao(db()).setValue(key, value); }

  // The open overlay whose surface holds a widget of type W.
  template <class W>
  std::pair<ModalOverlay*, W*> overlayWith() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (W* w = o->surface()->findChild<W*>()) return {o, w};
    return {nullptr, nullptr};
  }
  // Whether `w` lies wholly inside the overlay's surface (not cut away).
  static bool insideSurface(ModalOverlay* o, QWidget* w) {
    const QRect r(w->mapTo(o->surface(), QPoint(0, 0)), w->size());
    return w->isVisible() && o->surface()->rect().contains(r);
  }
};

// Home's robot opens the chat as a dialog on a wide window: it holds the
// same chat as the page, with its field and send button, and answers.
TEST_F(AiPathsWiring, HomeAssistantDialogIsAWorkingChat) {
  LoopbackHttpServer ollama;
  ollama.setHandler([](const HttpTestRequest&) {
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", "You spent $12.50."}}).toJson());
  });
  for (const auto& [key, value] : {std::pair{"ai_enabled", QString("1")}, std::pair{"assistant_provider", QString("ollama")},
                                   std::pair{"ai_access_level", QString("banks_only")}, std::pair{"ai_statement_tier", QString("2")},
                                   std::pair{"assistant_ollama_url", QString("http://127.0.0.1")},
                                   std::pair{"assistant_ollama_port", QString::number(ollama.port())}})
    setConfig(QString::fromLatin1(key), value);
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notices
  pumpEvents();
  auto* robot = nav->findChild<QAbstractButton*>(QStringLiteral("homeAiButton"));
  ASSERT_NE(robot, nullptr);
  ASSERT_TRUE(robot->isVisible());
  QTest::mouseClick(robot, Qt::LeftButton);
  pumpEvents();

  auto [dialog, chat] = overlayWith<AiAssistantScreen>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(chat, nullptr);
  dialog->surface()->grab().save(dir.file(QStringLiteral("home_ai.png")));
  EXPECT_EQ(dialog->surface()->height(), int(800 * DashboardScreen::kDialogHeightShare));
  QWidget* field = chat->findChild<QWidget*>(QStringLiteral("aiInputField"));
  QWidget* send = chat->findChild<QWidget*>(QStringLiteral("aiSendButton"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(send, nullptr);
  EXPECT_TRUE(insideSurface(dialog, field));
  EXPECT_TRUE(insideSurface(dialog, send));

  chat->input()->setFocus();
  QTest::keyClicks(chat->input(), QStringLiteral("How much did I spend?"));
  QTest::mouseClick(send, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !chat->isSending() && chat->messages().size() == 2; }, 20000));
  EXPECT_EQ(chat->messages().back().role, AiMessageRole::ai);
  EXPECT_EQ(chat->messages().back().text, QStringLiteral("You spent $12.50."));
  ASSERT_EQ(ollama.requests().size(), 1u);
  EXPECT_EQ(ollama.requests().front().path, "/api/generate");
}

}  // namespace
}  // namespace cw::test
