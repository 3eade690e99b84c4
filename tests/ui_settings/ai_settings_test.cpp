// The AI Setup page: loading, the save rules, the key check, the model lists
// and the sections each provider shows.
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <QGraphicsOpacityEffect>
#include "ai_settings_fixture.h"
#include "core/database/daos/error_log_dao.h"
#include "features/settings/ui/local_ai_guide_screen.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

using AiSettingsLoad = AiSettingsTest;
using AiSettingsSave = AiSettingsTest;
using AiKeyCheck = AiSettingsTest;
using AiModelLists = AiSettingsTest;
using AiSections = AiSettingsTest;

const QByteArray kGeminiModels =
    R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent"]},)"
    R"({"name":"models/gemini-2.5-pro","supportedGenerationMethods":["generateContent"]}]})";

TEST_F(AiSettingsLoad, NothingStoredGivesDefaultsAndNoSave) {
  AiSettingsScreen* page = openPage();
  const AiSettingsState& s = page->state();
  EXPECT_FALSE(s.loading);
  EXPECT_EQ(s.vision.provider, "none");
  EXPECT_EQ(s.assistant.provider, "none");
  EXPECT_TRUE(s.sameProvider);  // an absent switch is on
  EXPECT_TRUE(page->sameProviderSwitch()->isChecked());
  EXPECT_EQ(s.statementTier, 1);
  for (const AiRoleSettings* f : {&s.vision, &s.assistant}) {
    EXPECT_EQ(f->ollama.url, "http://localhost");
    EXPECT_EQ(f->ollama.port, "11434");
    EXPECT_EQ(f->jan.port, "1337");
    EXPECT_EQ(f->lmStudio.port, "1234");
  }
  EXPECT_FALSE(page->saveButton()->isEnabled());
  EXPECT_EQ(page->visionTile()->title(), "AI Provider");
  EXPECT_EQ(page->visionTile()->summary(), "Not configured");
  EXPECT_TRUE(page->assistantTile()->isHidden());
}

TEST_F(AiSettingsLoad, RouteOpensThePageWithoutBackFromOnboarding) {
  registerAiSettingsScreen(aiSettingsServices());
  for (const bool onboarding : {false, true}) {
    QWidget* built =
        AppRouter::onGenerateRoute({QStringLiteral("/settings/ai"), QVariantMap{{"fromOnboarding", onboarding}}}).page;
    std::unique_ptr<QWidget> owner(built);
    auto* page = qobject_cast<AiSettingsScreen*>(built);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fromOnboarding(), onboarding);
    EXPECT_EQ(page->findChild<QWidget*>("screenBack") != nullptr, !onboarding);
  }
  AppRouter::unregisterScreen("AiSettingsScreen");
}

TEST_F(AiSettingsLoad, StoredValuesAndTestResultsAreRead) {
  struct Case {
    QMap<QString, QString> values;
    bool same;
    int tier;
    bool visionPassed;
    bool assistantPassed;
  };
  const std::vector<Case> cases = {
      {{{"ai_same_provider", "0"}, {"ai_statement_tier", "abc"}}, false, 1, false, false},
      {{{"ai_same_provider", "yes"}, {"ai_statement_tier", "3"}}, true, 3, false, false},
      {{{"ai_statement_tier", "7"},
        {"vision_provider", "ollama"},
        {"ai_vision_test_passed_provider", "ollama"},
        {"assistant_provider", "claude"},
        {"ai_assistant_test_passed_provider", "openai"}},
       true,
       7,
       true,
       false},
      // "none" never counts as passed.
      {{{"ai_vision_test_passed_provider", "none"}, {"ai_assistant_test_passed_provider", "none"}},
       true,
       1,
       false,
       false},
  };
  for (const Case& c : cases) {
    freshSession();
    for (auto it = c.values.begin(); it != c.values.end(); ++it) set(it.key(), it.value());
    AiSettingsScreen* page = openPage();
    SCOPED_TRACE(c.values.keys().join(',').toStdString());
    EXPECT_EQ(page->state().sameProvider, c.same);
    EXPECT_EQ(page->state().statementTier, c.tier);
    EXPECT_EQ(page->state().vision.testPassed, c.visionPassed);
    EXPECT_EQ(page->state().assistant.testPassed, c.assistantPassed);
  }
}

TEST_F(AiSettingsLoad, StoredKeyShowsTheMaskAndCountsAsVerified) {
  set("vision_provider", "openai");
  set("assistant_provider", "ollama");
  set("ai_same_provider", "0");
  set("vision_openai_model", "gpt-4o");
  set("openai_models_json", R"(["gpt-4o","gpt-4o-mini"])");
  set("assistant_ollama_url", "http://10.0.0.8");
  set("assistant_ollama_model", "llama3.1:8b");
  store.write("vision_api_key_openai", "sk-stored-openai");
  store.write("assistant_api_key_ollama", "never-read");
  AiSettingsScreen* page = openPage();
  const AiSettingsState& s = page->state();
  EXPECT_EQ(s.vision.keyText, "----------------");
  EXPECT_TRUE(s.vision.keySaved);
  EXPECT_TRUE(s.vision.keyVerified);
  EXPECT_FALSE(s.assistant.keySaved);  // keys are read only for cloud providers
  EXPECT_EQ(s.vision.models, QStringList({"gpt-4o", "gpt-4o-mini"}));
  EXPECT_EQ(s.vision.model, "gpt-4o");
  EXPECT_EQ(s.assistant.ollama.url, "http://10.0.0.8");
  EXPECT_EQ(s.assistant.ollamaModels.selected, "llama3.1:8b");
  EXPECT_TRUE(s.canTestVision());
  EXPECT_TRUE(s.canTestAssistant());

  AiApiKeyField* field = section(page, AiRole::Vision)->keyField();
  EXPECT_EQ(field->labelText(), "API Key (saved)");
  EXPECT_TRUE(field->hintShown());
  EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(field->edit()->displayText().contains(u'-'));
  EXPECT_EQ(field->statusText(), "API key verified");
  EXPECT_EQ(page->visionTile()->title(), "Vision Parser");
  EXPECT_EQ(page->visionTile()->summary(), "OpenAI \u00b7 gpt-4o");
  // A local server's role names its chosen model as a cloud one does.
  EXPECT_EQ(page->assistantTile()->summary(), "Ollama (Local) \u00b7 llama3.1:8b");
}

TEST_F(AiSettingsSave, StoredKeySurvivesAndOtherProvidersKeysOfTheRoleGo) {
  set("vision_provider", "openai");
  set("ai_vision_test_passed_provider", "openai");
  set("ai_assistant_test_passed_provider", "openai");  // one provider, both roles tested
  set("vision_openai_model", "gpt-4o");
  for (const char* p : {"gemini", "claude", "jan", "lmstudio", "ollama"})
    store.write(QString("vision_api_key_") + p, "old");
  store.write("vision_api_key_openai", "sk-stored-openai");
  AiSettingsScreen* page = openPage();
  ASSERT_TRUE(page->saveButton()->isEnabled());
  QPointer<AiSettingsScreen> alive(page);
  click(page->saveButton());
  pumpEvents();
  EXPECT_EQ(snackbarText(), "AI settings saved");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // the page was popped
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(store.read("vision_api_key_openai"), "sk-stored-openai");
  for (const char* p : {"gemini", "claude", "jan", "lmstudio"})
    EXPECT_FALSE(store.read(QString("vision_api_key_") + p).has_value()) << p;
  EXPECT_EQ(store.read("vision_api_key_ollama"), "old");  // never one of the cleaned entries
  EXPECT_EQ(stored("ai_enabled"), "1");
  EXPECT_EQ(stored("vision_provider"), "openai");
  EXPECT_EQ(stored("assistant_provider"), "openai");
  EXPECT_EQ(stored("assistant_openai_model"), "gpt-4o");
  EXPECT_EQ(stored("ai_access_level"), "minimal");
  EXPECT_EQ(stored("ai_statement_tier"), "1");
  EXPECT_EQ(stored("ollama_port"), "11434");
  EXPECT_EQ(stored("assistant_lmstudio_port"), "1234");
  EXPECT_FALSE(stored("assistant_ollama_model").has_value());
}

TEST_F(AiSettingsSave, SameModeWritesTheAssistantFromTheVisionFields) {
  set("vision_provider", "gemini");
  set("assistant_provider", "lmstudio");
  set("ai_same_provider", "0");
  set("gemini_models_json", R"(["gemini-2.5-flash","gemini-2.5-pro"])");
  set("vision_gemini_primary_model", "gemini-2.5-pro");
  set("vision_gemini_backup_model", "gemini-2.5-flash");
  set("assistant_gemini_primary_model", "gemini-1.0-pro");
  set("ollama_url", "http://192.168.1.5");
  set("lmstudio_url", "http://10.1.1.1");
  AiSettingsScreen* page = openPage();
  click(page->sameProviderSwitch());
  pumpEvents();
  ASSERT_TRUE(page->state().sameProvider);
  EXPECT_EQ(page->state().assistant.provider, "gemini");
  EXPECT_EQ(page->state().assistant.geminiPrimary, "gemini-2.5-pro");
  EXPECT_EQ(page->state().assistant.lmStudio.url, "http://10.1.1.1");
  typeKey(page, AiRole::Vision, "  " + kGeminiTestKey + " ");
  page->save();
  pumpEvents();
  EXPECT_EQ(snackbarText(), "AI settings saved");
  EXPECT_EQ(stored("ai_same_provider"), "1");
  EXPECT_EQ(stored("assistant_provider"), "gemini");
  EXPECT_EQ(stored("assistant_gemini_primary_model"), "gemini-2.5-pro");
  EXPECT_EQ(stored("assistant_gemini_backup_model"), "gemini-2.5-flash");
  EXPECT_FALSE(stored("assistant_gemini_tertiary_model").has_value());
  EXPECT_EQ(stored("assistant_ollama_url"), "http://192.168.1.5");
  EXPECT_EQ(stored("assistant_lmstudio_url"), "http://10.1.1.1");
  EXPECT_EQ(store.read("vision_api_key_gemini"), kGeminiTestKey);
  EXPECT_EQ(store.read("assistant_api_key_gemini"), kGeminiTestKey);
}

TEST_F(AiSettingsSave, BlockedAddressesStopTheSaveBeforeAnyWrite) {
  struct Case {
    bool same;
    QString visionUrl;
    QString assistantUrl;
    QString error;  // empty: the save goes through
  };
  const std::vector<Case> cases = {
      {true, "http://169.254.169.254", "http://localhost",
       "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead."},
      {false, "http://localhost", "http://[fe80::1]",
       "Blocked: IPv6 link-local addresses (fe80::) are not allowed. Use localhost or a LAN IP."},
      {false, "http://localhost", "http//bad url", "Blocked: Invalid URL format."},
      // In same mode the assistant uses the vision address; its own hidden one is not checked.
      {true, "http://localhost", "http://169.254.169.254", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.visionUrl + " / " + c.assistantUrl).toStdString());
    freshSession();
    set("ai_same_provider", c.same ? "1" : "0");
    set("vision_provider", "ollama");
    set("assistant_provider", "ollama");
    set("ai_vision_test_passed_provider", "ollama");
    set("ai_assistant_test_passed_provider", "ollama");
    set("ollama_url", c.visionUrl);
    set("assistant_ollama_url", c.assistantUrl);
    set("ai_statement_tier", "2");
    AiSettingsScreen* page = openPage();
    page->save();
    pumpEvents();
    if (c.error.isEmpty()) {
      EXPECT_EQ(snackbarText(), "AI settings saved");
      EXPECT_EQ(stored("ai_access_level"), "banks_only");
    } else {
      EXPECT_EQ(snackbarText(), c.error);
      EXPECT_FALSE(stored("ai_enabled").has_value());
      EXPECT_FALSE(page->state().saving);
    }
  }
}

TEST_F(AiSettingsSave, PublicAddressNeedsConsent) {
  set("ai_same_provider", "0");
  set("vision_provider", "ollama");
  set("ai_vision_test_passed_provider", "ollama");
  set("ollama_url", "http://203.0.113.7");
  AiSettingsScreen* page = openPage();
  page->save();
  pumpEvents();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->options().barrierDismissible);
  click(dialog->findChild<QPushButton*>("wanCancel"));
  pumpEvents();
  EXPECT_EQ(page->state().vision.ollama.url, "http://localhost");
  EXPECT_EQ(section(page, AiRole::Vision)->addressFields()->urlEdit()->text(), "http://localhost");
  EXPECT_FALSE(stored("ai_enabled").has_value());
  EXPECT_TRUE(page->wanBannerTexts().isEmpty());

  // Typed again and accepted: the save goes on and the banner shows. The
  // first write fails: nothing is kept and the page stays.
  auto* url = section(page, AiRole::Vision)->addressFields()->urlEdit();
  url->selectAll();
  QTest::keyClicks(url, "http://203.0.113.7");
  failWritesTo("app_config");
  page->save();
  pumpEvents();
  dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  click(dialog->findChild<QPushButton*>("wanAccept"));
  pumpEvents();
  EXPECT_EQ(snackbarText(), "Failed to save settings");
  EXPECT_EQ(page->wanBannerTexts(),
            QStringList{"Vision Parser: Using public internet Ollama URL. Financial data may be exposed."});
  EXPECT_FALSE(page->state().saving);
  EXPECT_TRUE(page->saveButton()->isEnabled());
  EXPECT_FALSE(stored("ai_enabled").has_value());  // one transaction: no write stays
  EXPECT_EQ(nav->topPage(), page);

  db().customStatement("DROP TRIGGER fail_app_config_INSERT", {}, {});
  db().customStatement("DROP TRIGGER fail_app_config_UPDATE", {}, {});
  page->save();
  pumpEvents();
  ASSERT_NE(overlay(), nullptr);
  click(overlay()->findChild<QPushButton*>("wanAccept"));
  pumpEvents();
  EXPECT_EQ(snackbarText(), "AI settings saved");
  EXPECT_EQ(stored("ollama_url"), "http://203.0.113.7");
}

TEST_F(AiKeyCheck, OnePingAfterTheLastKeystroke) {
  aiSettingsServices().keyCheckDelayMs = 900;
  int pings = 0;
  server.setHandler([&pings](const HttpTestRequest&) {
    ++pings;
    return HttpTestResponse::json(kGeminiModels);
  });
  AiSettingsScreen* page = openPage();
  chooseProvider(page, AiRole::Vision, "gemini");
  for (const QChar ch : QStringLiteral("AIzaX")) {
    typeKey(page, AiRole::Vision, QString(ch));
    QTest::qWait(100);
  }
  EXPECT_TRUE(page->keyTimer(AiRole::Vision).isActive());
  EXPECT_GT(page->keyTimer(AiRole::Vision).remainingTime(), 500);
  EXPECT_EQ(pings, 0);
  ASSERT_TRUE(
      waitFor([&] { return page->state().vision.keyVerified && !page->state().vision.models.isEmpty(); }, 5000));
  pumpEvents();
  EXPECT_EQ(pings, 2);  // the check, then the model list
  EXPECT_EQ(page->state().vision.geminiPrimary, "gemini-2.5-flash");
  EXPECT_EQ(section(page, AiRole::Vision)->keyField()->statusText(), "API key verified");
}

TEST_F(AiKeyCheck, MaskAndLocalProvidersNeverPing) {
  serve({{"/v1/models", HttpTestResponse::json(R"({"data":[]})")}});
  set("vision_provider", "openai");
  set("ai_same_provider", "0");
  set("assistant_provider", "lmstudio");
  store.write("vision_api_key_openai", "sk-stored");
  AiSettingsScreen* page = openPage();
  typeKey(page, AiRole::Vision, "x");  // the field still begins with the mask
  typeKey(page, AiRole::Assistant, "lm-key");
  settle(300);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(page->state().vision.keyVerified);
  EXPECT_FALSE(page->keyTimer(AiRole::Assistant).isActive());
}

TEST_F(AiKeyCheck, RejectedKeyStaysSilentAndUnverified) {
  serve({{"/v1/models", HttpTestResponse::json(R"({"error":"bad key"})", 401)}});
  AiSettingsScreen* page = openPage();
  page->setSameProvider(false);
  chooseProvider(page, AiRole::Assistant, "claude");
  typeKey(page, AiRole::Assistant, "sk-ant-wrong");
  const QString warning = snackbarText();
  // The warning names the host the key and the data go to.
  EXPECT_EQ(warning, "This API key will send financial data to Claude at " +
                         QUrl(AiProviderEnvironment::current().endpoints.anthropicBase).host() +
                         ", an external cloud service.");
  ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }, 3000));
  settle(300);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(page->state().assistant.keyVerified);
  EXPECT_FALSE(page->state().assistant.keyVerifying);
  EXPECT_EQ(section(page, AiRole::Assistant)->keyField()->statusText(), "");
  EXPECT_EQ(snackbarText(), warning);  // nothing said about the key
}

TEST_F(AiKeyCheck, ChosenPrimaryStaysAndAStaleAnswerIsDropped) {
  set("vision_provider", "gemini");
  set("vision_gemini_primary_model", "gemini-2.5-pro");
  HttpTestResponse slow = HttpTestResponse::json(kGeminiModels);
  slow.delayMs = 300;
  serve({{"/v1beta/models", slow}});
  AiSettingsScreen* page = openPage();
  typeKey(page, AiRole::Vision, kGeminiTestKey);
  ASSERT_TRUE(waitFor([&] { return page->state().vision.keyVerifying; }, 2000));
  // The key changes while its check runs; the next check waits longer than the answer.
  aiSettingsServices().keyCheckDelayMs = 5000;
  typeKey(page, AiRole::Vision, "Z");
  ASSERT_TRUE(waitFor([&] { return !page->state().vision.keyVerifying; }, 3000));
  settle(200);
  EXPECT_FALSE(page->state().vision.keyVerified);
  EXPECT_EQ(server.requests().size(), 1u);  // no model list for the old key
  EXPECT_TRUE(page->state().vision.models.isEmpty());

  aiSettingsServices().keyCheckDelayMs = 60;
  typeKey(page, AiRole::Vision, "Y");
  ASSERT_TRUE(
      waitFor([&] { return page->state().vision.keyVerified && !page->state().vision.models.isEmpty(); }, 5000));
  settle(100);
  EXPECT_EQ(page->state().vision.geminiPrimary, "gemini-2.5-pro");  // chosen before, so kept
}

TEST_F(AiKeyCheck, GeminiKeyStaysOutOfAddressesTextsAndLogs) {
  int calls = 0;
  server.setHandler([&calls](const HttpTestRequest&) {
    // The check passes, the model list fails.
    return ++calls == 1 ? HttpTestResponse::json("{}") : HttpTestResponse::json(R"({"error":"boom"})", 500);
  });
  AiSettingsScreen* page = openPage();
  chooseProvider(page, AiRole::Vision, "gemini");
  typeKey(page, AiRole::Vision, kGeminiTestKey);
  ASSERT_TRUE(waitFor([&] { return page->state().vision.modelsError.has_value(); }, 5000));
  settle(100);
  EXPECT_EQ(section(page, AiRole::Vision)->modelSection()->errorText(), "Gemini models endpoint returned HTTP 500.");
  ASSERT_EQ(server.requests().size(), 2u);
  for (const HttpTestRequest& r : server.requests()) {
    EXPECT_EQ(r.header("x-goog-api-key"), kGeminiTestKey.toUtf8());
    EXPECT_FALSE(r.target.contains(kGeminiTestKey.toUtf8()));
  }
  for (const QUrl& u : transport.requested()) EXPECT_FALSE(u.toString().contains(kGeminiTestKey));
  section(page, AiRole::Vision)->keyField()->eyeButton()->click();  // shown in clear on request only
  pumpEvents();
  QStringList texts = shownTexts();
  texts.removeAll(kGeminiTestKey);  // the field itself, shown at the user's request
  for (const QString& t : texts) EXPECT_FALSE(t.contains(kGeminiTestKey)) << t.toStdString();
  page->save();
  pumpEvents();
  for (const ErrorLogData& e : db().dao<ErrorLogDao>().getRecentErrors()) {
    EXPECT_FALSE(e.message.contains(kGeminiTestKey));
  }
  for (const QueryRow& row : db().customSelect("SELECT key, value FROM app_config"))
    EXPECT_FALSE(row.textOrNull("value").value_or("").contains(kGeminiTestKey)) << row.text("key").toStdString();
}

TEST_F(AiModelLists, LocalListClearsAnUnlistedChoiceAndNamesTheUnreachableServer) {
  set("ai_same_provider", "0");
  set("assistant_provider", "ollama");
  set("assistant_ollama_model", "old-model");
  serve({{"/api/tags", HttpTestResponse::json(R"({"models":[{"name":"llama3.1:8b"},{"name":"mistral:7b"}]})")}});
  AiSettingsScreen* page = openPage();
  AiOllamaModelPicker* picker = section(page, AiRole::Assistant)->localPicker();
  ASSERT_FALSE(picker->isHidden());
  click(picker->fetchButton());
  ASSERT_TRUE(waitFor([&] { return !page->state().assistant.ollamaModels.models.isEmpty(); }, 5000));
  pumpEvents();
  EXPECT_EQ(page->state().assistant.ollamaModels.selected, std::nullopt);
  EXPECT_EQ(server.requests().back().path, "/api/tags");
  EXPECT_EQ(transport.requested().back(), QUrl("http://localhost:11434/api/tags"));
  picker->combo()->setCurrentIndex(1);
  Q_EMIT picker->combo()->activated(1);
  settle(50);
  EXPECT_EQ(page->state().assistant.ollamaModels.selected, "mistral:7b");
  click(picker->fetchButton());  // a listed choice stays
  ASSERT_TRUE(waitFor(
      [&] { return !page->state().assistant.ollamaModels.loading && !page->state().assistant.ollamaModels.models.isEmpty(); }, 5000));
  EXPECT_EQ(page->state().assistant.ollamaModels.selected, "mistral:7b");

  chooseProvider(page, AiRole::Assistant, "lmstudio");
  picker = section(page, AiRole::Assistant)->localPicker();
  click(picker->fetchButton());  // LM Studio answers 404
  ASSERT_TRUE(waitFor([&] { return page->state().assistant.lmModels.error.has_value(); }, 5000));
  pumpEvents();
  EXPECT_EQ(picker->errorLabel()->text(), "Could not reach LM Studio. Check URL and port.");
  EXPECT_TRUE(page->state().assistant.lmModels.models.isEmpty());
  EXPECT_EQ(transport.requested().back(), QUrl("http://localhost:1234/v1/models"));
}

TEST_F(AiModelLists, RefusedLocalAddressSendsNothing) {
  set("ai_same_provider", "0");
  set("assistant_provider", "jan");
  set("assistant_jan_url", "http://169.254.169.254");
  AiSettingsScreen* page = openPage();
  click(section(page, AiRole::Assistant)->localPicker()->fetchButton());
  settle(100);
  EXPECT_EQ(page->state().assistant.janModels.error,
            "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.");
  EXPECT_TRUE(transport.requested().empty());
}

TEST_F(AiModelLists, CloudFetchUsesTheStoredKeyBehindTheMask) {
  set("vision_provider", "openai");
  store.write("vision_api_key_openai", "sk-stored-openai");
  serve({{"/v1/models", HttpTestResponse::json(R"({"data":[{"id":"gpt-4o"},{"id":"gpt-4.1"}]})")}});
  AiSettingsScreen* page = openPage();
  CloudModelSection* models = section(page, AiRole::Vision)->modelSection();
  EXPECT_TRUE(models->hintShown());
  EXPECT_EQ(models->fetchButton()->text(), "Fetch Models");
  click(models->fetchButton());
  ASSERT_TRUE(waitFor([&] { return page->state().vision.models.size() == 2; }, 5000));
  settle(50);
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer sk-stored-openai");
  EXPECT_EQ(models->fetchButton()->text(), "Refresh");
  EXPECT_FALSE(models->hintShown());
  EXPECT_EQ(stored("openai_models_json"), R"(["gpt-4.1","gpt-4o"])");
  EXPECT_EQ(page->state().vision.model, std::nullopt);  // a fetch chooses nothing

  // No key at all: the user is told, nothing is sent.
  const size_t sent = server.requests().size();
  chooseProvider(page, AiRole::Vision, "claude");
  click(section(page, AiRole::Vision)->modelSection()->fetchButton());
  pumpEvents();
  EXPECT_EQ(snackbarText(), "Enter and save your API key before fetching models.");
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(AiSections, EachProviderShowsItsParts) {
  struct Case {
    QString provider;
    bool key, models, address, guide;
  };
  // A local server lists its own models in its picker (for either role);
  // Jan and LM Studio keep a key field for a server that asks for one.
  const std::vector<Case> cases = {
      {"none", false, false, false, false},  {"gemini", true, true, false, true},   {"claude", true, true, false, true},
      {"openai", true, true, false, true},   {"ollama", false, false, true, false}, {"jan", true, false, true, false},
      {"lmstudio", true, false, true, false},
  };
  AiSettingsScreen* page = openPage();
  page->setSameProvider(false);
  for (const Case& c : cases) {
    for (AiRole role : {AiRole::Vision, AiRole::Assistant}) {
      SCOPED_TRACE(c.provider.toStdString() + (role == AiRole::Vision ? " vision" : " assistant"));
      chooseProvider(page, role, c.provider);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      AiProviderContent* s = section(page, role);
      EXPECT_EQ(!s->keyField()->isHidden(), c.key);
      EXPECT_EQ(!s->modelSection()->isHidden(), c.models);
      EXPECT_EQ(!s->addressFields()->isHidden(), c.address);
      EXPECT_EQ(s->guide()->hasContent() && !s->guide()->parentWidget()->isHidden(), c.guide);
      EXPECT_EQ(!s->localPicker()->isHidden(), c.address);
    }
  }
  // Each local server keeps its own address and default port.
  chooseProvider(page, AiRole::Vision, "jan");
  EXPECT_EQ(section(page, AiRole::Vision)->addressFields()->portEdit()->text(), "1337");
  chooseProvider(page, AiRole::Vision, "lmstudio");
  EXPECT_EQ(section(page, AiRole::Vision)->addressFields()->portEdit()->text(), "1234");
  // The managed service is not offered in the drop-down.
  EXPECT_EQ(section(page, AiRole::Vision)->dropdown()->combo()->findData("coinwren"), -1);
}

TEST_F(AiSections, SlotsOfferNoneWhereAllowedAndWarnOfRetiredModels) {
  set("ai_same_provider", "0");
  set("vision_provider", "gemini");
  set("gemini_models_json", R"(["gemini-2.5-flash","gemini-2.5-pro"])");
  set("vision_gemini_primary_model", "gemini-2.0-flash");  // retired and no longer listed
  set("vision_gemini_backup_model", "gemini-2.5-pro");
  set("assistant_provider", "openai");
  set("openai_models_json", R"(["gpt-4o"])");
  set("assistant_openai_model", "gpt-3.5-turbo");
  AiSettingsScreen* page = openPage();
  QComboBox* primary = slotCombo(page, AiRole::Vision, "Primary Model (required)");
  QComboBox* backup = slotCombo(page, AiRole::Vision, "Backup Model (required)");
  QComboBox* tertiary = slotCombo(page, AiRole::Vision, "Tertiary Model (optional)");
  ASSERT_TRUE(primary && backup && tertiary);
  EXPECT_EQ(entries(primary), QStringList({"gemini-2.5-flash", "gemini-2.5-pro"}));
  EXPECT_EQ(primary->currentIndex(), -1);  // the stored model is not listed
  EXPECT_EQ(backup->currentText(), "gemini-2.5-pro");
  EXPECT_EQ(entries(tertiary), QStringList({"- None -", "gemini-2.5-flash", "gemini-2.5-pro"}));
  EXPECT_EQ(section(page, AiRole::Vision)->modelSection()->bannerTexts(),
            QStringList{"Model \"gemini-2.0-flash\" may no longer be available. Please select a replacement."});
  QComboBox* single = slotCombo(page, AiRole::Assistant, "Model (optional)");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(entries(single), QStringList({"- None -", "gpt-4o"}));
  EXPECT_EQ(section(page, AiRole::Assistant)->modelSection()->bannerTexts(),
            QStringList{"Model \"gpt-3.5-turbo\" may no longer be available. Please select a replacement."});

  // Choosing models: a new primary clears the vision test; "- None -" is no model.
  pick(primary, "gemini-2.5-flash");
  EXPECT_EQ(page->state().vision.geminiPrimary, "gemini-2.5-flash");
  EXPECT_TRUE(section(page, AiRole::Vision)->modelSection()->bannerTexts().isEmpty());
  EXPECT_EQ(page->visionTile()->summary(), "Gemini \u00b7 gemini-2.5-flash");
  pick(slotCombo(page, AiRole::Vision, "Tertiary Model (optional)"), "gemini-2.5-pro");
  pick(slotCombo(page, AiRole::Vision, "Tertiary Model (optional)"), "- None -");
  EXPECT_EQ(page->state().vision.geminiTertiary, std::nullopt);
  pick(slotCombo(page, AiRole::Assistant, "Model (optional)"), "gpt-4o");
  EXPECT_EQ(page->state().assistant.model, "gpt-4o");
  EXPECT_EQ(page->assistantTile()->summary(), "OpenAI \u00b7 gpt-4o");
}

TEST_F(AiSections, ChangesClearTheTestsTheyTouch) {
  set("ai_same_provider", "1");
  set("vision_provider", "ollama");
  set("assistant_provider", "ollama");
  set("ai_vision_test_passed_provider", "ollama");
  set("ai_assistant_test_passed_provider", "ollama");
  AiSettingsScreen* page = openPage();
  ASSERT_TRUE(page->state().canSave());
  EXPECT_TRUE(page->saveButton()->isEnabled());
  chooseProvider(page, AiRole::Vision, "openai");
  EXPECT_FALSE(page->state().vision.testPassed);
  EXPECT_FALSE(page->state().assistant.testPassed);
  EXPECT_EQ(page->state().assistant.provider, "ollama");  // the assistant fields wait while same mode is on
  EXPECT_FALSE(page->saveButton()->isEnabled());
  EXPECT_FALSE(page->state().canTestVision());  // a cloud provider needs a verified key and a model

  // The cloud warning comes once per provider choice.
  typeKey(page, AiRole::Vision, "s");
  Snackbar* first = Snackbar::current(nav.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "This API key will send financial images to OpenAI at " +
                               QUrl(AiProviderEnvironment::current().endpoints.openAiBase).host() +
                               ", an external cloud service.");
  typeKey(page, AiRole::Vision, "k");
  EXPECT_EQ(Snackbar::current(nav.get()), first);
  chooseProvider(page, AiRole::Vision, "claude");
  EXPECT_TRUE(page->state().vision.keyText.isEmpty());
  EXPECT_TRUE(section(page, AiRole::Vision)->keyField()->edit()->text().isEmpty());
  typeKey(page, AiRole::Vision, "x");
  EXPECT_NE(Snackbar::current(nav.get()), first);
}

TEST_F(AiSections, ManagedServiceFadesTheBlock) {
  set("vision_provider", "coinwren");
  AiSettingsScreen* page = openPage();
  EXPECT_FALSE(page->providerBlock()->isEnabled());
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->providerBlock()->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_DOUBLE_EQ(fade->opacity(), 0.4);
  EXPECT_EQ(page->visionTile()->summary(), "Not configured");
  EXPECT_TRUE(page->state().canTestVision());
}

TEST_F(AiSections, TheLocalAiBannerNamesThisPlatformsMachines) {
  EXPECT_EQ(localAiInfoBannerText("macos"),
            "Have a Mac with 16 GB RAM or a gaming PC? You might be able to run AI at home for free.");
  EXPECT_EQ(localAiInfoBannerText("windows"),
            "Have a Windows PC with 16 GB RAM or a gaming GPU? You might be able to run AI at home for free.");
  EXPECT_EQ(localAiInfoBannerText("linux"),
            "Have a Linux PC with 16 GB RAM or a gaming GPU? You might be able to run AI at home for free.");
  AiSettingsScreen* page = openPage();
  auto* text = page->findChild<QLabel*>("localAiInfoText");
  ASSERT_NE(text, nullptr);
#if defined(Q_OS_LINUX)
  EXPECT_EQ(text->text(), localAiInfoBannerText("linux")) << "no Mac named on Linux";
#endif
}

TEST_F(AiSections, GuideIsADialogFrom700AndAPageBelow) {
  for (const int width : {699, 700}) {
    SCOPED_TRACE(width);
    AiSettingsScreen* page = openPage(width, 800);
    auto* banner = page->findChild<LocalAiInfoBanner*>();
    ASSERT_NE(banner, nullptr);
    click(banner);
    pumpEvents();
    if (width < 700) {
      auto* guide = nav->topPage()->findChild<LocalAiGuideScreen*>();
      if (!guide) guide = qobject_cast<LocalAiGuideScreen*>(nav->topPage());
      ASSERT_NE(guide, nullptr);
      EXPECT_FALSE(guide->inDialog());
      EXPECT_EQ(guide->findChild<QToolButton*>("guideClose"), nullptr);
    } else {
      ModalOverlay* dialog = overlay();
      ASSERT_NE(dialog, nullptr);
      auto* guide = qobject_cast<LocalAiGuideScreen*>(dialog->content());
      ASSERT_NE(guide, nullptr);
      EXPECT_TRUE(guide->inDialog());
      EXPECT_LE(dialog->surface()->width(), 520);
      EXPECT_LE(dialog->surface()->height(), qRound(800 * 0.88));
      click(guide->findChild<QToolButton*>("guideClose"));
      pumpEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(overlay(), nullptr);
      EXPECT_EQ(nav->topPage(), page);  // only the dialog closed
    }
  }
}

TEST(AiSettingsRules, SummaryKeyChangesAndGates) {
  const std::vector<std::tuple<QString, std::optional<QString>, QString>> summaries = {
      {"none", QString("gpt-4o"), "Not configured"},
      {"claude", QString(""), "Claude"},
      {"claude", std::nullopt, "Claude"},
      {"gemini", QString("gemini-2.5-flash"), "Gemini \u00b7 gemini-2.5-flash"},
      {"lmstudio", std::nullopt, "LM Studio (Local)"},
      {"mystery", QString("m1"), "mystery \u00b7 m1"},
  };
  for (const auto& [id, model, expected] : summaries) EXPECT_EQ(aiProviderSummary(id, model), expected);

  const AiKeyChanges none = aiKeyChanges(AiRole::Assistant, "none", "whatever");
  EXPECT_EQ(none.remove,
            QStringList({"assistant_api_key_gemini", "assistant_api_key_claude", "assistant_api_key_openai",
                         "assistant_api_key_jan", "assistant_api_key_lmstudio"}));
  EXPECT_FALSE(none.writeKey.has_value());
  const AiKeyChanges typed = aiKeyChanges(AiRole::Vision, "claude", "  sk-ant-new  ");
  EXPECT_EQ(typed.writeKey, "vision_api_key_claude");
  EXPECT_EQ(typed.value, "sk-ant-new");
  EXPECT_FALSE(typed.remove.contains("vision_api_key_claude"));
  EXPECT_FALSE(aiKeyChanges(AiRole::Vision, "claude", kAiKeyMask).writeKey.has_value());
  // A Jan or LM Studio server may ask for a key: it is kept like a cloud one.
  EXPECT_EQ(aiKeyChanges(AiRole::Vision, "jan", "jan-key").writeKey, "vision_api_key_jan");
  EXPECT_FALSE(aiKeyChanges(AiRole::Vision, "ollama", "o-key").writeKey.has_value());

  // Same mode: the assistant is tested with the vision provider and fields.
  AiSettingsState s;
  s.loading = false;
  s.sameProvider = true;
  s.vision.provider = "openai";
  s.assistant.provider = "none";
  EXPECT_FALSE(s.canTestAssistant());
  s.vision.keyVerified = true;
  s.vision.model = "gpt-4o";
  EXPECT_TRUE(s.canTestAssistant());
  EXPECT_FALSE(s.canSave());
  s.vision.testPassed = true;
  EXPECT_FALSE(s.canSave());  // the chat passes its own test, one provider or not
  s.assistant.testPassed = true;
  EXPECT_TRUE(s.canSave());
  s.assistant.testPassed = false;
  s.sameProvider = false;  // now the assistant's own "none" counts
  EXPECT_TRUE(s.canSave());
  EXPECT_FALSE(s.canTestAssistant());
  s.assistant.provider = "ollama";
  EXPECT_FALSE(s.canSave());
  EXPECT_TRUE(s.canTestAssistant());
  EXPECT_EQ(aiAccessLevelName(0), "disabled");
  EXPECT_EQ(aiAccessLevelName(7), "full");
}

}  // namespace
}  // namespace cw::test
