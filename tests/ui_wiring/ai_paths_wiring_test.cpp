// The AI paths as a new user meets them: the assistant from Home, the AI
// Setup page with a model server on this machine, and the texts that say
// where the data goes.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>

#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/ui/ai_assistant_screen.h"
#include "features/ai/ui/components/message_bubble.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/cloud_model_section.h"
#include "shared/widgets/api_key_guide.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "support/local_model_server.h"
#include "support/text_fit_check.h"
#include "support/xlsx_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// These tests drive the app's AI screens against loopback HTTP servers that record what each
// request carried, or against a port where nothing listens. Settings go into the config table
// first, then the navigator shows a route, so the screens under test start from the stored values.
// From there the tests click, type and poll with waitFor, because network answers and page loads
// arrive through the event loop. What is checked is the text shown, the requests received and the
// values saved. The navigator, database and key store come from the base fixture, and a test that
// needs a fresh page resets the navigator first.
class AiPathsWiring : public WiredAppTest {
 protected:
  void setConfig(const QString& key, const QString& value) { appConfigDao(db()).setValue(key, value); }
  // LM Studio on this machine at `port`, for both roles.
  void useLmStudio(const QString& port) {
    // A braced list in a range-for needs one element type. Wrapping each literal in QString makes
    // every entry a pair of const char* and QString, the same type the entry holding `port` has.
    // No model name is written here, which is the gap the model check reports.
    for (const auto& [key, value] :
         {std::pair{"ai_enabled", QString("1")}, std::pair{"ai_statement_tier", QString("2")},
          std::pair{"vision_provider", QString("lmstudio")}, std::pair{"assistant_provider", QString("lmstudio")},
          std::pair{"lmstudio_url", QString("http://127.0.0.1")}, std::pair{"lmstudio_port", port},
          std::pair{"assistant_lmstudio_url", QString("http://127.0.0.1")}, std::pair{"assistant_lmstudio_port", port}})
      setConfig(QString::fromLatin1(key), value);
  }

  // The open overlay whose surface holds a widget of type W.
  template <class W>
  std::pair<ModalOverlay*, W*> overlayWith() {
    // The first overlay with a match wins, in the order openOverlays gives them. findChild
    // searches the whole subtree, so W may sit at any depth inside the surface.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (W* w = o->surface()->findChild<W*>()) return {o, w};
    // Both pointers are null together when no open overlay holds a W, so a caller has to assert
    // before it uses either one.
    return {nullptr, nullptr};
  }
  // Home, wide, with the chat on a local Ollama at `port`; its robot button.
  QAbstractButton* homeWithAssistantOn(quint16 port) {
    // The settings are stored before the navigator is shown, so Home is built with the assistant
    // already configured. The URL and the port are separate keys, and the port is stored as text.
    for (const auto& [key, value] :
         {std::pair{"ai_enabled", QString("1")}, std::pair{"assistant_provider", QString("ollama")},
          std::pair{"ai_access_level", QString("banks_only")}, std::pair{"ai_statement_tier", QString("2")},
          std::pair{"assistant_ollama_url", QString("http://127.0.0.1")},
          std::pair{"assistant_ollama_port", QString::number(port)}})
      setConfig(QString::fromLatin1(key), value);
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    // A notice left open could take the click meant for the robot button, and overlayWith would
    // search it too. The pump that follows lets the closing run its course before the button is
    // looked up.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notices
    pumpEvents();
    // This is null if Home has no such button, so callers assert on it before clicking.
    return nav->findChild<QAbstractButton*>(QStringLiteral("homeAiButton"));
  }
  // Whether `w` lies wholly inside the overlay's surface (not cut away).
  static bool insideSurface(ModalOverlay* o, QWidget* w) {
    // isVisible() stays true for a widget that its parent cuts off, so the geometry is compared as
    // well. In a surface 600 high, a field 40 high placed at y = 580 would reach 620 and fail,
    // although Qt calls it visible.
    const QRect r(w->mapTo(o->surface(), QPoint(0, 0)), w->size());
    return w->isVisible() && o->surface()->rect().contains(r);
  }
};

// Home's robot opens the chat as a dialog on a wide window: it holds the
// same chat as the page, with its field and send button, and answers.
TEST_F(AiPathsWiring, HomeAssistantDialogIsAWorkingChat) {
  LoopbackHttpServer ollama;
  // Whatever is asked, the reply is the same JSON object. The chat must take its text from the
  // "response" field, which is the sentence compared further down.
  ollama.setHandler([](const HttpTestRequest&) {
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", "You spent $12.50."}}).toJson());
  });
  QAbstractButton* robot = homeWithAssistantOn(ollama.port());
  ASSERT_NE(robot, nullptr);
  ASSERT_TRUE(robot->isVisible());
  QTest::mouseClick(robot, Qt::LeftButton);
  pumpEvents();

  // Named, not a structured binding: clang 14 cannot capture those in a lambda.
  const auto found = overlayWith<AiAssistantScreen>();
  ModalOverlay* dialog = found.first;
  AiAssistantScreen* chat = found.second;
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(chat, nullptr);
  // The picture is saved before the size and position checks, so it exists even when one of them
  // fails.
  dialog->surface()->grab().save(dir.file(QStringLiteral("home_ai.png")));
  // The 800 is the window height homeWithAssistantOn asks for, and the two must change together.
  // The cast drops any fraction of a pixel: a share of 0.75 would give 600.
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
  // Two messages are the question and its answer. Being idle is not enough by itself, since the
  // chat is also idle before anything has been sent.
  ASSERT_TRUE(waitFor([&] { return !chat->isSending() && chat->messages().size() == 2; }, 20000));
  EXPECT_EQ(chat->messages().back().role, AiMessageRole::ai);
  EXPECT_EQ(chat->messages().back().text, QStringLiteral("You spent $12.50."));
  // One question costs exactly one request. A retry or an extra probe of the server would show up
  // here as a second one.
  ASSERT_EQ(ollama.requests().size(), 1u);
  EXPECT_EQ(ollama.requests().front().path, "/api/generate");
}

// LM Studio on this machine: Home's model check sends the user to the page
// it names, where this kind of provider lists the server's models (with or
// without a key), warns that the key goes to that server, and is connected
// only once each role made its own request with the chosen model.
TEST_F(AiPathsWiring, ALocalServerChoosesItsModelOnThePageTheModelCheckNames) {
  LoopbackHttpServer lm;
  lm.setHandler([](const HttpTestRequest& r) { return localModelAnswer(r, {"qwen2-vl-7b", "llama-3.2-3b"}); });
  const QString port = QString::number(lm.port());
  useLmStudio(port);

  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  pumpEvents();
  QPushButton* go = nullptr;
  // The lambda stores the button while it polls, so `go` is set once the wait succeeds. The dialog
  // comes up some time after Home is shown, which is why a single lookup would not do.
  ASSERT_TRUE(waitFor([&] { return (go = shown<QPushButton>(QStringLiteral("aiSetupGo"))) != nullptr; }, 5000));
  // A healthy result is nullopt, and value_or turns it into an empty string. The comparison below
  // then fails with a readable message instead of reading an empty optional.
  const QString message = AiModelRegistry::checkModelHealth().value_or(QString());
  EXPECT_EQ(message, "No AI model is selected for the vision role. Go to Settings -> AI Setup to choose a model.");
  bool shownInDialog = false;
  for (QLabel* l : ModalOverlay::enclosing(go)->findChildren<QLabel*>()) shownInDialog |= l->text() == message;
  EXPECT_TRUE(shownInDialog);
  // The caption is copied before the click, because the button may be gone with its dialog by the
  // time the page title is known.
  const QString goText = go->text();
  // The other overlays are closed so that the click reaches the button, while the dialog that
  // holds `go` has to stay open.
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
    if (o != ModalOverlay::enclosing(go)) o->finish();  // the first-run notices
  QTest::mouseClick(go, Qt::LeftButton);
  pumpEvents();

  // The page is the one the message names.
  AiSettingsScreen* page = nullptr;
  // The cast yields null until the settings page is on top, and && then skips the state read.
  // Waiting for loading to end matters because the checks below read values the page loads.
  ASSERT_TRUE(waitFor([&] { return (page = qobject_cast<AiSettingsScreen*>(nav->topPage())) && !page->state().loading; }));
  auto* title = page->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "AI Setup");
  EXPECT_EQ(goText, "Go to " + title->text()) << "the button names the page it opens";
  // Both roles use LM Studio, so the vision section stands for both. That is why one model and one
  // key, entered once, are later expected under the vision names and the assistant names alike.
  ASSERT_TRUE(page->state().sameProvider);
  AiProviderContent* section = page->visionContent();
  AiOllamaModelPicker* picker = section->localPicker();
  ASSERT_TRUE(picker->isVisible());
  EXPECT_FALSE(section->modelSection()->isVisible()) << "no cloud list that fetches nothing";
  EXPECT_FALSE(page->state().canTestVision()) << "tested with a chosen model only";

  // Without a key, then with one: each fetch asks the server and lists its models.
  QTest::mouseClick(picker->fetchButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return picker->combo()->count() == 2; }, 5000));
  ASSERT_EQ(lm.requests().size(), 1u);
  EXPECT_EQ(lm.requests().back().path, "/v1/models");
  EXPECT_TRUE(lm.requests().back().header("authorization").isEmpty());

  QLineEdit* key = section->keyField()->edit();
  ASSERT_TRUE(key->isVisible());
  key->setFocus();
  QTest::keyClicks(key, QStringLiteral("lm-secret"));
  const QString warning = snack();
  EXPECT_EQ(warning, "This API key will send financial images to the LM Studio server at http://127.0.0.1:" + port +
                         " on this computer.");
  EXPECT_FALSE(warning.contains("cloud"));
  QTest::mouseClick(picker->fetchButton(), Qt::LeftButton);
  // The list already held two models from the first fetch, so its count alone would pass at once.
  // The second recorded request proves that the server was asked again, this time with the key.
  ASSERT_TRUE(waitFor([&] { return lm.requests().size() == 2 && picker->combo()->count() == 2; }, 5000));
  EXPECT_EQ(lm.requests().back().header("authorization"), "Bearer lm-secret");

  picker->combo()->setCurrentIndex(0);
  // setCurrentIndex changes the selection but does not emit activated, which Qt reserves for a
  // choice made by the user. Emitting it by hand makes the page treat this as such a choice; the
  // state check below shows that it did.
  Q_EMIT picker->combo()->activated(0);
  pumpEvents();
  ASSERT_EQ(page->state().vision.activeLocalModels().selected, "qwen2-vl-7b");
  ASSERT_TRUE(page->state().canTestVision());

  // Each role's own request, with the chosen model and the key.
  const size_t before = lm.requests().size();
  QFuture<bool> tested = page->testAll();
  // Events must keep running while the requests are under way. Calling result() on an unfinished
  // future would block this thread instead.
  ASSERT_TRUE(waitFor([&] { return tested.isFinished(); }, 20000));
  ASSERT_TRUE(tested.result()) << snack().toStdString();
  const std::vector<HttpTestRequest> sent(lm.requests().begin() + before, lm.requests().end());
  // The order counts: sent[0] is taken as the vision request and sent[1] as the chat request in
  // the picture checks below.
  ASSERT_EQ(sent.size(), 2u);
  for (const HttpTestRequest& r : sent) {
    EXPECT_EQ(r.path, "/v1/chat/completions");
    EXPECT_TRUE(r.body.contains(R"("model":"qwen2-vl-7b")"));
    EXPECT_EQ(r.header("authorization"), "Bearer lm-secret");
  }
  EXPECT_TRUE(carriesPicture(sent[0])) << "vision: the test statement's picture";
  EXPECT_TRUE(sent[1].body.contains("banana")) << "chat: the chat task";
  EXPECT_FALSE(carriesPicture(sent[1]));

  page->save();
  pumpEvents();
  EXPECT_EQ(appConfigDao(db()).getValue("vision_lmstudio_model"), "qwen2-vl-7b");
  EXPECT_EQ(appConfigDao(db()).getValue("assistant_lmstudio_model"), "qwen2-vl-7b");
  // The keys are looked up in the key store, while the model names above come from the config
  // table. Each role has its own entry even though the key was typed once.
  EXPECT_EQ(store.read("vision_api_key_lmstudio"), "lm-secret");
  EXPECT_EQ(store.read("assistant_api_key_lmstudio"), "lm-secret");
  EXPECT_EQ(AiModelRegistry::checkModelHealth(), std::nullopt) << "the check and the page now agree";
}

// "AI Data Access Level" says where the data goes: to a server on this
// machine when that is the provider, to a third-party service only when one
// is chosen.
TEST_F(AiPathsWiring, TheDataAccessNoticeSaysWhereTheDataGoes) {
  // The host is read from the endpoints in force, so the expected notice follows whatever Gemini
  // address the test environment sets.
  const QString cloudHost = QUrl(AiProviderEnvironment::current().endpoints.geminiBase).host();
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> config;
    QString notice;
  };
  // The text starts with a space and a verb because it completes two different sentences, one
  // ending in "A third-party service" and one in "That service".
  const QString risk = " may use your data to train or improve its models. Use at your own risk. Coinwren is not "
                       "responsible for how external AI providers handle your information.";
  // Where both roles point to the same address, the notice names that server once. The Ollama
  // cases set no port, and the notice is still expected to show 11434. The last three cases with
  // near-miss or IPv6 hosts tell "on this computer" and "on the internet" apart by the whole host,
  // not its first digits.
  const std::vector<Case> cases = {
      {"nothing chosen yet",
       {},
       "Your financial data will be sent to the AI service you choose in AI Setup. A third-party service" + risk},
      {"LM Studio on this machine",
       {{"vision_provider", "lmstudio"},
        {"assistant_provider", "lmstudio"},
        {"lmstudio_url", "http://127.0.0.1"},
        {"lmstudio_port", "1234"},
        {"assistant_lmstudio_url", "http://127.0.0.1"},
        {"assistant_lmstudio_port", "1234"}},
       "Your financial data will be sent to the LM Studio server at http://127.0.0.1:1234 on this computer. It goes to "
       "no third-party AI service and stays with the servers you run."},
      {"Ollama on the network, Gemini for the chat",
       {{"vision_provider", "ollama"}, {"ollama_url", "http://192.168.1.20"}, {"assistant_provider", "gemini"}},
       "Your financial data will be sent to the Ollama server at http://192.168.1.20:11434 on your local network and "
       "Gemini at " +
           cloudHost + ", an external cloud service. That service" + risk},
      // By the address, never by how its text begins.
      {"a name that begins like a loopback address",
       {{"vision_provider", "lmstudio"},
        {"assistant_provider", "lmstudio"},
        {"lmstudio_url", "http://127.example.com"},
        {"lmstudio_port", "1234"},
        {"assistant_lmstudio_url", "http://127.example.com"},
        {"assistant_lmstudio_port", "1234"}},
       "Your financial data will be sent to the LM Studio server at http://127.example.com:1234 on the internet. It "
       "goes "
       "to no third-party AI service, but anyone who can reach that server may read it: keep it behind a VPN or a "
       "password."},
      {"the IPv6 loopback address",
       {{"vision_provider", "lmstudio"},
        {"assistant_provider", "lmstudio"},
        {"lmstudio_url", "http://[::1]"},
        {"lmstudio_port", "1234"},
        {"assistant_lmstudio_url", "http://[::1]"},
        {"assistant_lmstudio_port", "1234"}},
       "Your financial data will be sent to the LM Studio server at http://[::1]:1234 on this computer. It goes to "
       "no third-party AI service and stays with the servers you run."},
      {"a name that begins like a private address",
       {{"vision_provider", "ollama"},
        {"ollama_url", "http://192.168.example.com"},
        {"assistant_provider", "ollama"},
        {"assistant_ollama_url", "http://192.168.example.com"}},
       "Your financial data will be sent to the Ollama server at http://192.168.example.com:11434 on the internet. It "
       "goes to no third-party AI service, but anyone who can reach that server may read it: keep it behind a VPN or a "
       "password."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so every key that any case sets is cleared first. Without
    // this, the providers and addresses of one case would carry over into the next. A new case
    // that uses another key needs that key in this list.
    for (const char* key : {"vision_provider", "assistant_provider", "lmstudio_url", "lmstudio_port",
                            "assistant_lmstudio_url", "assistant_lmstudio_port", "ollama_url", "assistant_ollama_url"})
      appConfigDao(db()).setValue(QString::fromLatin1(key), std::optional<QString>());
    for (const auto& [key, value] : c.config) setConfig(key, value);
    showNavigator(QStringLiteral("/ai/finance-builder/consent-level"), 800, 900);
    auto* text = nav->findChild<QLabel*>(QStringLiteral("consentWarningText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), c.notice);
    // Layout has to settle before the text is measured, or the fit checks would judge sizes that
    // are not final.
    pumpEvents();
    // Read whole: neither clipped nor cut at any line.
    EXPECT_TRUE(clippedTextFaults(text->parentWidget()).isEmpty());
    EXPECT_TRUE(elidedTextFaults(text->parentWidget()).isEmpty());
    nav->grab().save(dir.file(QStringLiteral("consent.png")));
    // Destroying the navigator makes the next case build its page from the new settings, and
    // leaves no old label for findChild to return.
    nav.reset();
    pumpEvents();
  }
}

// The same unreachable server, told the same way on every AI path: which
// server, at which address, and what to check.
TEST_F(AiPathsWiring, AnUnreachableServerIsToldTheSameWayOnEveryPath) {
  QTcpServer closed;
  // Port 0 lets the system pick a free port. Once its number is noted and the socket closed,
  // nothing listens there, so a connection should be refused quickly instead of running into a
  // long timeout.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString port = QString::number(closed.serverPort());
  closed.close();
  for (const auto& [key, value] :
       {std::pair{"ai_enabled", QString("1")}, std::pair{"ai_statement_tier", QString("2")},
        std::pair{"ai_access_level", QString("banks_only")}, std::pair{"vision_provider", QString("ollama")},
        std::pair{"assistant_provider", QString("ollama")}, std::pair{"ollama_url", QString("http://127.0.0.1")},
        std::pair{"ollama_port", port}, std::pair{"assistant_ollama_url", QString("http://127.0.0.1")},
        std::pair{"assistant_ollama_port", port}})
    setConfig(QString::fromLatin1(key), value);
  // This one string is compared in full on all four paths, so a change of wording in a single path
  // breaks the test.
  const QString told =
      "Could not reach Ollama at http://127.0.0.1:" + port + ". Check the URL and that Ollama is running.";

  // The assistant.
  showNavigator(QStringLiteral("/ai/assistant"));
  auto* chat = nav->findChild<AiAssistantScreen*>();
  ASSERT_NE(chat, nullptr);
  chat->input()->setFocus();
  QTest::keyClicks(chat->input(), QStringLiteral("How much did I spend?"));
  QTest::keyClick(chat->input(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !chat->isSending() && chat->messages().size() == 2; }, 20000));
  EXPECT_EQ(chat->messages().back().text, told);

  // Import from Excel, Process with AI.
  nav->pushNamed(QStringLiteral("/ai/excel-import"));
  pumpEvents();
  auto* excel = nav->findChild<ExcelImportScreen*>();
  ASSERT_NE(excel, nullptr);
  QFile book(dir.file(QStringLiteral("budget.xlsx")));
  ASSERT_TRUE(book.open(QIODevice::WriteOnly));
  book.write(writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* s = workbook_add_worksheet(b, "Budget");
    worksheet_write_string(s, 0, 0, "Item", nullptr);
    worksheet_write_string(s, 1, 0, "Rent", nullptr);
  }));
  // The workbook is closed before the import starts, so its bytes are on disk when the file is
  // read.
  book.close();
  // The file dialog's answer is queued before processWithAi() runs, because the import asks for
  // its file during that call. The queue step below follows the same order with answerFiles().
  dialogs.answer(book.fileName());
  excel->processWithAi();
  ASSERT_TRUE(waitFor([&] { return excel->error().has_value(); }, 20000));
  EXPECT_EQ(*excel->error(), told);
  // Each message offers the way to the AI settings.
  auto* excelSettings = excel->findChild<QPushButton*>(QStringLiteral("importErrorSettings"));
  ASSERT_NE(excelSettings, nullptr);
  EXPECT_TRUE(excelSettings->isVisibleTo(excel));
  EXPECT_EQ(excelSettings->text(), QStringLiteral("Configure AI"));

  // The finance builder's queue.
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                             {QStringLiteral("fileName"), QStringLiteral("notes.xlsx")}});
  pumpEvents();
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);
  QFile shot(dir.file(QStringLiteral("statement.png")));
  ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
  shot.write(pngOfSize(40, 30));
  shot.close();
  dialogs.answerFiles({shot.fileName()});
  queue->addButton()->chooseImages();
  pumpEvents();
  // The document just added is the last in the session. Holding its pointer lets the wait below
  // follow this document's status.
  const QueuedDocumentPtr doc = host->provider().session()->documents.back();
  // Any status other than processing ends the wait, success included, so the comparison of the
  // error text is what proves the failure.
  ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
  EXPECT_EQ(doc->error, told);
  EXPECT_TRUE(host->provider().canRetryDocument(doc->id)) << "retried once the server runs";
  pumpEvents();
  QPushButton* queueSettings = nullptr;
  // findChildren also returns hidden buttons, so the loop keeps one that would show within the
  // queue. isVisibleTo ignores whether anything above the queue is hidden.
  for (QPushButton* b : queue->findChildren<QPushButton*>(QStringLiteral("documentAiSettings")))
    if (b->isVisibleTo(queue)) queueSettings = b;
  ASSERT_NE(queueSettings, nullptr);
  EXPECT_EQ(queueSettings->text(), QStringLiteral("Configure AI"));

  // Process Statement: the message stays past a snack bar's time until it
  // is dismissed, and its button opens the AI settings.
  nav->pushNamed(QStringLiteral("/ai/process-statement"));
  pumpEvents();
  auto* statement = qobject_cast<ProcessStatementScreen*>(nav->topPage());
  ASSERT_NE(statement, nullptr);
  ASSERT_TRUE(waitFor([&] { return statement->isLoaded(); }));
  click(statement->findChild<QWidget*>(QStringLiteral("sourcePaste")));
  pumpEvents();
  auto* pasted = nav->findChild<QPlainTextEdit*>(QStringLiteral("pasteField"));
  ASSERT_NE(pasted, nullptr);
  pasted->setPlainText(QStringLiteral("HARBOR BANK -- March 2026 statement ..."));
  click(nav->findChild<QPushButton*>(QStringLiteral("pasteParse")));
  ASSERT_TRUE(waitFor([&] { return Snackbar::current(nav.get()) != nullptr; }, 20000));
  EXPECT_EQ(Snackbar::current(nav.get())->text(), told);
  // A condition that is never true turns waitFor into a pause that still runs events, so its
  // result is ignored. The pause outlasts the default display time by half a second.
  waitFor([] { return false; }, Snackbar::kDefaultDurationMs + 500);  // a plain snack bar would be gone
  // The snack bar is fetched again instead of reusing an earlier pointer, which would dangle if
  // the bar had closed meanwhile.
  Snackbar* stays = Snackbar::current(nav.get());
  ASSERT_NE(stays, nullptr);
  auto* toSettings = stays->findChild<QPushButton*>(QStringLiteral("snackbarAction"));
  ASSERT_NE(toSettings, nullptr);
  EXPECT_EQ(toSettings->text(), QStringLiteral("Configure AI"));
  click(toSettings);
  EXPECT_TRUE(waitFor([&] {
    auto* settings = nav->findChild<AiSettingsScreen*>();
    return settings && settings->isVisible();
  }));
}

// AI Setup on a short window, scrolled to its connection tests: fetching
// the server's models and testing every connection leave the page where it
// is; reopened, the picker shows the model that was saved.
TEST_F(AiPathsWiring, FetchAndTestAllKeepThePageWhereItIsAndTheSavedModelIsShown) {
  LoopbackHttpServer lm;
  lm.setHandler([](const HttpTestRequest& r) { return localModelAnswer(r, {"qwen2-vl-7b", "llama-3.2-3b"}); });
  const QString port = QString::number(lm.port());
  useLmStudio(port);
  showNavigator(QStringLiteral("/settings/ai"), 900, 520);
  AiSettingsScreen* page = nullptr;
  ASSERT_TRUE(
      waitFor([&] { return (page = qobject_cast<AiSettingsScreen*>(nav->topPage())) && !page->state().loading; }));
  pumpEvents();
  QScrollArea* scroll = nullptr;
  // A page can hold several scroll areas. One that is hidden or has nothing to scroll would keep
  // its position at 0 whatever happened, and so prove nothing.
  for (QScrollArea* area : page->findChildren<QScrollArea*>())
    if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) scroll = area;
  ASSERT_NE(scroll, nullptr) << "the page scrolls on this window";
  AiOllamaModelPicker* picker = page->visionContent()->localPicker();
  scroll->ensureWidgetVisible(picker->fetchButton());
  pumpEvents();
  const int atFetch = scroll->verticalScrollBar()->value();
  // The position must be above 0 for the check to mean anything: a page that jumped to its top
  // would go unnoticed if it already stood there.
  ASSERT_GT(atFetch, 0);
  QTest::mouseClick(picker->fetchButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return picker->combo()->count() == 2; }, 5000));
  pumpEvents();
  EXPECT_EQ(scroll->verticalScrollBar()->value(), atFetch) << "Fetch keeps the page where it is";
  picker->combo()->setCurrentIndex(0);
  Q_EMIT picker->combo()->activated(0);
  pumpEvents();

  auto* testAll = page->findChild<QPushButton*>(QStringLiteral("testAll"));
  ASSERT_NE(testAll, nullptr);
  scroll->ensureWidgetVisible(testAll);
  pumpEvents();
  const int atTest = scroll->verticalScrollBar()->value();
  ASSERT_GT(atTest, 0);
  QTest::mouseClick(testAll, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !page->state().testingVision && !page->state().testingAssistant; }, 20000));
  pumpEvents();
  EXPECT_EQ(scroll->verticalScrollBar()->value(), atTest) << "Test All keeps the page where it is";
  // Qt moves the focus away from a button that is disabled or hidden, so this also fails if the
  // test run takes the button out of use and does not give the focus back.
  EXPECT_TRUE(testAll->hasFocus()) << "the button keeps the keyboard";
  ASSERT_TRUE(page->state().canSave()) << snack().toStdString();
  page->save();
  pumpEvents();
  ASSERT_EQ(appConfigDao(db()).getValue("vision_lmstudio_model"), "qwen2-vl-7b");

  // Reopened: the picker names the saved model, as the card's header does.
  nav.reset();
  pumpEvents();
  showNavigator(QStringLiteral("/settings/ai"), 900, 520);
  ASSERT_TRUE(
      waitFor([&] { return (page = qobject_cast<AiSettingsScreen*>(nav->topPage())) && !page->state().loading; }));
  pumpEvents();
  // No fetch is made on the reopened page, so the name has to come from the saved settings and not
  // from a fresh model list.
  EXPECT_EQ(page->visionContent()->localPicker()->combo()->currentText(), QStringLiteral("qwen2-vl-7b"));
}

// The assistant's dialog keeps the newest message in view, and Enter sends
// while Shift+Enter adds a line.
TEST_F(AiPathsWiring, TheAssistantKeepsTheNewestMessageInViewAndEnterSends) {
  LoopbackHttpServer ollama;
  QString answer;
  // Twelve paragraphs make each answer long enough to overflow the chat. In "$%2.50" the marker is
  // %2 and ".50" stays as text, so the first line says $11.50 and the twelfth $22.50.
  for (int i = 1; i <= 12; ++i)
    answer += QStringLiteral("%1. You spent $%2.50 at the Corner Cafe this week, more than the week before.\n\n")
                  .arg(i)
                  .arg(10 + i);
  ollama.setHandler([answer](const HttpTestRequest&) {
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
  });
  QAbstractButton* robot = homeWithAssistantOn(ollama.port());
  ASSERT_NE(robot, nullptr);
  QTest::mouseClick(robot, Qt::LeftButton);
  pumpEvents();
  const auto found = overlayWith<AiAssistantScreen>();
  AiAssistantScreen* chat = found.second;
  ASSERT_NE(chat, nullptr);
  QPlainTextEdit* field = chat->input();
  field->setFocus();

  // Shift+Enter adds a line; Enter sends what was typed.
  QTest::keyClicks(field, QStringLiteral("Where did I spend"));
  QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(field, QStringLiteral("the most?"));
  EXPECT_EQ(field->toPlainText(), QStringLiteral("Where did I spend\nthe most?"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !chat->isSending() && chat->messages().size() == 2; }, 20000));
  EXPECT_EQ(chat->messages().front().text, QStringLiteral("Where did I spend\nthe most?"));
  EXPECT_TRUE(field->toPlainText().isEmpty());
  for (int i = 0; i < 2; ++i) {
    QTest::keyClicks(field, QStringLiteral("And last month?"));
    // Key_Enter with the keypad modifier is the numeric pad's key, distinct from the Key_Return
    // used above, and it must send as well.
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    // Each round adds a question and an answer to the two messages already there: 4 when i is 0,
    // and 6 when i is 1.
    ASSERT_TRUE(waitFor([&] { return !chat->isSending() && chat->messages().size() == size_t(4 + 2 * i); }, 20000));
  }
  // Settled: the newest answer ends in view, with no blank page below it.
  auto* scroll = chat->findChild<QScrollArea*>(QStringLiteral("chatMessages"));
  ASSERT_NE(scroll, nullptr);
  // Six bubbles are three questions and three answers. The last one in the list is taken as the
  // newest answer.
  QList<MessageBubble*> bubbles = scroll->widget()->findChildren<MessageBubble*>();
  ASSERT_EQ(bubbles.size(), 6);
  QScrollBar* bar = scroll->verticalScrollBar();
  // This gives the lower edge of the last bubble in viewport coordinates, recomputed at each call
  // because scrolling and layout move it. A value above the viewport's height means that the end
  // of the answer is cut off.
  const auto bottom = [&] {
    const QWidget* last = bubbles.back();
    return last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
  };
  // Standing at the maximum is not enough, since the bar can be there before the range has grown
  // for the new answer. The bubble's edge must be inside the view too.
  ASSERT_TRUE(waitFor([&] { return bar->value() == bar->maximum() && bottom() <= scroll->viewport()->height(); }, 3000))
      << "the list settles at its end";
  pumpEvents();
  // Up to 40 pixels may remain below the bubble. In a view 500 high its edge must lie between 460
  // and 500, so a large gap under the answer fails here and a cut-off answer fails on the next
  // check.
  EXPECT_GE(bottom(), scroll->viewport()->height() - 40) << "the last answer's bottom stands at the foot of the view";
  EXPECT_LE(bottom(), scroll->viewport()->height());
  found.first->surface()->grab().save(dir.file(QStringLiteral("chat_newest.png")));
}

}  // namespace
}  // namespace cw::test
