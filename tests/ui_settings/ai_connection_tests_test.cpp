// The AI Setup page's connection tests, status panel, data-access tile and
// built-in service card, with every provider answered by a loopback server.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "ai_settings_fixture.h"
#include "features/ai/data/kio_ai_service.h"
#include "features/onboarding/ui/step9_ai_setup/connection_status_panel.h"
#include "features/settings/ui/components/ai_setup_cards.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

const QString kOpenAiKey = QStringLiteral("sk-proj-SETTINGSKEY0123456789abcdef");
const QString kClaudeKey = QStringLiteral("sk-ant-SETTINGSKEY0123456789abcdef");
const QByteArray kPlan =
    R"({"account_hint":"Quillmere Bank ****1234","actions":[{"type":"add_expense"},{"type":"add_expense"},{"type":"add_income"}]})";
const QByteArray kChatAnswer = R"({"item":"apple","qty":12})";

enum class Kind { list, chat, picture, document, other };

Kind kindOf(const HttpTestRequest& r) {
  if (r.method == "GET") return Kind::list;
  if (r.body.contains("image_url") || r.body.contains("\"image\"") || r.body.contains("image/png")) return Kind::picture;
  if (r.body.contains("application/pdf") || r.body.contains("\"images\"")) return Kind::document;
  if (r.body.contains("banana")) return Kind::chat;
  return Kind::other;
}

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

class AiConnectionTests : public AiSettingsTest {
 protected:
  void SetUp() override {
    AiSettingsTest::SetUp();
    AiProviderEnvironment e = AiProviderEnvironment::current();
    e.readConfig = [this](const QString& key) { return config().getValue(key); };
    e.readSecret = [this](const QString& key) { return store.read(key); };
    e.endpoints.proxyHost = QStringLiteral("proxy.example.test");
    AiProviderEnvironment::setOverride(e);
    store.write(KioAiSettings::signingKeyEntry(),
                QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    server.setHandler([this](const HttpTestRequest& r) { return answer(r); });
  }

  // Passing answers unless `statuses` names the request's kind.
  HttpTestResponse answer(const HttpTestRequest& r) {
    const Kind kind = kindOf(r);
    if (statuses.contains(kind)) return HttpTestResponse::json("{}", statuses.value(kind));
    if (kind == Kind::list) return HttpTestResponse::json(R"({"models":[],"data":[]})");
    const QString text = QString::fromUtf8(kind == Kind::chat ? kChatAnswer : kPlan);
    if (r.path == "/v1/ai") return HttpTestResponse::json(compact({{"result", text}}));
    if (r.path == "/api/generate") return HttpTestResponse::json(compact({{"response", text}}));
    if (r.path.endsWith(":generateContent"))
      return HttpTestResponse::json(compact(
          {{"candidates", QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}}}}));
    if (r.path == "/v1/messages") return HttpTestResponse::json(compact({{"content", QJsonArray{QJsonObject{{"text", text}}}}}));
    return HttpTestResponse::json(
        compact({{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", text}}}}}}}));
  }
  int count(Kind kind) const {
    int n = 0;
    for (const HttpTestRequest& r : server.requests()) n += kindOf(r) == kind ? 1 : 0;
    return n;
  }
  // A cloud provider stored for one role with its key and model.
  void storeCloud(const QString& role, const QString& provider, const QString& key, const QString& model) {
    set(role + "_provider", provider);
    store.write(role + "_api_key_" + provider, key);
    set(provider == "gemini" ? QString(role + "_gemini_primary_model") : QString(role + "_" + provider + "_model"), model);
  }
  static bool idle(AiSettingsScreen* p) { return !p->state().testingVision && !p->state().testingAssistant; }
  bool waitIdle(AiSettingsScreen* p) { return QTest::qWaitFor([&] { return idle(p); }, 15000); }
  QAbstractButton* button(const char* name) { return nav->findChild<QAbstractButton*>(QLatin1String(name)); }
  QString label(const char* name) {
    auto* l = nav->findChild<QLabel*>(QLatin1String(name));
    return l && l->isVisibleTo(nav.get()) ? l->text() : QString();
  }
  bool shown(const char* name) {
    QWidget* w = nav->findChild<QWidget*>(QLatin1String(name));
    return w && w->isVisibleTo(nav.get());
  }
  QString snackColour() {
    Snackbar* bar = Snackbar::current(nav.get());
    return bar ? bar->styleSheet() : QString();
  }

  QMap<Kind, int> statuses;
};

TEST_F(AiConnectionTests, ThePanelFollowsTheRolesAndTheirTests) {
  {
    openPage();
    EXPECT_FALSE(shown("aiConnectionStatusSlot"));
    EXPECT_FALSE(shown("connectionHint"));
  }
  {
    // One local server for both: each row turns connected by the request its role makes,
    // a chat for the chat and the test statement's picture for vision.
    freshSession();
    set("vision_provider", "ollama");
    set("ollama_port", QString::number(server.port()));
    set("assistant_ollama_port", QString::number(server.port()));
    AiSettingsScreen* page = openPage();
    ASSERT_TRUE(page->state().sameProvider);
    EXPECT_TRUE(shown("chatStatus"));
    EXPECT_EQ(label("visionStatus"), QStringLiteral("Vision: Not tested"));
    EXPECT_FALSE(shown("imageBadge"));
    EXPECT_EQ(label("connectionHint"), QStringLiteral("Test all connections to enable Save."));
    button("testChat")->click();
    ASSERT_TRUE(waitIdle(page));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(count(Kind::chat), 1);
    EXPECT_EQ(server.requests().front().path, QByteArray("/api/generate"));
    EXPECT_EQ(label("visionStatus"), QStringLiteral("Vision: Not tested"));
    EXPECT_EQ(label("chatStatus"), QStringLiteral("AI Chat: Connected"));
    EXPECT_EQ(snackbarText(), QStringLiteral("Chat connected - Ollama (Local)"));
    EXPECT_TRUE(snackColour().contains(QStringLiteral("#388E3C")));
    EXPECT_EQ(stored("ai_vision_test_passed_provider"), std::nullopt);
    EXPECT_EQ(stored("ai_assistant_test_passed_provider"), QStringLiteral("ollama"));
    EXPECT_TRUE(shown("connectionHint"));
    EXPECT_FALSE(page->saveButton()->isEnabled());
    // "Test All" runs both roles' requests.
    const size_t before = server.requests().size();
    button("testAll")->click();
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(server.requests().size(), before + 2);
    EXPECT_TRUE(server.requests()[before].body.contains("\"images\""));  // the picture, to the vision model
    EXPECT_TRUE(server.requests()[before].body.contains("\"llava\""));
    EXPECT_EQ(label("visionStatus"), QStringLiteral("Vision: Connected"));
    EXPECT_EQ(label("chatStatus"), QStringLiteral("AI Chat: Connected"));
    EXPECT_EQ(page->state().visionTestStage, 1);
    EXPECT_EQ(stored("ai_vision_test_passed_provider"), QStringLiteral("ollama"));
    EXPECT_FALSE(shown("connectionHint"));
    EXPECT_TRUE(page->saveButton()->isEnabled());
  }
  {
    // A cloud key not yet verified: two idle badges and no Test.
    freshSession();
    set("vision_provider", "openai");
    AiSettingsScreen* page = openPage();
    section(page, AiRole::Vision)->keyField()->edit()->setText(kOpenAiKey);
    pumpEvents();
    EXPECT_TRUE(shown("imageBadge"));
    auto* picture = nav->findChild<ConnectionStatusPanel::Badge*>(QStringLiteral("imageBadge"));
    EXPECT_EQ(picture->look(), ConnectionStatusPanel::Badge::Look::idle);
    EXPECT_FALSE(button("testVision")->isEnabled());
  }
}

TEST_F(AiConnectionTests, CloudVisionRunsPictureThenDocument) {
  storeCloud("vision", "openai", kOpenAiKey, "gpt-4o");
  AiSettingsScreen* page = openPage();
  ASSERT_TRUE(button("testVision")->isEnabled());

  // The picture fails: no document request.
  statuses[Kind::picture] = 503;
  button("testVision")->click();
  ASSERT_TRUE(waitIdle(page));
  EXPECT_EQ(count(Kind::picture), 1);
  EXPECT_EQ(count(Kind::document), 0);
  EXPECT_EQ(page->state().visionTestStage, 0);
  EXPECT_EQ(snackbarText(),
            QStringLiteral("Vision (Picture) failed - Server error (503) -- try a different model or the service may be down"));
  EXPECT_TRUE(snackColour().contains(QStringLiteral("#D32F2F")));

  // The document fails: the stage stays at 1, the amber partial mark.
  statuses = {{Kind::document, 400}};
  bool sawPictureDone = false;
  QObject watcher;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
    auto* d = nav->findChild<ConnectionStatusPanel::Badge*>(QStringLiteral("documentBadge"));
    if (page->state().testingVision && page->state().visionTestStage == 1)
      sawPictureDone = sawPictureDone || d->look() == ConnectionStatusPanel::Badge::Look::active;
  });
  poll.start(1);
  button("testVision")->click();
  ASSERT_TRUE(waitIdle(page));
  poll.stop();
  EXPECT_TRUE(sawPictureDone);
  EXPECT_EQ(page->state().visionTestStage, 1);
  EXPECT_FALSE(page->state().vision.testPassed);
  EXPECT_EQ(snackbarText(), QStringLiteral("Vision (Document) failed - HTTP 400"));
  EXPECT_EQ(stored("ai_vision_test_passed_provider"), std::nullopt);

  statuses.clear();
  button("testVision")->click();
  ASSERT_TRUE(waitIdle(page));
  EXPECT_EQ(page->state().visionTestStage, 2);
  EXPECT_EQ(snackbarText(), QStringLiteral("Vision connected - OpenAI (2/2 pass)"));
  EXPECT_EQ(stored("ai_vision_test_passed_provider"), QStringLiteral("openai"));
  // Same mode: the chat still passes its own request before Save.
  EXPECT_EQ(stored("ai_assistant_test_passed_provider"), std::nullopt);
  EXPECT_FALSE(page->saveButton()->isEnabled());
  button("testChat")->click();
  ASSERT_TRUE(waitIdle(page));
  EXPECT_EQ(count(Kind::chat), 1);
  EXPECT_EQ(stored("ai_assistant_test_passed_provider"), QStringLiteral("openai"));
  EXPECT_TRUE(page->saveButton()->isEnabled());
}

TEST_F(AiConnectionTests, ChatStatusesPerProvider) {
  struct Case {
    QString provider, key;
    int status;
    QString shown;
  };
  const QList<Case> cases{
      {"gemini", kGeminiTestKey, 403, "Chat failed - Invalid API key"},
      {"claude", kClaudeKey, 403, "Chat failed - HTTP 403"},
      {"openai", kOpenAiKey, 401, "Chat failed - Invalid API key"},
      {"claude", kClaudeKey, 500, "Chat failed - Server error (500) -- try a different model or the service may be down"},
      {"openai", kOpenAiKey, 200, "Chat connected - OpenAI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider.toStdString() + " " + std::to_string(c.status));
    freshSession();
    const size_t before = server.requests().size();
    set("ai_same_provider", "0");
    storeCloud("assistant", c.provider, c.key, c.provider == "gemini" ? "gemini-2.5-flash" : "m1");
    statuses.clear();
    if (c.status != 200) statuses[Kind::chat] = c.status;
    AiSettingsScreen* page = openPage();
    ASSERT_TRUE(button("testChat")->isEnabled());
    button("testChat")->click();
    button("testChat")->click();  // pressed again while running: nothing more
    page->testAssistant();
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(server.requests().size(), before + 1);
    EXPECT_EQ(snackbarText(), c.shown);
    EXPECT_EQ(page->state().assistant.testPassed, c.status == 200);
    EXPECT_EQ(stored("ai_assistant_test_passed_provider"),
              c.status == 200 ? std::optional<QString>(c.provider) : std::nullopt);
    // The key travels in a header only, never in the address or a shown text.
    for (const HttpTestRequest& r : server.requests()) EXPECT_FALSE(r.target.contains(c.key.toUtf8()));
    EXPECT_FALSE(shownTexts().join('\n').contains(c.key));
  }
}

TEST_F(AiConnectionTests, ChatKeysAndLocalServers) {
  set("ai_same_provider", "0");
  {
    // No key typed or stored: nothing is sent.
    set("assistant_provider", "openai");
    AiSettingsScreen* page = openPage();
    page->testAssistant();
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(snackbarText(), QStringLiteral("Failed - No API key saved"));
    EXPECT_TRUE(server.requests().empty());
  }
  {
    // The mask in the field stands for the stored key.
    freshSession();
    set("ai_same_provider", "0");
    storeCloud("assistant", "openai", kOpenAiKey, "gpt-4o-mini");
    AiSettingsScreen* page = openPage();
    ASSERT_TRUE(isAiKeyMask(page->state().assistant.keyText));
    page->testAssistant();
    ASSERT_TRUE(waitIdle(page));
    ASSERT_EQ(count(Kind::chat), 1);
    EXPECT_EQ(server.requests().back().header("authorization"), "Bearer " + kOpenAiKey.toUtf8());
  }
  struct Local {
    QString provider, url, port;
    int status;
    QString shown;
    bool sent;
  };
  const QList<Local> locals{
      {"jan", "http://169.254.169.254", "1337", 200,
       "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.", false},
      {"ollama", "http://169.254.169.254", "11434", 200,
       "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.", false},
      {"lmstudio", "http://localhost", "", 404, "Chat failed - lmstudio returned HTTP 404.", true},
      {"jan", "http://localhost", "", 200, "Chat connected - Jan AI (Local)", true},
  };
  for (const Local& c : locals) {
    SCOPED_TRACE(c.provider.toStdString() + " " + c.url.toStdString());
    freshSession();
    const size_t before = server.requests().size();
    statuses.clear();
    if (c.status != 200) statuses[Kind::chat] = c.status;
    set("ai_same_provider", "0");
    set("assistant_provider", c.provider);
    set("assistant_" + c.provider + "_model", "chat-model");
    // The loopback server stands in for the local one.
    set("assistant_" + c.provider + "_url", c.url);
    set("assistant_" + c.provider + "_port", c.port.isEmpty() ? QString::number(server.port()) : c.port);
    AiSettingsScreen* page = openPage();
    page->testAssistant();
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(snackbarText(), c.shown);
    EXPECT_EQ(server.requests().size() > before, c.sent);
    if (c.sent) {
      // The chat's own request, with the chosen model.
      EXPECT_EQ(server.requests().back().path, c.provider == "ollama" ? "/api/generate" : "/v1/chat/completions");
      EXPECT_EQ(kindOf(server.requests().back()), Kind::chat);
      EXPECT_TRUE(server.requests().back().body.contains("\"chat-model\""));
    }
    EXPECT_FALSE(page->state().testingAssistant);
  }
}

TEST_F(AiConnectionTests, AClosedPageShowsAndRecordsNothing) {
  set("ai_same_provider", "0");
  storeCloud("assistant", "openai", kOpenAiKey, "gpt-4o-mini");
  set("ai_assistant_test_passed_provider", "openai");
  server.setHandler([this](const HttpTestRequest& r) {
    QTest::qWait(300);
    return answer(r);
  });
  AiSettingsScreen* page = openPage();
  ASSERT_TRUE(page->state().assistant.testPassed);
  QFuture<bool> run = page->testAssistant();
  EXPECT_EQ(stored("ai_assistant_test_passed_provider"), std::nullopt);
  nav->pop();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
  settle();
  EXPECT_FALSE(run.result());
  EXPECT_EQ(stored("ai_assistant_test_passed_provider"), std::nullopt);
  EXPECT_TRUE(snackbarText().isEmpty());
}

TEST_F(AiConnectionTests, TheBuiltInCardHandsBothRolesOverAndBack) {
  {
    set("vision_provider", "gemini");
    AiSettingsScreen* page = openPage();
    EXPECT_EQ(page->builtInCard()->look(), AiBuiltInCard::Look::blocked);
    EXPECT_TRUE(page->builtInCard()->blockedLineShown());
    EXPECT_FALSE(page->builtInCard()->switchBackButton()->isVisibleTo(nav.get()));
    page->builtInCard()->tap();
    EXPECT_EQ(overlay(), nullptr);
  }
  freshSession();
  set("ai_same_provider", "0");
  AiSettingsScreen* page = openPage();
  ASSERT_EQ(page->builtInCard()->look(), AiBuiltInCard::Look::available);
  page->builtInCard()->tap();
  ASSERT_NE(overlay(), nullptr);
  overlay()->finish(false);  // Cancel
  pumpEvents();
  EXPECT_EQ(page->state().vision.provider, QStringLiteral("none"));
  EXPECT_FALSE(page->state().sameProvider);

  page->builtInCard()->tap();
  overlay()->finish(true);
  pumpEvents();
  EXPECT_EQ(page->builtInCard()->look(), AiBuiltInCard::Look::active);
  EXPECT_EQ(page->state().vision.provider, QStringLiteral("coinwren"));
  EXPECT_EQ(page->state().assistant.provider, QStringLiteral("coinwren"));
  EXPECT_TRUE(page->state().sameProvider);
  EXPECT_FALSE(page->providerBlock()->isEnabled());
  EXPECT_FALSE(page->saveButton()->isEnabled());
  EXPECT_EQ(label("connectionHint"), QStringLiteral("Test the Coinwren AI connection to enable Save."));

  // Tested before any save: the managed service answers though nothing names it yet.
  EXPECT_EQ(stored("vision_provider"), std::nullopt);
  QFuture<bool> all = page->testAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return all.isFinished(); }, 20000)) << snackbarText().toStdString();
  EXPECT_TRUE(all.result()) << snackbarText().toStdString();
  EXPECT_EQ(count(Kind::picture), 1);
  EXPECT_EQ(count(Kind::document), 1);
  EXPECT_EQ(count(Kind::chat), 1);  // the chat passes its own request
  EXPECT_EQ(snackbarText(), QStringLiteral("Chat connected - Coinwren AI"));
  EXPECT_TRUE(page->saveButton()->isEnabled());

  // Back to the own API: stage kept, tests cleared, the panel gone.
  page->builtInCard()->switchBackButton()->click();
  ASSERT_NE(overlay(), nullptr);
  overlay()->finish(true);
  pumpEvents();
  EXPECT_EQ(page->state().vision.provider, QStringLiteral("none"));
  EXPECT_EQ(page->state().assistant.provider, QStringLiteral("none"));
  EXPECT_EQ(page->state().visionTestStage, 2);
  EXPECT_FALSE(page->state().vision.testPassed);
  EXPECT_FALSE(shown("aiConnectionStatusSlot"));
  EXPECT_FALSE(page->saveButton()->isEnabled());
}

TEST_F(AiConnectionTests, TheAccessLevelTileOpensTheChooserAndReloads) {
  set("ai_statement_tier", "7");
  AiSettingsScreen* page = openPage(599);
  EXPECT_EQ(page->accessLevelTile()->levelText(), QStringLiteral("Level 7"));
  page->accessLevelTile()->tap();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->objectName(), QStringLiteral("aiConsentSheet"));
  set("ai_statement_tier", "2");  // what the chooser stores
  overlay()->finish(QVariant());
  settle(50);
  EXPECT_EQ(page->accessLevelTile()->levelText(), QStringLiteral("Level 2 -- Banking & Cards"));

  resizeWindow(600, 900);
  page->accessLevelTile()->tap();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->objectName(), QStringLiteral("aiConsentDialog"));
  saveGalleryShot(nav.get(), "ai_setup_tier_dialog_600");
  overlay()->finish(QVariant());
  settle(50);
}

TEST_F(AiConnectionTests, Gallery) {
  for (const int width : {420, 1000}) {
    const QString w = QString::number(width);
    {
      freshSession();
      set("vision_provider", "gemini");
      AiSettingsScreen* page = openPage(width, 1300);
      (void)page;
      saveGalleryShot(nav.get(), "ai_tests_card_blocked_" + w);
    }
    {
      freshSession();
      openPage(width, 900);
      saveGalleryShot(nav.get(), "ai_tests_card_available_" + w);
    }
    {
      freshSession();
      set("vision_provider", "coinwren");
      set("assistant_provider", "coinwren");
      openPage(width, 1000);
      saveGalleryShot(nav.get(), "ai_tests_card_active_" + w);
    }
    {
      // Stage 1 while the document is read.
      freshSession();
      set("ai_same_provider", "0");
      storeCloud("vision", "openai", kOpenAiKey, "gpt-4o");
      set("assistant_provider", "ollama");
      set("ai_assistant_test_passed_provider", "ollama");
      AiSettingsScreen* page = openPage(width, 1500);
      server.setHandler([this](const HttpTestRequest& r) {
        if (kindOf(r) == Kind::document) QTest::qWait(1500);
        return answer(r);
      });
      page->testVision();
      QTest::qWaitFor([&] { return page->state().visionTestStage == 1; }, 10000);
      pumpEvents();
      saveGalleryShot(nav.get(), "ai_tests_panel_stage1_" + w);
      ASSERT_TRUE(waitIdle(page));
      settle(50);
      saveGalleryShot(nav.get(), "ai_tests_panel_passed_" + w);
    }
  }
}

}  // namespace
}  // namespace cw::test
