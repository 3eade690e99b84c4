// The AI setup step on a root navigator, its provider requests answered by
// a loopback server: opening, the key check on a driven timer, the gates,
// the connection tests, continue and skip, the test statement and the
// gallery.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QPdfDocument>
#include <QBuffer>

#include "core/database/daos/error_log_dao.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/kio_ai_service.h"
#include "features/ai/ui/connection_test/connection_test_statement.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"
#include "features/onboarding/ui/step9_ai_setup/components/model_slots.h"
#include "features/onboarding/ui/step9_ai_setup/step9_ai_setup_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/modal_overlay.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"

namespace cw::test {
namespace {

const QString kGeminiKey = QStringLiteral("AIzaSyTESTKEY0123456789abcdefghijklmno");
const QString kOpenAiKey = QStringLiteral("sk-proj-TESTKEY0123456789abcdef");
const QByteArray kPlan =
    R"({"account_hint":"Quillmere Bank ****1234","actions":[{"type":"add_expense"},{"type":"add_expense"},{"type":"add_income"}]})";
const QByteArray kChatAnswer = R"({"item":"apple","qty":12})";

QByteArray openAiReply(const QByteArray& text) {
  return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", QString(text)}}}}}}})
      .toJson(QJsonDocument::Compact);
}

enum class Kind { ping, chat, picture, document, other };

Kind kindOf(const HttpTestRequest& r) {
  if (r.method == "GET") return Kind::ping;
  if (r.body.contains("image_url") || r.body.contains("\"image\"") || r.body.contains("image/png")) return Kind::picture;
  if (r.body.contains("application/pdf") || r.body.contains("\"images\"")) return Kind::document;
  if (r.body.contains("banana")) return Kind::chat;
  return Kind::other;
}

class AiSetupStep : public OnboardingUiTest {
 protected:
  AiSetupStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    AiProviderEnvironment e;
    e.readConfig = [this](const QString& key) { return db().dao<AppConfigDao>().getValue(key); };
    e.writeConfig = [this](const QString& key, const QString& value) { db().dao<AppConfigDao>().setValue(key, value); };
    e.readSecret = [this](const QString& key) { return store.read(key); };
    e.transport = &transport;
    e.endpoints.proxyHost = QStringLiteral("proxy.example.test");
    AiProviderEnvironment::setOverride(e);
    server.setHandler([this](const HttpTestRequest& r) { return answer(r); });
  }
  ~AiSetupStep() override {
    nav.reset();
    AiProviderEnvironment::setOverride(std::nullopt);
  }

  // Default answers: model lists, a passing chat and a passing statement.
  HttpTestResponse answer(const HttpTestRequest& r) {
    const Kind kind = kindOf(r);
    if (statuses.contains(kind)) return HttpTestResponse::json("{}", statuses.value(kind));
    if (r.path == "/v1beta/models") {
      return HttpTestResponse::json(
          R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent"]},)"
          R"({"name":"models/gemini-2.5-pro","supportedGenerationMethods":["generateContent"]}]})");
    }
    if (r.path == "/v1/models") return HttpTestResponse::json(R"({"data":[{"id":"gpt-4o"},{"id":"gpt-4o-mini"}]})");
    if (r.path == "/v1/ai") {
      const QByteArray text = kind == Kind::chat ? kChatAnswer : kPlan;
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"result", QString(text)}}).toJson(QJsonDocument::Compact));
    }
    const QByteArray text = kind == Kind::chat ? kChatAnswer : kPlan;
    if (r.path.endsWith(":generateContent")) {
      const QJsonObject part{{"text", QString(text)}};
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"candidates", QJsonArray{QJsonObject{
                                                      {"content", QJsonObject{{"parts", QJsonArray{part}}}}}}}})
                                        .toJson(QJsonDocument::Compact));
    }
    return HttpTestResponse::json(openAiReply(text));
  }
  int count(Kind kind) const {
    int n = 0;
    for (const HttpTestRequest& r : server.requests()) n += kindOf(r) == kind ? 1 : 0;
    return n;
  }

  Step9AiSetupScreen* open() {
    db().dao<AppConfigDao>().setValue(QStringLiteral("ai_consent_accepted"), QStringLiteral("1"));
    start(QStringLiteral("/onboarding/ai-setup"));
    return top<Step9AiSetupScreen>();
  }
  // A provider chosen and its key typed, checked and its models fetched.
  Step9AiSetupScreen* verified(const QString& providerId, const QString& key) {
    Step9AiSetupScreen* s = open();
    s->chooseProvider(providerId);
    s->keyField()->setText(key);
    s->runPendingKeyCheck();
    EXPECT_TRUE(waitFor([&] { return !s->state().models.isEmpty() && !s->state().fetchingModels; }));
    pumpEvents();
    return s;
  }
  // The same, locked, with the backup chosen for Gemini.
  Step9AiSetupScreen* ready(const QString& providerId, const QString& key) {
    Step9AiSetupScreen* s = verified(providerId, key);
    if (providerId == "gemini") s->modelSlots()->backup()->showPopup();  // reports the first model
    s->modelSlots()->backup()->hidePopup();
    pumpEvents();
    s->saveApiSettings();
    pumpEvents();
    return s;
  }
  bool idle(Step9AiSetupScreen* s) const { return !s->state().visionTesting && !s->state().chatTesting; }
  void gallery(const QString& name) {
    QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/gallery"));
    for (const QSize size : {QSize(600, 1300), QSize(1280, 1300)}) {
      nav->resize(size);
      pumpEvents();
      nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/gallery/ai_setup_%1_%2.png").arg(name).arg(size.width()));
    }
    nav->resize(1280, 800);
    pumpEvents();
  }

  LoopbackHttpServer server;
  LoopbackTransport transport{server.port()};
  QMap<Kind, int> statuses;  // a status to answer every request of that kind with
};

TEST_F(AiSetupStep, ADoneStepGivesWayToTheSyncFolderStep) {
  db().dao<OnboardingDao>().markComplete(QStringLiteral("ai_setup"));
  start(QStringLiteral("/onboarding/ai-setup"));
  ASSERT_TRUE(waitFor([&] { return top<Step10SyncFolderScreen>() != nullptr; }));
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(AiSetupStep, WithoutConsentTheConsentScreenComesFirstAndThePageStaysBlank) {
  start(QStringLiteral("/onboarding/ai-setup"));
  auto* s = top<Step9AiSetupScreen>();
  ASSERT_NE(s, nullptr);
  const QList<ModalOverlay*> overlays = ModalOverlay::openOverlays(nav.get());
  ASSERT_EQ(overlays.size(), 1);
  EXPECT_EQ(overlays.front()->options().placement, OverlayPlacement::Fill);
  EXPECT_FALSE(overlays.front()->options().barrierDismissible);
  EXPECT_FALSE(overlays.front()->options().escapeDismisses);
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().screen, QStringLiteral("AiConsentLevelScreen"));
  EXPECT_EQ(opened.back().values.value("skipRoute").toString(), QStringLiteral("/onboarding/sync-folder"));
  EXPECT_EQ(opened.back().values.value("nextRoute").toString(), QStringLiteral("/onboarding/ai-setup"));
  EXPECT_TRUE(s->state().checking);
  EXPECT_EQ(find("aiSetupContinue"), nullptr);
  overlays.front()->finish();
  pumpEvents();
  EXPECT_FALSE(s->state().checking);
  EXPECT_NE(find("aiSetupContinue"), nullptr);
}

TEST_F(AiSetupStep, TheKeyIsCheckedAfterThePauseFromTenCharactersAndNeverForADash) {
  Step9AiSetupScreen* s = open();
  s->chooseProvider(QStringLiteral("gemini"));
  s->keyField()->setText(QStringLiteral("AIzaSy123"));  // 9
  EXPECT_FALSE(s->keyCheckPending());
  s->keyField()->setText(QStringLiteral("-AIzaSy1234567"));
  s->runPendingKeyCheck();
  pumpEvents();
  EXPECT_TRUE(server.requests().empty());
  s->keyField()->setText(kGeminiKey.left(10));
  EXPECT_TRUE(s->keyCheckPending());
  s->keyField()->setText(kGeminiKey);  // every change starts the pause again
  EXPECT_TRUE(s->keyCheckPending());
  s->runPendingKeyCheck();
  ASSERT_TRUE(waitFor([&] { return s->state().models.size() == 2; }));
  pumpEvents();
  EXPECT_EQ(count(Kind::ping), 2);  // the check, then the model list
  EXPECT_TRUE(s->state().keyVerified);
  EXPECT_EQ(s->state().primaryModel, QStringLiteral("gemini-2.5-flash"));
  EXPECT_FALSE(s->state().backupModel.has_value());
  EXPECT_EQ(store.read(QStringLiteral("vision_api_key_gemini")), kGeminiKey);
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_gemini")), kGeminiKey);
  EXPECT_TRUE(find("keyVerified") && find("modelSlots"));
  EXPECT_EQ(find<QLabel>("saveHint")->text(), QStringLiteral("Select a backup model to continue."));

  // Another key of ten characters or more forgets the old one's models and picks.
  s->keyField()->setText(kGeminiKey + QStringLiteral("X"));
  EXPECT_TRUE(s->state().models.isEmpty());
  EXPECT_FALSE(s->state().primaryModel.has_value());
  EXPECT_FALSE(s->state().keyVerified);
  EXPECT_EQ(find("modelSlots"), nullptr);
}

TEST_F(AiSetupStep, AFailedCheckIsSilentAndSaveApiSettingsChecksAShortKey) {
  statuses[Kind::ping] = 401;
  Step9AiSetupScreen* s = open();
  s->chooseProvider(QStringLiteral("openai"));
  s->keyField()->setText(QStringLiteral("sk-short"));
  EXPECT_FALSE(s->keyCheckPending());
  tap("saveApiSettings");
  ASSERT_TRUE(waitFor([&] { return !server.requests().empty() && !s->state().verifyingKey; }));
  pumpEvents();
  EXPECT_FALSE(s->state().keyVerified);
  EXPECT_EQ(count(Kind::ping), 1);  // no model list for a rejected key
  EXPECT_TRUE(snackText().isEmpty());
  EXPECT_TRUE(s->state().apiSettingsSaved);
  EXPECT_FALSE(find<QAbstractButton>("testAll")->isEnabled());
}

TEST_F(AiSetupStep, ABackupDropdownWithoutValueReportsTheFirstModelWhenOpened) {
  Step9AiSetupScreen* s = verified(QStringLiteral("gemini"), kGeminiKey);
  ModelDropdown* backup = s->modelSlots()->backup();
  EXPECT_FALSE(backup->value().has_value());
  backup->showPopup();
  backup->hidePopup();
  pumpEvents();
  EXPECT_EQ(s->state().backupModel, QStringLiteral("gemini-2.5-flash"));
  EXPECT_EQ(backup->value(), QStringLiteral("gemini-2.5-flash"));
  // The tertiary offers "- None -" first; choosing it clears the slot.
  ModelDropdown* tertiary = s->modelSlots()->tertiary();
  tertiary->setCurrentIndex(2);
  Q_EMIT tertiary->activated(2);
  pumpEvents();
  EXPECT_EQ(s->state().tertiaryModel, QStringLiteral("gemini-2.5-pro"));
  Q_EMIT tertiary->activated(0);
  pumpEvents();
  EXPECT_FALSE(s->state().tertiaryModel.has_value());
}

TEST_F(AiSetupStep, AFailedPictureSkipsTheDocumentAndTestAllStillRunsChat) {
  Step9AiSetupScreen* s = ready(QStringLiteral("openai"), kOpenAiKey);
  ASSERT_TRUE(s->state().canTest());
  statuses[Kind::picture] = 500;
  tap("testAll");
  ASSERT_TRUE(waitFor([&] { return s->state().chatPassed && idle(s); }));
  EXPECT_EQ(count(Kind::picture), 1);
  EXPECT_EQ(count(Kind::document), 0);
  EXPECT_EQ(count(Kind::chat), 1);
  EXPECT_EQ(s->state().visionStep, 0);
  EXPECT_FALSE(s->state().visionPassed);
  EXPECT_EQ(snackText(), QStringLiteral("Chat connected"));
  EXPECT_FALSE(s->state().canSave());

  // The picture passes, the document does not.
  statuses.remove(Kind::picture);
  statuses[Kind::document] = 400;
  tap("testVision");
  ASSERT_TRUE(waitFor([&] { return idle(s); }));
  EXPECT_EQ(s->state().visionStep, 1);
  EXPECT_FALSE(s->state().visionPassed);
  EXPECT_EQ(snackText(), QStringLiteral("Vision (Document) failed - HTTP 400"));
  EXPECT_TRUE(s->state().chatPassed);
}

TEST_F(AiSetupStep, PassedTestsAndContinueStoreTheChoiceAndOpenTheSyncFolderStep) {
  Step9AiSetupScreen* s = ready(QStringLiteral("openai"), kOpenAiKey);
  EXPECT_EQ(s->state().model, QStringLiteral("gpt-4o"));
  tap("testAll");
  ASSERT_TRUE(waitFor([&] { return s->state().visionPassed && s->state().chatPassed && idle(s); }));
  EXPECT_EQ(s->state().visionStep, 2);
  EXPECT_EQ(count(Kind::picture), 1);
  EXPECT_EQ(count(Kind::document), 1);
  pumpEvents();
  EXPECT_TRUE(find<QAbstractButton>("aiSetupContinue")->isEnabled());
  EXPECT_EQ(find("saveHint"), nullptr);
  gallery(QStringLiteral("tests_passed"));
  // The tests wrote nothing.
  EXPECT_FALSE(config(QStringLiteral("vision_provider")).has_value());
  tap("aiSetupContinue");
  ASSERT_TRUE(waitFor([&] { return top<Step10SyncFolderScreen>() != nullptr; }));
  EXPECT_EQ(nav->depth(), 2);  // the step stays below
  EXPECT_EQ(config(QStringLiteral("vision_provider")), QStringLiteral("openai"));
  EXPECT_EQ(config(QStringLiteral("assistant_openai_model")), QStringLiteral("gpt-4o"));
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_openai")), kOpenAiKey);
  EXPECT_TRUE(stepDone(QStringLiteral("ai_setup")));
}

TEST_F(AiSetupStep, AChatFailurePerProviderStatusIsShownInRed) {
  Step9AiSetupScreen* s = ready(QStringLiteral("openai"), kOpenAiKey);
  statuses[Kind::chat] = 401;
  tap("testChat");
  ASSERT_TRUE(waitFor([&] { return idle(s); }));
  EXPECT_EQ(snackText(), QStringLiteral("Chat failed - Invalid API key"));
  EXPECT_TRUE(Snackbar::current(nav.get())->styleSheet().contains(QStringLiteral("#D32F2F")));
  EXPECT_FALSE(s->state().chatPassed);
}

TEST_F(AiSetupStep, TheManagedServicePassesBothTestsWithoutStoringAProvider) {
  store.write(KioAiSettings::signingKeyEntry(),
              QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
  Step9AiSetupScreen* s = open();
  EXPECT_TRUE(s->state().usingBuiltIn());
  EXPECT_FALSE(find<QAbstractButton>("aiSetupContinue")->isEnabled());
  gallery(QStringLiteral("managed"));
  tap("testAll");
  ASSERT_TRUE(waitFor([&] { return s->state().visionPassed && s->state().chatPassed && idle(s); })) << snackText().toStdString();
  EXPECT_EQ(count(Kind::picture), 1);
  EXPECT_EQ(count(Kind::document), 1);
  EXPECT_FALSE(config(QStringLiteral("vision_provider")).has_value());
  pumpEvents();
  tap("aiSetupContinue");
  ASSERT_TRUE(waitFor([&] { return top<Step10SyncFolderScreen>() != nullptr; }));
  EXPECT_EQ(config(QStringLiteral("vision_provider")), QStringLiteral("coinwren"));
  EXPECT_EQ(config(QStringLiteral("assistant_provider")), QStringLiteral("coinwren"));
}

TEST_F(AiSetupStep, TheKeyNeverShowsInAShownOrLoggedText) {
  // Gemini rejects the generate calls and the second model-list read.
  int lists = 0;
  server.setHandler([&](const HttpTestRequest& r) {
    if (r.method == "GET" && ++lists > 2) {
      return HttpTestResponse::json("{\"error\":\"bad key " + r.header("x-goog-api-key") + "\"}", 403);
    }
    if (r.method == "POST") return HttpTestResponse::json("{\"error\":\"" + r.header("x-goog-api-key") + "\"}", 500);
    return answer(r);
  });
  Step9AiSetupScreen* s = ready(QStringLiteral("gemini"), kGeminiKey);
  QStringList shown;
  tap("testAll");
  ASSERT_TRUE(waitFor([&] { return idle(s) && count(Kind::chat) == 1; }));
  shown << snackText();
  EXPECT_EQ(shown.back(), QStringLiteral("Chat failed - Server error (500) -- try a different model"));
  tap("editApiSettings");
  s->fetchModels();
  ASSERT_TRUE(waitFor([&] { return s->state().fetchError.has_value(); }));
  shown << *s->state().fetchError;
  for (const ErrorLogData& row : db().dao<ErrorLogDao>().recentErrors(50)) shown << row.message;
  for (const QString& text : shown) EXPECT_FALSE(text.contains(kGeminiKey)) << text.toStdString();
  for (const QUrl& url : transport.requested()) EXPECT_FALSE(url.toString().contains(kGeminiKey));
}

TEST_F(AiSetupStep, OllamaContinuesAtOnceAndAFailingSaveClearsTheBusyState) {
  Step9AiSetupScreen* s = open();
  s->chooseProvider(QStringLiteral("ollama"));
  pumpEvents();
  EXPECT_TRUE(find<QAbstractButton>("aiSetupContinue")->isEnabled());
  EXPECT_EQ(find("saveHint"), nullptr);
  s->keyField()->setText(QStringLiteral("http://169.254.169.254:11434"));
  EXPECT_FALSE(s->keyCheckPending());
  tap("aiSetupContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving AI setup: Blocked")));
  EXPECT_FALSE(s->state().saving);
  EXPECT_FALSE(find<OnboardingContinueButton>("aiSetupContinue")->isLoading());
  EXPECT_EQ(top<Step9AiSetupScreen>(), s);
  s->keyField()->setText(QStringLiteral("http://192.168.1.20:11434"));
  tap("aiSetupContinue");
  ASSERT_TRUE(top<Step10SyncFolderScreen>() != nullptr);
  EXPECT_EQ(config(QStringLiteral("ollama_url")), QStringLiteral("http://192.168.1.20"));
  EXPECT_FALSE(store.read(QStringLiteral("vision_api_key_ollama")).has_value());
}

TEST_F(AiSetupStep, AStoredCloudChoiceOpensLockedWithItsKeyMaskedAndKeepsTheKey) {
  // As an earlier save in the settings leaves it.
  const QString stored = QStringLiteral("sk-proj-STOREDKEY0123456789abcdef");
  for (const QString role : {"vision", "assistant"}) {
    store.write(role + "_api_key_openai", stored);
    db().dao<AppConfigDao>().setValue(role + "_provider", QStringLiteral("openai"));
    db().dao<AppConfigDao>().setValue(role + "_openai_model", QStringLiteral("gpt-4o-mini"));
  }
  AiModelRegistry::cacheModels(QStringLiteral("openai"), {QStringLiteral("gpt-4o"), QStringLiteral("gpt-4o-mini")});
  Step9AiSetupScreen* s = open();
  EXPECT_EQ(find<QComboBox>("aiProviderDropdown")->currentText(), QStringLiteral("OpenAI"));
  EXPECT_EQ(s->keyField()->text(), QStringLiteral("----------------"));
  EXPECT_EQ(s->keyField()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(s->keyField()->isReadOnly());
  EXPECT_EQ(s->state().model, QStringLiteral("gpt-4o-mini"));
  EXPECT_TRUE(server.requests().empty()) << "a cached list needs no fetch";
  tap("testAll");
  ASSERT_TRUE(waitFor([&] { return s->state().visionPassed && s->state().chatPassed && idle(s); })) << snackText().toStdString();
  for (const HttpTestRequest& r : server.requests())
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer ") + stored.toUtf8());
  pumpEvents();
  tap("aiSetupContinue");
  ASSERT_TRUE(waitFor([&] { return top<Step10SyncFolderScreen>() != nullptr; }));
  EXPECT_EQ(store.read(QStringLiteral("vision_api_key_openai")), stored) << "the mask is never stored as the key";
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_openai")), stored);
}

TEST_F(AiSetupStep, AStoredKeyWithoutACachedListFetchesItWithTheStoredKey) {
  const QString stored = QStringLiteral("sk-proj-STOREDKEY0123456789abcdef");
  store.write(QStringLiteral("vision_api_key_openai"), stored);
  db().dao<AppConfigDao>().setValue(QStringLiteral("vision_provider"), QStringLiteral("openai"));
  Step9AiSetupScreen* s = open();
  ASSERT_TRUE(waitFor([&] { return !s->state().fetchingModels && !s->state().models.isEmpty(); }));
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().front().header("authorization"), QByteArray("Bearer ") + stored.toUtf8());
  EXPECT_EQ(store.read(QStringLiteral("vision_api_key_openai")), stored);
  EXPECT_FALSE(s->state().apiSettingsSaved) << "a model is still to be picked";
}

TEST_F(AiSetupStep, SkipStoresNothing) {
  Step9AiSetupScreen* s = open();
  s->chooseProvider(QStringLiteral("claude"));
  s->keyField()->setText(QStringLiteral("sk-ant-short"));
  tap("aiSetupSkip");
  ASSERT_TRUE(top<Step10SyncFolderScreen>() != nullptr);
  EXPECT_TRUE(stepDone(QStringLiteral("ai_setup")));
  EXPECT_FALSE(config(QStringLiteral("vision_provider")).has_value());
  EXPECT_FALSE(config(QStringLiteral("ai_enabled")).has_value());
  EXPECT_FALSE(store.read(QStringLiteral("vision_api_key_claude")).has_value());
}

TEST_F(AiSetupStep, GalleryOfTheVerifiedKeyAndThePanelStates) {
  Step9AiSetupScreen* s = verified(QStringLiteral("gemini"), kGeminiKey);
  gallery(QStringLiteral("verified_key"));
  s->modelSlots()->backup()->showPopup();
  s->modelSlots()->backup()->hidePopup();
  s->saveApiSettings();
  statuses[Kind::document] = 500;
  tap("testVision");
  ASSERT_TRUE(waitFor([&] { return idle(s); }));
  EXPECT_EQ(s->state().visionStep, 1);
  gallery(QStringLiteral("picture_passed"));
}

TEST(TestStatement, OneA4PageWithEveryRowAndAPictureTwiceItsSize) {
  const QByteArray pdf = generateTestStatementPdf();
  QByteArray bytes = pdf;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
  ASSERT_EQ(document.pageCount(), 1);
  const QSizeF page = document.pagePointSize(0);
  EXPECT_NEAR(page.width(), 595.28, 0.5);
  EXPECT_NEAR(page.height(), 841.89, 0.5);
  EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(),
            QStringLiteral("Quillmere Bank - August 2026 Statement"));
  const QString text = document.getAllText(0).text();
  ASSERT_EQ(testStatementRows().size(), 13);
  for (const TestStatementRow& row : testStatementRows()) {
    EXPECT_TRUE(text.contains(row.description)) << row.description.toStdString();
    EXPECT_TRUE(text.contains(row.amount)) << row.amount.toStdString();
  }
  for (const QString must : {"Quillmere Bank", "**** **** **** 1234", "$2,174.50", "TEST DOCUMENT"})
    EXPECT_TRUE(text.contains(must)) << must.toStdString();
  document.close();

  const QImage picture = QImage::fromData(generateTestStatementPng(pdf), "PNG");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(int(page.width() * 2), int(page.height() * 2)));
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2 - 200).alpha(), 255);
  picture.save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/gallery/ai_setup_test_statement.png"));
  EXPECT_THROW(generateTestStatementPng("not a pdf"), std::exception);
}

}  // namespace
}  // namespace cw::test
