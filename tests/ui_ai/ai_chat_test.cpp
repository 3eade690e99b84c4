// The assistant chat: its own caller against a loopback server, the screen
// with a scripted model, and its controls; plus a gallery of its states.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QScrollBar>
#include <QTcpServer>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "ai/ai_test_fixture.h"
#include "app/app_router.h"
#include "features/ai/ui/ai_assistant_screen.h"
#include "features/ai/ui/components/ai_assistant_empty_states.h"
#include "features/ai/ui/components/ai_provider_caller.h"
#include "features/ai/ui/components/full_access_warning_dialog.h"
#include "features/ai/ui/components/input_bar.h"
#include "features/ai/ui/components/kept_conversation.h"
#include "features/ai/ui/components/message_bubble.h"
#include "features/ai/ui/components/suggestions_row.h"
#include "features/ai/ui/components/typing_indicator.h"
#include "support/new_york_time.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// ---- the caller ----

class ChatCallerTest : public AiProviderTest {
 protected:
  // Sends the question "q" and folds the outcome into one string: "value:" with the reply, or the
  // error type with its message. A default environment has no readConfig, which is how the helper
  // knows to use the fixture's own.
  QString ask(const QString& provider, const QString& model = {}, AiProviderEnvironment e = {}) {
    AiProviderCaller caller(provider, model, QStringLiteral("http://127.0.0.1"), QString::number(server.port()),
                            QStringLiteral("llama3"), e.readConfig ? e : env());
    // Has to be set before call(). Limits changed by a test take effect at its next ask(), since
    // each ask() builds a new caller.
    caller.limits = limits;
    return outcome(caller.call(QStringLiteral("q")));
  }
  AiProviderCaller::Limits limits;
};

// One canned response per row, and the exact text the user would read. Statuses with a fixed
// meaning come first, then a message found in the body, then a general line with the status.
TEST_F(ChatCallerTest, RepliesAndFailuresReadAsTheChatShowsThem) {
  // With the keys in place, a failure below comes from the response and not from a missing key.
  allKeys();
  struct Case {
    QString provider;
    HttpTestResponse response;
    QString expected;
  };
  // For a cloud provider 401 and 403 mean a rejected key and 429 missing credits, whatever the
  // body holds. A 500 with a message in its body shows that message; without one the status is
  // named. A blank reply or an empty choices list is no error but an empty value, which the screen
  // handles. Of several text parts in a Gemini reply the first one is used, trimmed.
  const std::vector<Case> cases = {
      {"claude", HttpTestResponse::json("{}", 403), "AiProviderError: Claude API key rejected. Check Settings -> AI Setup."},
      {"openai", HttpTestResponse::json("{}", 401), "AiProviderError: OpenAI API key rejected. Check Settings -> AI Setup."},
      {"gemini", HttpTestResponse::json("{}", 429), "AiProviderError: Gemini: Add credits to your account to use this service."},
      {"openai", HttpTestResponse::json(R"({"error":{"message":"Model overloaded"}})", 500), "AiProviderError: Model overloaded"},
      {"claude", HttpTestResponse::json(R"({"message":"flat message"})", 529), "AiProviderError: flat message"},
      {"gemini", HttpTestResponse::json("gateway down", 502),
       "AiProviderError: Gemini returned HTTP 502. Check your model and API key."},
      {"claude", HttpTestResponse::json("gateway down", 500), "AiProviderError: Claude returned HTTP 500."},
      {"ollama", HttpTestResponse::json(R"({"error":"x"})", 404),
       "AiProviderError: Ollama returned HTTP 404. Check the URL and model name."},
      {"openai", HttpTestResponse::json(R"({"choices":[{"message":{"content":"  \n "}}]})"), "value:"},
      {"openai", HttpTestResponse::json(R"({"choices":[]})"), "value:"},
      {"gemini", HttpTestResponse::json(R"({"candidates":[{"content":{"parts":[{"text":" first "},{"text":"second"}]}}]})"),
       "value:first"},
      {"ollama", HttpTestResponse::json(R"({"response":"  local answer\n"})"), "value:local answer"},
      {"claude", HttpTestResponse::json("[1,2]"), "AiProviderError: Claude returned an unexpected response format."},
      // A key-like text in the provider's own error comes out blanked.
      {"openai", HttpTestResponse::json(R"({"error":{"message":"Incorrect API key provided: sk-abcdefghijklmnopqrstuvwxyz"}})", 400),
       "AiProviderError: Incorrect API key provided: [key]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    reply(c.response);
    EXPECT_EQ(ask(c.provider), c.expected);
  }
}

TEST_F(ChatCallerTest, RequestsUseTheChatLimitsAndOneModel) {
  allKeys();
  reply(HttpTestResponse::json(R"({"content":[{"text":"ok"}]})"));
  EXPECT_EQ(ask("claude"), "value:ok");
  // Compared as a whole string, so the order of the keys, the token limit and the default model
  // are all fixed by this line.
  EXPECT_EQ(server.requests().back().body,
            R"({"model":"claude-haiku-4-5-20251001","max_tokens":1024,"messages":[{"role":"user","content":"q"}]})");
  EXPECT_EQ(server.requests().back().header("x-api-key"), kClaudeKey.toUtf8());

  reply(HttpTestResponse::json("{}", 503));
  // Taken after the first exchange, so the later check counts only what the failing question
  // sends.
  const size_t before = server.requests().size();
  EXPECT_EQ(ask("gemini", "gemini-x"), "AiProviderError: Gemini returned HTTP 503. Check your model and API key.");
  EXPECT_EQ(server.requests().size(), before + 1);  // no walk over model slots
  // For this provider the model name is part of the path and not of the body.
  EXPECT_EQ(server.requests().back().path, "/v1beta/models/gemini-x:generateContent");

  reply(HttpTestResponse::json(R"({"response":"x"})"));
  // With both the chosen and the local model blank, the request goes out with an empty model name;
  // no default is filled in at this level.
  AiProviderCaller emptyModel("ollama", "", "http://127.0.0.1", QString::number(server.port()), "", env());
  outcome(emptyModel.call("q"));
  EXPECT_EQ(server.requests().back().body, R"({"model":"","prompt":"q","stream":false})");

  HttpTestResponse slow = HttpTestResponse::json(R"({"choices":[{"message":{"content":"late"}}]})");
  // The answer takes 600 ms while the limit below is 300 ms, so the caller gives up first. A
  // timeout reads the same as a server that cannot be reached.
  slow.delayMs = 600;
  reply(slow);
  limits.cloudMs = 300;
  EXPECT_EQ(ask("openai"), "AiProviderError: Could not reach OpenAI. Check your internet connection.");
}

TEST_F(ChatCallerTest, MissingKeysOtherProvidersAndAnUnreachableServer) {
  EXPECT_EQ(ask("gemini"), "AiProviderError: No Gemini API key found. Go to Settings -> AI Setup.");
  // A key that is stored but empty is treated like one that was never stored.
  secrets["assistant_api_key_openai"] = "";
  EXPECT_EQ(ask("openai"), "AiProviderError: No OpenAI API key found. Go to Settings -> AI Setup.");
  for (const QString id : {"none", "mystery"}) EXPECT_EQ(ask(id), "AiProviderError: No AI provider configured.");
  // All the failures above have to be found before anything is sent.
  EXPECT_TRUE(server.requests().empty());

  // Listening and closing again yields a port that was free a moment ago, so a connection to it is
  // refused at once instead of waiting for a timeout.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  AiProviderEnvironment e = env();
  e.transport = nullptr;  // straight to the dead port
  AiProviderCaller direct("ollama", "", "http://127.0.0.1", QString::number(port), "llama3", e);
  // For a local server the message names address and port, because those are the settings the user
  // can correct.
  EXPECT_EQ(outcome(direct.call("q")), "AiProviderError: Could not reach Ollama at http://127.0.0.1:" +
                                           QString::number(port) + ". Check the URL and that Ollama is running.");
}

// Jan and LM Studio serve the chat through their OpenAI-shaped interface at
// the local server's address, with the server's key when one is stored.
TEST_F(ChatCallerTest, JanAndLmStudioAnswerAtTheirOwnServer) {
  // The response stays in place until the next reply(), so both providers below are answered by
  // it.
  reply(HttpTestResponse::json(R"({"choices":[{"message":{"content":"  hello  "}}]})"));
  EXPECT_EQ(ask("jan"), "value:hello");  // trimmed
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().back().path, "/v1/chat/completions");
  EXPECT_TRUE(server.requests().back().body.contains(R"("model":"llama3")"));
  // Without a stored key the header is left out altogether, not sent with an empty value.
  EXPECT_TRUE(server.requests().back().header("authorization").isEmpty());

  // The key is looked up when a question is asked, so storing it between two questions is enough.
  secrets["assistant_api_key_lmstudio"] = "lm-local-key";
  EXPECT_EQ(ask("lmstudio"), "value:hello");
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer lm-local-key");

  // At a local server 401 is worded as a refusal of that server's key, and 404 points at the
  // address and model, not at an account.
  reply(HttpTestResponse::json("{}", 401));
  EXPECT_EQ(ask("lmstudio"), "AiProviderError: LM Studio refused the API key. Check Settings -> AI Setup.");
  reply(HttpTestResponse::json("{}", 404));
  EXPECT_EQ(ask("jan"), "AiProviderError: Jan returned HTTP 404. Check the URL and model name.");

  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  AiProviderEnvironment e = env();
  e.transport = nullptr;
  AiProviderCaller direct("lmstudio", "", "http://127.0.0.1", QString::number(port), "local-model", e);
  EXPECT_EQ(outcome(direct.call("q")), "AiProviderError: Could not reach LM Studio at http://127.0.0.1:" +
                                           QString::number(port) + ". Check the URL and that LM Studio is running.");
}

// The tokens are matched with their case, so "socketexception" is not taken for a network error.
// In an error body the nested message wins over the top-level one; an error that is no object is
// passed over, a message that is no string is ignored, and text that is not JSON gives no result
// instead of throwing.
TEST(ChatCaller, NetworkErrorTokensAndApiErrorBodies) {
  for (const char* text : {"SocketException: x", "Connection refused", "Failed host lookup: 'a'", "TimeoutException: t"})
    EXPECT_TRUE(AiProviderCaller::isNetworkError(text));
  EXPECT_FALSE(AiProviderCaller::isNetworkError("socketexception"));
  EXPECT_EQ(AiProviderCaller::extractApiError(R"({"error":{"message":"a"},"message":"b"})"), std::optional<QString>("a"));
  EXPECT_EQ(AiProviderCaller::extractApiError(R"({"error":"x","message":"b"})"), std::optional<QString>("b"));
  EXPECT_EQ(AiProviderCaller::extractApiError(R"({"message":3})"), std::nullopt);
  EXPECT_EQ(AiProviderCaller::extractApiError("not json"), std::nullopt);
}

// ---- the screen ----

class AssistantScreenTest : public ::testing::Test {
 protected:
  // Read through the services at the moment a screen asks. A test has to change it before opening
  // the screen whose settings it is meant to affect.
  QMap<QString, QString> config{{"ai_enabled", "1"}, {"assistant_provider", "gemini"}};
  QStringList suggestions{"Summarize my finances this month"};
  // The settings and the prompt of each question that got as far as the model, in order.
  std::vector<std::pair<AiChatSettings, QString>> calls;
  // Questions still waiting for a reply, oldest first. Nothing is answered until a test calls
  // answer() or fail(), which is what lets it look at the screen while sending.
  std::vector<std::shared_ptr<QPromise<QString>>> pending;
  bool failPrompt = false;
  std::unique_ptr<QWidget> window;
  AppNavigator* nav = nullptr;

  // The services are shared by the whole process, and the functions put in here capture this
  // fixture. TearDown has to remove them, or the next user would call into a destroyed object.
  void SetUp() override {
    AiAssistantServices& s = aiAssistantServices();
    s.readConfig = [this](const QString& key) -> std::optional<QString> {
      // A missing key and a key stored as empty are kept apart, because the choice of model
      // depends on the difference.
      if (!config.contains(key)) return std::nullopt;
      return config.value(key);
    };
    s.suggestions = [this] { return suggestions; };
    s.buildPrompt = [this](const QString& tier, const QString& q) -> QString {
      if (failPrompt) throw StateError("no session");
      // Puts the access level in front of the question, so one string shows both what was asked
      // and with how much access.
      return tier + "|" + q;
    };
    s.call = [this](const AiChatSettings& settings, const QString& prompt) {
      calls.emplace_back(settings, prompt);
      // A promise cannot be copied, and its future is cancelled if it is destroyed unfinished. The
      // shared pointer keeps it alive in the list until the test settles it.
      auto p = std::make_shared<QPromise<QString>>();
      p->start();
      pending.push_back(p);
      return p->future();
    };
  }
  void TearDown() override {
    if (window) {
      // Open overlays are finished while their window still exists; only then is the window
      // destroyed.
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes after the queued deletions, so a screen that is still being torn down finds its
    // services in place.
    aiAssistantServices() = {};
  }
  AiAssistantScreen* open(int width = 700, int height = 800) {
    window = makeWindow(width, height);
    nav = new AppNavigator(window.get());
    nav->resize(width, height);
    nav->show();
    // A blank page at the bottom, so that the chat is not the root and can be popped. It counts in
    // the depth, which is 2 with the chat open.
    nav->push(new QWidget);
    auto* screen = new AiAssistantScreen;
    nav->push(screen);
    pumpEvents();
    return screen;
  }
  // Settles the oldest waiting question. At least one must be waiting, since front() on an empty
  // vector is undefined.
  void answer(const QString& text) {
    auto p = pending.front();
    // Taken off the list before it is finished, because the screen may react by asking again,
    // which appends to the same list.
    pending.erase(pending.begin());
    p->addResult(text);
    p->finish();
    pumpEvents();
  }
  // The same path as answer(), ending in an exception that the screen receives through the future.
  void fail(std::exception_ptr error) {
    auto p = pending.front();
    pending.erase(pending.begin());
    p->setException(error);
    p->finish();
    pumpEvents();
  }
  static QString last(const AiAssistantScreen* s) { return s->messages().back().text; }
  static AiMessageRole lastRole(const AiAssistantScreen* s) { return s->messages().back().role; }
};

// The switch has to be exactly "1"; "true" counts as off. Access level "disabled" and a missing
// provider also lead to none, even when everything else is set.
TEST_F(AssistantScreenTest, NoProviderUnlessAiIsOnAndShared) {
  const std::vector<std::pair<QMap<QString, QString>, QString>> cases = {
      {{{"assistant_provider", "coinwren"}}, "none"},
      {{{"assistant_provider", "coinwren"}, {"ai_enabled", "0"}}, "none"},
      {{{"assistant_provider", "claude"}, {"ai_enabled", "true"}}, "none"},
      {{{"assistant_provider", "claude"}, {"ai_enabled", "1"}, {"ai_access_level", "disabled"}}, "none"},
      {{{"ai_enabled", "1"}}, "none"},
      {{{"assistant_provider", "coinwren"}, {"ai_enabled", "1"}}, "coinwren"},
      {{{"assistant_provider", "ollama"}, {"ai_enabled", "1"}}, "ollama"},
  };
  for (const auto& [c, expected] : cases) {
    // Set before open(), as the screen takes its settings while it is being created.
    config = c;
    AiAssistantScreen* screen = open();
    EXPECT_EQ(screen->settings().provider, expected);
    // The widget exists in every case and is only shown or hidden, so the pointer can be used
    // without a check.
    const auto* state = screen->findChild<AiNoProviderState*>();
    EXPECT_EQ(state->isVisible(), expected == "none");
  }
}

TEST_F(AssistantScreenTest, ModelAndServerSettingsFollowTheStoredKeys) {
  config = {{"ai_enabled", "1"}, {"assistant_provider", "gemini"}, {"assistant_gemini_backup_model", "gemini-b"}};
  EXPECT_EQ(readAiChatSettings(aiAssistantServices().readConfig).model, "gemini-b");
  // A primary model that is stored but empty still wins over the backup; the backup is used only
  // when the primary key is absent.
  config["assistant_gemini_primary_model"] = "";
  EXPECT_EQ(readAiChatSettings(aiAssistantServices().readConfig).model, "");
  // Only the port is stored, so address, model and access level show their defaults.
  config = {{"ai_enabled", "1"}, {"assistant_provider", "ollama"}, {"assistant_ollama_port", "9999"}};
  const AiChatSettings s = readAiChatSettings(aiAssistantServices().readConfig);
  EXPECT_EQ(s.model, "");
  EXPECT_EQ(s.ollamaUrl, "http://localhost");
  EXPECT_EQ(s.ollamaPort, "9999");
  EXPECT_EQ(s.ollamaModel, "llama3");
  EXPECT_EQ(s.accessLevel, "banks_only");
  // Jan and LM Studio bring their own server and model, with their defaults.
  config = {{"ai_enabled", "1"}, {"assistant_provider", "lmstudio"}, {"assistant_lmstudio_url", "http://127.0.0.1"},
            {"assistant_lmstudio_model", "qwen2"}};
  // The settings of Jan and LM Studio arrive in the fields named after Ollama, so code that reads
  // those fields serves all the local servers. The missing port becomes 1234 here and 1337 for
  // Jan.
  const AiChatSettings lm = readAiChatSettings(aiAssistantServices().readConfig);
  EXPECT_EQ(lm.ollamaUrl, "http://127.0.0.1");
  EXPECT_EQ(lm.ollamaPort, "1234");
  EXPECT_EQ(lm.ollamaModel, "qwen2");
  config = {{"ai_enabled", "1"}, {"assistant_provider", "jan"}};
  const AiChatSettings jan = readAiChatSettings(aiAssistantServices().readConfig);
  EXPECT_EQ(jan.ollamaPort, "1337");
  EXPECT_EQ(jan.ollamaModel, "llama3");

  // Cloud providers show the chosen model and local ones the model of their server. That is why
  // Ollama with "x" as the chosen model and no local one reads as "Ollama (local)". An unknown id
  // is shown as it is.
  const std::vector<std::tuple<QString, QString, QString, QString>> labels = {
      {"gemini", "gemini-2.5-flash", "", "Gemini \u00B7 gemini-2.5-flash"}, {"claude", "", "", "Claude"},
      {"openai", "gpt-4o", "", "OpenAI \u00B7 gpt-4o"},                   {"ollama", "x", "", "Ollama (local)"},
      {"ollama", "", "llama3", "Ollama \u00B7 llama3"},                   {"coinwren", "m", "", "Coinwren AI"},
      {"jan", "", "llama3", "Jan AI \u00B7 llama3"},                      {"lmstudio", "", "", "LM Studio"},
      {"mystery", "", "", "mystery"}};
  for (const auto& [id, model, ollama, label] : labels) EXPECT_EQ(providerDisplayName(id, model, ollama), label);
}

TEST_F(AssistantScreenTest, SuggestionsFillTheInputAndComeBackWithTheAnswer) {
  // Five are offered and the first four are kept.
  suggestions = {"a", "b", "c", "d", "e"};
  AiAssistantScreen* screen = open();
  EXPECT_EQ(screen->suggestions(), (QStringList{"a", "b", "c", "d"}));
  EXPECT_TRUE(screen->suggestionsShown());
  // Choosing only fills the input and puts the cursor behind the text, so the user can still
  // change it before sending.
  screen->chooseSuggestion("b");
  EXPECT_EQ(screen->input()->toPlainText(), "b");
  EXPECT_EQ(screen->input()->textCursor().position(), 1);
  EXPECT_FALSE(screen->suggestionsShown());
  EXPECT_TRUE(calls.empty());
  screen->input()->clear();
  EXPECT_FALSE(screen->suggestionsShown());  // clearing does not bring them back
  screen->sendMessage("  how much?  ");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, "banks_only|how much?");
  answer("**Fine**");
  EXPECT_TRUE(screen->suggestionsShown());
}

// Goes through the ways a question can end. Each is followed by another question, which shows that
// the screen leaves the sending state after every one of them.
TEST_F(AssistantScreenTest, SendingOutcomesAndOneQuestionAtATime) {
  AiAssistantScreen* screen = open();
  screen->sendMessage("   ");
  EXPECT_TRUE(screen->messages().empty());

  screen->input()->setPlainText("first");
  screen->sendMessage(screen->input()->toPlainText());
  EXPECT_TRUE(screen->isSending());
  EXPECT_TRUE(screen->input()->toPlainText().isEmpty());
  EXPECT_TRUE(screen->findChild<TypingIndicator*>()->isVisible());
  EXPECT_FALSE(screen->findChild<QToolButton*>("aiSendButton")->isEnabled());
  // A question sent while another is waiting is dropped, not queued: no second call is made and no
  // message appears for it.
  screen->sendMessage("second");
  EXPECT_EQ(calls.size(), 1u);
  answer("  ");
  EXPECT_EQ(last(screen), "The AI returned an empty response. Try rephrasing your question.");
  EXPECT_EQ(lastRole(screen), AiMessageRole::system);
  EXPECT_FALSE(screen->isSending());

  screen->sendMessage("q2");
  // An error of this type carries text written for the user and is shown unchanged.
  fail(std::make_exception_ptr(AiProviderError("Gemini: Add credits to your account to use this service.")));
  EXPECT_EQ(last(screen), "Gemini: Add credits to your account to use this service.");

  screen->sendMessage("q3");
  // The text of any other error is not shown. The user gets a general line with the provider's id
  // in it, here "gemini" in lower case.
  fail(std::make_exception_ptr(KioAiException(KioAiErrorType::serviceUnavailable, "Proxy returned HTTP 500.")));
  EXPECT_EQ(last(screen), "Could not reach gemini. Check your connection.");

  // The prompt now throws before the model is called. The message is the same as for a failed
  // call, but the number of calls stays at 3.
  failPrompt = true;
  screen->sendMessage("q4");
  EXPECT_EQ(last(screen), "Could not reach gemini. Check your connection.");
  EXPECT_EQ(calls.size(), 3u);

  failPrompt = false;
  screen->sendMessage("q5");
  answer("A **bold** answer");
  EXPECT_EQ(lastRole(screen), AiMessageRole::ai);
  // user q1, notice, q2, notice, q3, notice, q4, notice, q5, answer
  EXPECT_EQ(screen->messages().size(), 10u);
}

TEST_F(AssistantScreenTest, AReplyAfterClosingIsDropped) {
  AiAssistantScreen* screen = open();
  screen->sendMessage("q");
  nav->pop();
  // The popped page may be waiting for its deletion. It has to be really gone before the reply
  // arrives, or the test would prove nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  answer("late");  // must not touch the deleted screen
  // There is no value to compare; reaching this line without a crash is the result.
  SUCCEED();
}

TEST_F(AssistantScreenTest, FullAccessWarningFlow) {
  config["ai_access_level"] = "full";
  AiAssistantScreen* screen = open();
  // Ticks or clears the box, presses the named button and lets the screen react. A fatal failure
  // inside returns from the lambda only, not from the test.
  const auto respond = [&](bool tick, const char* button) {
    ModalOverlay* dialog = topOverlay(window.get());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("suppressWarningBox")->setChecked(tick);
    click(child(dialog, button));
    pumpEvents();
  };
  screen->input()->setPlainText("keep me");
  screen->sendMessage("keep me");
  respond(false, "warningCancel");
  EXPECT_TRUE(calls.empty());
  // Cancelling must not cost the user the typed text, so the input is not cleared before the
  // warning is confirmed.
  EXPECT_EQ(screen->input()->toPlainText(), "keep me");

  screen->sendMessage("keep me");
  respond(false, "warningSend");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, "full|keep me");
  answer("ok");

  // Cancel with the box ticked suppresses for the rest of the screen's life.
  screen->sendMessage("again");
  respond(true, "warningCancel");
  EXPECT_EQ(calls.size(), 1u);
  // The box counts even though the dialog was cancelled: this question goes out without asking.
  screen->sendMessage("again");
  EXPECT_EQ(topOverlay(window.get()), nullptr);
  EXPECT_EQ(calls.size(), 2u);
  answer("ok");

  // A dismissal is not a confirmation.
  AiAssistantScreen* fresh = open();
  // The ticked box belonged to the earlier screen, so a new screen warns again.
  fresh->sendMessage("x");
  pressOutside(topOverlay(window.get()));
  pumpEvents();
  EXPECT_EQ(calls.size(), 2u);

  // Never for a model server of the user's own: Ollama, Jan or LM Studio.
  size_t sent = calls.size();
  // The access level is still full from the start of the test, so the provider alone makes the
  // difference here.
  for (const char* id : {"ollama", "jan", "lmstudio"}) {
    SCOPED_TRACE(id);
    config["assistant_provider"] = id;
    AiAssistantScreen* local = open();
    local->sendMessage("y");
    EXPECT_EQ(topOverlay(window.get()), nullptr);
    // Raises the expected count first, so each provider has to add exactly one call.
    EXPECT_EQ(calls.size(), ++sent);
    answer("ok");
  }
}

TEST_F(AssistantScreenTest, ChangeOpensTheSettingsAsADialogFrom900Pixels) {
  // One pixel below the limit. The settings become a page of their own, which makes the depth 3:
  // blank page, chat, settings.
  AiAssistantScreen* narrow = open(899);
  click(child(narrow, "changeProviderButton"));
  pumpEvents();
  EXPECT_EQ(nav->depth(), 3);
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/settings/ai");
  EXPECT_EQ(topOverlay(window.get()), nullptr);

  AiAssistantScreen* wide = open(900, 1000);
  // Compared again after the click: at 900 pixels the navigator must stay as it is, since the
  // settings lie in a dialog above it.
  const int depth = nav->depth();
  click(child(wide, "changeProviderButton"));
  pumpEvents();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(nav->depth(), depth);
  EXPECT_EQ(dialog->content()->size(), QSize(700, 840));
  EXPECT_EQ(dialog->content()->findChild<QWidget*>()->property(kPlaceholderProperty).toString(), "/settings/ai");
}

// ---- the controls ----

// What a lock keeps of the chat opens again only under the key it was kept
// with (another account's or the demo's session finds nothing), and once.
TEST(KeptConversation, OpensOnceAndOnlyUnderTheKeyItWasKeptWith) {
  const SecureBytes key(QByteArray(32, '\x11'));
  const SecureBytes other(QByteArray(32, '\x22'));
  const std::vector<AiChatMessage> chat{
      {AiMessageRole::user, QStringLiteral("How much is left in checking?"), QDateTime::fromMSecsSinceEpoch(1000)},
      {AiMessageRole::ai, QStringLiteral("$2,440.01"), QDateTime::fromMSecsSinceEpoch(2000)}};
  struct Case {
    const char* name;
    // A reference, which is fine here because both keys outlive the loop.
    const SecureBytes& takenWith;
    bool opens;
  };
  for (const Case& c : {Case{"the same key", key, true}, Case{"another session's key", other, false}}) {
    SCOPED_TRACE(c.name);
    KeptConversation kept;
    kept.keep(chat, key);
    ASSERT_TRUE(kept.holds());
    // Taking empties the store whether or not the key fits, so a wrong key uses up the only
    // attempt.
    const std::optional<std::vector<AiChatMessage>> back = kept.take(c.takenWith);
    ASSERT_EQ(back.has_value(), c.opens);
    if (back) {
      ASSERT_EQ(back->size(), 2u);
      EXPECT_EQ((*back)[0].role, AiMessageRole::user);
      EXPECT_EQ((*back)[0].text, chat[0].text);
      EXPECT_EQ((*back)[1].text, chat[1].text);
      EXPECT_EQ((*back)[1].timestamp, chat[1].timestamp);
    }
    EXPECT_FALSE(kept.holds()) << "taken once, whatever it found";
    // Even the right key finds nothing after a first attempt, including one that failed.
    EXPECT_FALSE(kept.take(key).has_value());
  }
  KeptConversation empty;
  // An empty chat is not kept, so holds() means there is something to restore.
  empty.keep({}, key);
  EXPECT_FALSE(empty.holds());
}

TEST(ChatControls, TimesBubblesAndTheTypingDots) {
  ensureTheme();
  // Hours run from 00 to 23, and both parts are padded to two digits.
  EXPECT_EQ(chatTimeLabel(QDateTime(QDate(2026, 1, 1), QTime(0, 0))), "00:00");
  EXPECT_EQ(chatTimeLabel(QDateTime(QDate(2026, 1, 1), QTime(19, 3))), "19:03");

  // Replies are rendered as Markdown, but HTML in them must stay visible text. The message mixes
  // both, along with an image that names a local file.
  MessageBubble ai({AiMessageRole::ai, "A **bold** word <b>raw</b> ![x](file:///etc/passwd)", QDateTime::currentDateTime()});
  const QTextDocument& doc = ai.findChild<MarkdownView*>("chatMarkdown")->document();
  EXPECT_FALSE(doc.toPlainText().contains("**"));
  EXPECT_TRUE(doc.toPlainText().contains("<b>raw</b>"));  // HTML stays text
  bool boldSeen = false;
  // The word's format is held by the text fragments inside each block, so both levels are walked
  // to find the piece that reads "bold".
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (it.fragment().text() == "bold") boldSeen = it.fragment().charFormat().fontWeight() >= QFont::Bold;
    }
  }
  EXPECT_TRUE(boldSeen);
  MessageBubble user({AiMessageRole::user, "A **bold** word", QDateTime::currentDateTime()});
  // What the user typed is shown literally, asterisks included; only replies are rendered.
  EXPECT_EQ(user.findChild<MarkdownView*>("chatText")->document().toPlainText(), "A **bold** word");
  MessageBubble notice({AiMessageRole::system, "note", QDateTime::currentDateTime()});
  EXPECT_EQ(notice.findChild<QWidget*>("chatAvatar"), nullptr);

  // The opacity rises from 0 to 1 in 600 ms and is back at 0 after 1200 ms, then repeats. The last
  // check compares two points of the rise and leaves the exact curve open.
  EXPECT_DOUBLE_EQ(typingDotsOpacityAt(0), 0.0);
  EXPECT_DOUBLE_EQ(typingDotsOpacityAt(600), 1.0);
  EXPECT_DOUBLE_EQ(typingDotsOpacityAt(1200), 0.0);
  EXPECT_DOUBLE_EQ(typingDotsOpacityAt(1800), 1.0);
  EXPECT_GT(typingDotsOpacityAt(450), typingDotsOpacityAt(150));
}

TEST(ChatControls, InputBarBusyStateAndSuggestionStrip) {
  auto window = makeWindow(400, 300);
  int sends = 0;
  auto* field = new QPlainTextEdit;
  auto* bar = new AiInputBar(field, [&] { ++sends; }, window.get());
  bar->resize(400, 70);
  bar->show();
  pumpEvents();
  // Enter sends (the keypad's too, and with Ctrl); Shift+Enter adds a line.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(sends, 1);
  // The keypad's Enter is a different key code from Return, so it needs its own check.
  QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(sends, 3);
  // A key that sends must not reach the field as well, or it would leave an empty line there.
  EXPECT_EQ(field->toPlainText(), "");
  QTest::keyClick(field, Qt::Key_A);
  QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(field->toPlainText(), "a\n");
  EXPECT_EQ(sends, 3);
  // A known value to compare with after the busy checks, in which neither Enter nor the button may
  // raise it.
  sends = 1;
  // While busy the user can go on typing the next question, but cannot send it.
  bar->setBusy(true);
  QTest::keyClicks(field, "b");
  EXPECT_EQ(field->toPlainText(), "a\nb");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(field->toPlainText(), "a\nb") << "busy: Enter neither sends nor adds a line";
  click(bar->sendButton());
  EXPECT_EQ(sends, 1);
  EXPECT_FALSE(bar->sendButton()->isEnabled());
  EXPECT_TRUE(bar->findChild<QWidget*>("aiSendSpinner")->isVisible());

  const QString longText = "How long will it take to pay off the card I opened at the harbor bank in the spring?";
  SuggestionsRow strip({longText}, {}, window.get());
  strip.resize(300, 44);
  strip.show();
  pumpEvents();
  const auto* chip = strip.findChild<QPushButton*>("suggestionChip");
  // The text is wider than the strip, so it is cut and ends in a single ellipsis character.
  EXPECT_TRUE(chip->text().endsWith(QChar(0x2026)));
  EXPECT_LE(chip->width(), 300);

  SuggestionsRow wide({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, {}, window.get());
  wide.resize(120, 44);
  wide.show();
  pumpEvents();
  QScrollBar* scroll = wide.horizontalScrollBar();
  // Far beyond the end on purpose: the position must stop at the maximum. The check that the
  // maximum is above 0 shows that there was something to scroll.
  wide.scrollBy(100000);
  EXPECT_EQ(scroll->value(), scroll->maximum());
  EXPECT_GT(scroll->maximum(), 0);
  SuggestionsRow fits({"a"}, {}, window.get());
  fits.resize(300, 44);
  fits.show();
  pumpEvents();
  // One notch of the wheel downwards over a strip whose only chip fits. With nothing to scroll,
  // the position must stay at 0.
  QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&fits, &down);
  EXPECT_EQ(fits.horizontalScrollBar()->value(), 0);
}

// ---- gallery ----

class ChatGallery : public AssistantScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  // The width decides the suffix, so the runs at 420 and 1100 do not overwrite each other's
  // pictures.
  void shot(const QString& name) {
    saveGalleryShot(window.get(), "ai_chat_" + name + (GetParam() < 700 ? "_narrow" : "_wide"));
  }
};

TEST_P(ChatGallery, States) {
  // Without any stored setting there is no provider, which gives the first picture. The screen is
  // opened again after the settings change.
  config = {};
  open(GetParam(), 760);
  shot("no_provider");

  config = {{"ai_enabled", "1"}, {"assistant_provider", "gemini"}, {"ai_access_level", "full"}};
  suggestions = {"Summarize my finances this month", "How long to pay off my Harbor Rewards Visa?",
                 "Am I saving enough for retirement?", "How much interest will I pay total?"};
  AiAssistantScreen* screen = open(GetParam(), 760);
  shot("empty");

  screen->sendMessage("Summarize my finances this month");
  // With full access each question raises the warning, and the box is never ticked here, so every
  // send in this test has to be confirmed before a reply can be given.
  click(child(topOverlay(window.get()), "warningSend"));
  pumpEvents();
  answer("## This month\n\nYou spent **$2,140** so far, about *8% less* than last month.\n\n"
         "- Groceries: $520\n- Dining: $310\n\n> Your card balance is due on the 21st.");
  screen->sendMessage("And my savings?");
  pumpEvents();
  // Taken before confirming, so the warning is seen above the first exchange.
  shot("warning");
  click(child(topOverlay(window.get()), "warningSend"));
  pumpEvents();
  // The second question fails on purpose, to put a notice between the replies in the later
  // pictures.
  fail(std::make_exception_ptr(AiProviderError("Gemini: Add credits to your account to use this service.")));
  screen->sendMessage("Try again please");
  click(child(topOverlay(window.get()), "warningSend"));
  pumpEvents(8);
  shot("conversation_typing");
  answer("Your savings grew by **$400**.");
  pumpEvents(8);
  shot("conversation_suggestions");
}

// Runs the whole series once at each width, below and above the 900 pixels at which the screen
// changes how it opens the settings.
INSTANTIATE_TEST_SUITE_P(Widths, ChatGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw::test
