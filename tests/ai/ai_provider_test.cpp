// Model requests against a real loopback server: what each provider is sent,
// how every reply is read, the Gemini slot walk, the size cap, time limits
// and the signed proxy client.
#include <gtest/gtest.h>

#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QThread>

#include "core/clock.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_replies.h"
#include "ai/ai_test_fixture.h"

namespace cw::test {
namespace {

enum class Form { text, image, pages };

QFuture<QString> call(const AiProviderService& s, Form form, const QString& prompt = QStringLiteral("hi"),
                      const AiStatusCallback& onStatus = {}) {
  switch (form) {
    case Form::text:
      return s.callText(prompt, onStatus);
    case Form::image:
      return s.callVision("IMG1", prompt, onStatus);
    case Form::pages:
      return s.callVisionMultiPage({"IMG1", "IMG2", "IMG3"}, prompt);
  }
  return {};
}

// Reply body with `text` at the provider's reply path.
QByteArray okBody(const QString& provider, const QByteArray& text = "hello") {
  if (provider == "claude") return R"({"content":[{"text":")" + text + R"("}]})";
  if (provider == "gemini") return R"({"candidates":[{"content":{"parts":[{"text":")" + text + R"("}]}}]})";
  if (provider == "ollama") return R"({"response":")" + text + R"("})";
  return R"({"choices":[{"message":{"content":")" + text + R"("}}]})";
}

QByteArray missingBody(const QString& provider) {
  if (provider == "claude") return R"({"content":[]})";
  if (provider == "gemini") return R"({"candidates":[{"content":{"parts":null}}]})";
  if (provider == "ollama") return R"({"response":null})";
  return R"({"choices":[{"message":{"content":null}}]})";
}

struct Expect {
  QString missing, s401, s429, s503, s500;
};

Expect expectedFor(const QString& provider, Form form) {
  const QString call = QStringLiteral("AiCallException: ");
  if (provider == "openai") {
    return {call + "OpenAI response missing expected content field.",
            "AiNotConfiguredException: OpenAI API key rejected. Check Settings -> AI Setup.",
            call + "OpenAI rate limit (429).", call + "OpenAI returned HTTP 503.", call + "OpenAI returned HTTP 500."};
  }
  if (provider == "claude") {
    return {call + "Claude response missing expected text field.",
            "AiNotConfiguredException: Claude API key rejected. Check Settings -> AI Setup.",
            call + "Claude rate limit (429).", call + "Claude returned HTTP 503.", call + "Claude returned HTTP 500."};
  }
  if (provider == "gemini") {
    const QString all = form == Form::pages ? QStringLiteral("Gemini unavailable -- all model slots tried. (")
                                            : QStringLiteral("Gemini unavailable -- all model slots tried. Check usage limits. (");
    return {call + "Gemini response missing expected text field.",
            call + "Gemini returned HTTP 401 -- model: gemini-2.5-flash",
            call + all + "AiCallException: Gemini rate limit (429) -- model: gemini-2.5-flash-lite)",
            call + all + "AiCallException: Gemini unavailable (503) -- model: gemini-2.5-flash-lite)",
            call + "Gemini returned HTTP 500 -- model: gemini-2.5-flash"};
  }
  if (provider == "ollama") {
    return {call + "Ollama response missing expected response field.", call + "Ollama returned HTTP 401.",
            call + "Ollama returned HTTP 429.", call + "Ollama returned HTTP 503.", call + "Ollama returned HTTP 500."};
  }
  return {call + provider + " response missing content field.", call + provider + " returned HTTP 401.",
          call + provider + " returned HTTP 429.", call + provider + " returned HTTP 503.",
          call + provider + " returned HTTP 500."};
}

TEST_F(AiProviderTest, EveryProviderAndFormReadsEveryKindOfReply) {
  allKeys();
  for (const QString provider : {"openai", "claude", "gemini", "ollama", "jan", "lmstudio"}) {
    config["assistant_provider"] = provider;
    config["vision_provider"] = provider;
    for (const Form form : {Form::text, Form::image, Form::pages}) {
      const Expect e = expectedFor(provider, form);
      const std::vector<std::pair<HttpTestResponse, QString>> cases = {
          {HttpTestResponse::json(okBody(provider)), "value:hello"},
          {HttpTestResponse::json(missingBody(provider)), e.missing},
          {HttpTestResponse::json("<html>busy</html>"), "FormatException"},
          {HttpTestResponse::json(R"({"error":"x"})", 401), e.s401},
          {HttpTestResponse::json(R"({"error":"x"})", 429), e.s429},
          {HttpTestResponse::json(R"({"error":"x"})", 503), e.s503},
          {HttpTestResponse::json(R"({"error":"x"})", 500), e.s500},
      };
      for (const auto& [response, expected] : cases) {
        reply(response);
        const QString got = outcome(call(service(), form));
        SCOPED_TRACE(QString(provider + " form " + QString::number(int(form)) + " status " + QString::number(response.status)).toStdString());
        if (expected == "FormatException") {
          EXPECT_TRUE(got.startsWith("FormatException: ")) << got.toStdString();
        } else {
          EXPECT_EQ(got, expected);
        }
        for (const QString& key : {kOpenAiKey, kClaudeKey, kGeminiKey}) EXPECT_FALSE(got.contains(key));
      }
    }
  }
}

TEST_F(AiProviderTest, RequestsCarryTheProviderAddressHeadersAndExactBody) {
  allKeys();
  reply(HttpTestResponse::json(R"({"x":1})"));
  struct Case {
    QString provider;
    Form form;
    QByteArray host, path, body;
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  const QByteArray img = "SU1HMQ==", img2 = "SU1HMg==", img3 = "SU1HMw==";
  const std::vector<Case> cases = {
      {"openai", Form::text, "api.openai.com", "/v1/chat/completions",
       R"({"model":"gpt-4o","messages":[{"role":"user","content":"hi"}]})",
       {{"authorization", "Bearer " + kOpenAiKey.toUtf8()}, {"content-type", "application/json"}}},
      {"openai", Form::image, "api.openai.com", "/v1/chat/completions",
       R"({"model":"gpt-4o","messages":[{"role":"user","content":[{"type":"image_url","image_url":{"url":"data:image/jpeg;base64,)" +
           img + R"("}},{"type":"text","text":"hi"}]}]})",
       {{"authorization", "Bearer " + kOpenAiKey.toUtf8()}}},
      {"claude", Form::text, "api.anthropic.com", "/v1/messages",
       R"({"model":"claude-haiku-4-5-20251001","max_tokens":2048,"messages":[{"role":"user","content":"hi"}]})",
       {{"x-api-key", kClaudeKey.toUtf8()}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}}},
      {"claude", Form::pages, "api.anthropic.com", "/v1/messages",
       R"({"model":"claude-haiku-4-5-20251001","max_tokens":2048,"messages":[{"role":"user","content":[)"
       R"({"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":")" + img + R"("}},)"
       R"({"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":")" + img2 + R"("}},)"
       R"({"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":")" + img3 + R"("}},)"
       R"({"type":"text","text":"hi"}]}]})",
       {{"x-api-key", kClaudeKey.toUtf8()}}},
      {"gemini", Form::text, "generativelanguage.googleapis.com", "/v1beta/models/gemini-2.5-flash:generateContent",
       R"({"contents":[{"parts":[{"text":"hi"}]}]})",
       {{"x-goog-api-key", kGeminiKey.toUtf8()}, {"content-type", "application/json"}}},
      {"gemini", Form::pages, "generativelanguage.googleapis.com", "/v1beta/models/gemini-2.5-flash:generateContent",
       R"({"contents":[{"parts":[{"text":"hi"},{"inline_data":{"mime_type":"image/jpeg","data":")" + img +
           R"("}},{"inline_data":{"mime_type":"image/jpeg","data":")" + img2 +
           R"("}},{"inline_data":{"mime_type":"image/jpeg","data":")" + img3 + R"("}}]}]})",
       {{"x-goog-api-key", kGeminiKey.toUtf8()}}},
      {"ollama", Form::text, "localhost", "/api/generate", R"({"model":"llama3","prompt":"hi","stream":false})",
       {{"content-type", "application/json"}}},
      {"ollama", Form::image, "localhost", "/api/generate",
       R"({"model":"llava","prompt":"hi","images":[")" + img + R"("],"stream":false})", {}},
      {"jan", Form::text, "localhost", "/v1/chat/completions",
       R"({"model":"llama3","messages":[{"role":"user","content":"hi"}]})", {}},
      {"lmstudio", Form::image, "localhost", "/v1/chat/completions",
       R"({"model":"local-model","messages":[{"role":"user","content":[{"type":"image_url","image_url":{"url":"data:image/jpeg;base64,)" +
           img + R"("}},{"type":"text","text":"hi"}]}]})",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider.toStdString() + " " + std::to_string(int(c.form)));
    config["assistant_provider"] = c.provider;
    config["vision_provider"] = c.provider;
    const size_t before = server.requests().size();
    outcome(call(service(), c.form));
    ASSERT_EQ(server.requests().size(), before + 1);
    const HttpTestRequest& r = server.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("X-Test-Host"), c.host);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.body, c.body);
    for (const auto& [name, value] : c.headers) EXPECT_EQ(r.header(name), value) << name.toStdString();
  }
  // A cloud request goes over https to the provider's own host.
  EXPECT_EQ(transport.requested().front().toString(), "https://api.openai.com/v1/chat/completions");
}

TEST_F(AiProviderTest, LocalServersUseTheirDefaultAddressesAndTheRoleKeys) {
  reply(HttpTestResponse::json(okBody("jan")));
  config["assistant_provider"] = "jan";
  EXPECT_EQ(outcome(service().callText("hi")), "value:hello");
  EXPECT_EQ(transport.requested().back().toString(), "http://localhost:1337/v1/chat/completions");

  config["assistant_provider"] = "lmstudio";
  outcome(service().callText("hi"));
  EXPECT_EQ(transport.requested().back().toString(), "http://localhost:1234/v1/chat/completions");
  EXPECT_EQ(server.requests().back().body, R"({"model":"local-model","messages":[{"role":"user","content":"hi"}]})");

  reply(HttpTestResponse::json(okBody("ollama")));
  config["vision_provider"] = "ollama";
  outcome(service().callVision("IMG1", "hi"));
  EXPECT_EQ(transport.requested().back().toString(), "http://localhost:11434/api/generate");

  // Stored addresses are joined as they stand; the image role reads its
  // unprefixed address keys and never the text role's.
  config["vision_provider"] = "jan";
  config["jan_url"] = "http://192.168.1.20";
  config["jan_port"] = "8080";
  config["vision_jan_model"] = "qwen-vl";
  config["assistant_jan_url"] = "http://wrong";
  configReads.clear();
  reply(HttpTestResponse::json(okBody("jan")));
  outcome(service().callVision("IMG1", "hi"));
  EXPECT_EQ(transport.requested().back().toString(), "http://192.168.1.20:8080/v1/chat/completions");
  EXPECT_TRUE(server.requests().back().body.startsWith(R"({"model":"qwen-vl",)"));
  for (const QString& key : configReads) EXPECT_FALSE(key.startsWith("assistant_")) << key.toStdString();

  // An empty stored model is sent as empty (only absence takes the default).
  config["assistant_provider"] = "openai";
  config["assistant_openai_model"] = "";
  secrets["assistant_api_key_openai"] = kOpenAiKey;
  outcome(service().callText("hi"));
  EXPECT_EQ(server.requests().back().body, R"({"model":"","messages":[{"role":"user","content":"hi"}]})");
}

// A Jan or LM Studio server that asks for a key gets the role's stored one
// as a bearer token; without one nothing is added, and Ollama never has one.
TEST_F(AiProviderTest, LocalServersSendTheRolesStoredKeyWhenThereIsOne) {
  reply(HttpTestResponse::json(okBody("jan")));
  config["assistant_provider"] = "lmstudio";
  outcome(service().callText("hi"));
  EXPECT_TRUE(server.requests().back().header("authorization").isEmpty());
  secrets["assistant_api_key_lmstudio"] = "lm-text-key";
  secrets["vision_api_key_jan"] = "jan-image-key";
  outcome(service().callText("hi"));
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer lm-text-key");
  config["vision_provider"] = "jan";
  outcome(service().callVision("IMG1", "hi"));
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer jan-image-key");
  outcome(service().callVisionMultiPage({"P1", "P2"}, "hi"));
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer jan-image-key");
  reply(HttpTestResponse::json(okBody("ollama")));
  secrets["assistant_api_key_ollama"] = "never-sent";
  config["assistant_provider"] = "ollama";
  outcome(service().callText("hi"));
  EXPECT_TRUE(server.requests().back().header("authorization").isEmpty());
}

// An address stored before the check knew these forms (or restored from a
// backup) is checked again when the request is built: nothing is sent.
TEST_F(AiProviderTest, StoredLocalAddressesAreCheckedWhenEachRequestIsBuilt) {
  const QString metadata =
      "AiNotConfiguredException: Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.";
  reply(HttpTestResponse::json(okBody("ollama")));
  const size_t before = transport.requested().size();
  config["assistant_provider"] = "ollama";
  config["assistant_ollama_url"] = "http://[::ffff:a9fe:a9fe]";
  EXPECT_EQ(outcome(service().callText("hi")), metadata);
  config["assistant_provider"] = "lmstudio";
  config["assistant_lmstudio_url"] = "http://metadata.google.internal.";
  EXPECT_EQ(outcome(service().callText("hi")), metadata);
  config["vision_provider"] = "ollama";
  config["ollama_url"] = "http://[::ffff:169.254.169.254]";
  EXPECT_EQ(outcome(service().callVision("IMG1", "hi")), metadata);
  config["vision_provider"] = "jan";
  config["jan_url"] = "http://169.254.169.254";
  EXPECT_EQ(outcome(service().callVision("IMG1", "hi")), metadata);
  EXPECT_EQ(transport.requested().size(), before);
}

TEST_F(AiProviderTest, ConfigurationDecidesBeforeAnythingIsSent) {
  struct Case {
    QMap<QString, QString> config;
    QMap<QString, QString> secrets;
    Form form;
    QString expected;
  };
  const QString nc = QStringLiteral("AiNotConfiguredException: ");
  const std::vector<Case> cases = {
      {{}, {}, Form::text, nc + "No assistant provider selected. Configure one in Settings -> AI Setup."},
      {{{"assistant_provider", "none"}, {"ai_enabled", "1"}}, {}, Form::text,
       nc + "No assistant provider selected. Configure one in Settings -> AI Setup."},
      {{{"vision_provider", "none"}}, {}, Form::image, nc + "No vision provider selected. Configure one in Settings -> AI Setup."},
      {{}, {}, Form::pages, nc + "No vision provider selected. Configure one in Settings -> AI Setup."},
      {{{"assistant_provider", "openai"}}, {{"assistant_api_key_openai", kOpenAiKey}}, Form::text,
       nc + "AI is disabled in settings."},
      {{{"assistant_provider", "ollama"}, {"ai_enabled", "true"}}, {}, Form::text, nc + "AI is disabled in settings."},
      {{{"assistant_provider", "coinwren"}, {"ai_enabled", "0"}}, {}, Form::text, nc + "AI is disabled in settings."},
      {{{"vision_provider", "coinwren"}}, {}, Form::pages, nc + "AI is disabled in settings."},
      {{{"assistant_provider", "mystery"}}, {}, Form::text, nc + "AI is disabled in settings."},
      {{{"assistant_provider", "Gemini"}, {"ai_enabled", "1"}}, {}, Form::text, nc + "Unknown assistant provider: Gemini"},
      {{{"vision_provider", "foo"}, {"ai_enabled", "1"}}, {}, Form::image, nc + "Unknown vision provider: foo"},
      {{{"assistant_provider", "openai"}, {"ai_enabled", "1"}}, {}, Form::text, nc + "OpenAI API key not set."},
      {{{"vision_provider", "claude"}, {"ai_enabled", "1"}}, {{"vision_api_key_claude", ""}}, Form::pages,
       nc + "Claude API key not set."},
      // The text role's key does not serve the image role.
      {{{"vision_provider", "gemini"}, {"ai_enabled", "1"}}, {{"assistant_api_key_gemini", kGeminiKey}}, Form::image,
       nc + "Gemini API key not set."},
      {{{"assistant_provider", "gemini"}, {"ai_enabled", "1"}}, {}, Form::text, nc + "Gemini API key not set."},
      {{{"vision_provider", "coinwren"}, {"ai_enabled", "1"}}, {}, Form::image,
       "KioAiException: Proxy is not configured."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    config = c.config;
    secrets = c.secrets;
    EXPECT_EQ(outcome(call(service(), c.form)), c.expected);
  }
  config = {{"vision_provider", "openai"}, {"ai_enabled", "1"}};
  configReads.clear();
  EXPECT_EQ(outcome(service().callVisionMultiPage({}, "p")), "AiCallException: No pages to process.");
  EXPECT_TRUE(configReads.isEmpty());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AiProviderTest, AssistantAvailabilitySendsNothing) {
  const std::vector<std::tuple<QMap<QString, QString>, QMap<QString, QString>, bool>> cases = {
      {{{"assistant_provider", "ollama"}}, {}, false},
      {{{"ai_enabled", "1"}}, {}, false},
      {{{"ai_enabled", "1"}, {"assistant_provider", "none"}}, {}, false},
      {{{"ai_enabled", "1"}, {"assistant_provider", "ollama"}}, {}, true},
      {{{"ai_enabled", "1"}, {"assistant_provider", "coinwren"}}, {}, true},
      {{{"ai_enabled", "1"}, {"assistant_provider", "jan"}}, {}, true},
      {{{"ai_enabled", "1"}, {"assistant_provider", "openai"}}, {}, false},
      {{{"ai_enabled", "1"}, {"assistant_provider", "openai"}}, {{"assistant_api_key_openai", ""}}, false},
      {{{"ai_enabled", "1"}, {"assistant_provider", "claude"}}, {{"assistant_api_key_claude", kClaudeKey}}, true},
      {{{"ai_enabled", "1"}, {"assistant_provider", "claude"}}, {{"vision_api_key_claude", kClaudeKey}}, false},
      // The id is not checked against the list: any id with a stored key counts.
      {{{"ai_enabled", "1"}, {"assistant_provider", "other"}}, {{"assistant_api_key_other", "k"}}, true},
  };
  for (const auto& [c, s, expected] : cases) {
    config = c;
    secrets = s;
    EXPECT_EQ(outcome(service().isAssistantAvailable()), expected ? "value:true" : "value:false");
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AiProviderTest, GeminiWalksItsSlotsOnlyWhileTheModelIsBusy) {
  allKeys();
  config["assistant_provider"] = "gemini";
  config["vision_provider"] = "gemini";
  QStringList statuses;
  const AiStatusCallback onStatus = [&](const QString& s) { statuses << s; };
  const auto byModel = [this](QMap<QByteArray, HttpTestResponse> replies) {
    server.setHandler([replies](const HttpTestRequest& r) {
      for (auto it = replies.begin(); it != replies.end(); ++it) {
        if (r.path.contains(QByteArray("/" + it.key() + ":"))) return it.value();
      }
      return HttpTestResponse::json("{}", 404);
    });
  };

  // Busy primary: one notice, the backup's reply.
  byModel({{"gemini-2.5-flash", HttpTestResponse::json("{}", 429)},
           {"gemini-2.5-flash-lite", HttpTestResponse::json(okBody("gemini", "from backup"))}});
  EXPECT_EQ(outcome(service().callText("hi", onStatus)), "value:from backup");
  EXPECT_EQ(statuses, QStringList{"Primary model busy, trying backup..."});

  // Any other failure ends the walk at once.
  statuses.clear();
  byModel({{"gemini-2.5-flash", HttpTestResponse::json("{}", 400)}});
  size_t before = server.requests().size();
  EXPECT_EQ(outcome(service().callText("hi", onStatus)), "AiCallException: Gemini returned HTTP 400 -- model: gemini-2.5-flash");
  EXPECT_EQ(server.requests().size(), before + 1);
  EXPECT_TRUE(statuses.isEmpty());

  // A stored tertiary slot is tried last; the notice names it.
  config["assistant_gemini_tertiary_model"] = "gemini-x";
  byModel({{"gemini-2.5-flash", HttpTestResponse::json("{}", 503)},
           {"gemini-2.5-flash-lite", HttpTestResponse::json(R"({"error":"RESOURCE_EXHAUSTED"})", 429)},
           {"gemini-x", HttpTestResponse::json(okBody("gemini", "third"))}});
  EXPECT_EQ(outcome(service().callText("hi", onStatus)), "value:third");
  EXPECT_EQ(statuses, (QStringList{"Primary model busy, trying backup...", "Primary model busy, trying tertiary..."}));

  // An empty tertiary means two slots; the page form reports no status.
  config["vision_gemini_tertiary_model"] = "";
  statuses.clear();
  byModel({{"gemini-2.5-flash", HttpTestResponse::json("{}", 503)},
           {"gemini-2.5-flash-lite", HttpTestResponse::json("{}", 503)}});
  before = server.requests().size();
  EXPECT_EQ(outcome(service().callVisionMultiPage({"IMG1"}, "hi")),
            "AiCallException: Gemini unavailable -- all model slots tried. (AiCallException: Gemini unavailable (503) -- "
            "model: gemini-2.5-flash-lite)");
  EXPECT_EQ(server.requests().size(), before + 2);
  EXPECT_TRUE(statuses.isEmpty());

  // A model id is one path segment.
  config["assistant_gemini_primary_model"] = "tuned/model 1";
  config.remove("assistant_gemini_tertiary_model");
  reply(HttpTestResponse::json(okBody("gemini")));
  outcome(service().callText("hi"));
  EXPECT_EQ(server.requests().back().path, "/v1beta/models/tuned%2Fmodel%201:generateContent");
}

TEST_F(AiProviderTest, RepliesLongerThanTenMegabytesAreRefused) {
  allKeys();
  config["assistant_provider"] = "openai";
  const QByteArray head = R"({"choices":[{"message":{"content":")", tail = R"("}}]})";
  const qsizetype limit = 10'485'760;
  const QByteArray exact = head + QByteArray(limit - head.size() - tail.size(), 'a') + tail;
  ASSERT_EQ(exact.size(), limit);
  reply(HttpTestResponse::json(exact));
  EXPECT_TRUE(outcome(service().callText("hi")).startsWith("value:aaa"));

  const QByteArray over = head + QByteArray(limit - head.size() - tail.size() + 1, 'a') + tail;
  reply(HttpTestResponse::json(over));
  EXPECT_EQ(outcome(service().callText("hi")), "AiCallException: Response exceeded 10 MB -- check provider configuration.");

  // The cap counts the bytes as they stream: wide characters reach it sooner.
  const QByteArray wide = head + QString(limit / 2, QChar(0xe9)).toUtf8() + tail;
  reply(HttpTestResponse::json(wide));
  EXPECT_EQ(outcome(service().callText("hi")), "AiCallException: Response exceeded 10 MB -- check provider configuration.");

  // The local image path has the same cap; an 11 MB stream without a length too.
  config["vision_provider"] = "ollama";
  const QByteArray ollamaHead = R"({"response":")";
  HttpTestResponse unbounded = HttpTestResponse::json(ollamaHead + QByteArray(11 * 1024 * 1024, 'b') + "\"}");
  unbounded.withLength = false;
  reply(unbounded);
  EXPECT_EQ(outcome(service().callVision("IMG1", "hi")),
            "AiCallException: Response exceeded 10 MB -- check provider configuration.");
  reply(HttpTestResponse::json(ollamaHead + QByteArray(limit / 2, 'b') + "\"}"));
  EXPECT_TRUE(outcome(service().callVision("IMG1", "hi")).startsWith("value:bbb"));
}

// Small replies are read at once; big ones on a worker, so the window's
// timers run meanwhile. Either way the answer arrives on the UI thread.
TEST_F(AiProviderTest, BigRepliesAreReadOffTheUiThread) {
  for (const qsizetype size : {qsizetype(1024), kAiReplyWorkerReadBytes + 1}) {
    SCOPED_TRACE(size);
    reply(HttpTestResponse::json(QByteArray(size, 'x')));
    QThread* readOn = nullptr;
    QThread* deliveredOn = nullptr;
    AiHttpRequest request;
    request.url = QUrl(QStringLiteral("http://localhost:11434/api/generate"));
    request.body = "{}";
    QFuture<QString> read = sendAndRead(transport, request, [&readOn](const AiHttpReply& r) {
      readOn = QThread::currentThread();
      return QString::number(r.body.size());
    });
    QFuture<void> delivered = read.then(QtFuture::Launch::Sync, [&deliveredOn](const QString&) {
      deliveredOn = QThread::currentThread();
    });
    ASSERT_TRUE(waitFor(delivered));
    EXPECT_EQ(read.result(), QString::number(size));
    EXPECT_EQ(readOn == QCoreApplication::instance()->thread(), size <= kAiReplyWorkerReadBytes);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
  }
  // A reader's failure still reaches the caller.
  reply(HttpTestResponse::json(QByteArray(kAiReplyWorkerReadBytes + 1, 'x')));
  AiHttpRequest request;
  request.url = QUrl(QStringLiteral("http://localhost:11434/api/generate"));
  EXPECT_EQ(outcome(sendAndRead(transport, request,
                                [](const AiHttpReply&) -> QString { throw AiCallException(QStringLiteral("bad reply")); })),
            "AiCallException: bad reply");
}

// A server that never stops sending: the client hangs up soon after the cap,
// long before the stream ends, and never holds more than the cap.
TEST_F(AiProviderTest, AnEndlessReplyIsCutOffWhileItStreams) {
  QTcpServer endless;
  ASSERT_TRUE(endless.listen(QHostAddress::LocalHost));
  constexpr qint64 kChunk = 256 * 1024;
  constexpr qint64 kStreamTotal = 256LL * 1024 * 1024;
  qint64 written = 0;
  bool hungUp = false;
  QObject::connect(&endless, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = endless.nextPendingConnection();
    auto pump = [&, socket] {
      while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * kChunk &&
             written < kStreamTotal) {
        socket->write(QByteArray(kChunk, 'x'));
        written += kChunk;
      }
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pump, started = false]() mutable {
      socket->readAll();
      if (started) return;
      started = true;
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
      pump();
    });
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [&hungUp, socket] {
      hungUp = true;
      socket->deleteLater();
    });
  });
  LoopbackTransport toEndless(endless.serverPort());
  AiHttpRequest request;
  request.url = QUrl(QStringLiteral("http://localhost:11434/api/generate"));
  request.body = "{}";
  QFuture<AiHttpReply> sent = sendAiRequest(toEndless, request);
  const std::optional<AiCallException> failure = failureOf<AiCallException>(sent);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message(), "Response exceeded 10 MB -- check provider configuration.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hungUp; }, 10'000));
  EXPECT_LT(written, 64LL * 1024 * 1024) << "the client hung up while the stream went on";
}

TEST_F(AiProviderTest, EachFormHasItsOwnTimeLimitAndNetworkFailuresNameTheServer) {
  allKeys();
  // The reply comes between the two limits, with room for a loaded machine before the longer one.
  timeouts = AiTimeoutPolicy().scaled(0.03);  // pages 2.7 s, one image 1.8 s
  config["vision_provider"] = "openai";
  HttpTestResponse slow = HttpTestResponse::json(okBody("openai"));
  slow.delayMs = 2100;
  reply(slow);
  EXPECT_EQ(outcome(service().callVisionMultiPage({"IMG1"}, "hi")), "value:hello");
  // Told as every AI path tells it: the service, and what to check.
  const QString timedOut = outcome(service().callVision("IMG1", "hi"));
  EXPECT_EQ(timedOut, "Could not reach OpenAI. Check your internet connection.");

  // A time-out is not a busy model: the Gemini walk stops at it.
  config["vision_provider"] = "gemini";
  slow = HttpTestResponse::json(okBody("gemini"));
  slow.delayMs = 2100;
  reply(slow);
  const size_t before = server.requests().size();
  EXPECT_EQ(outcome(service().callVision("IMG1", "hi")), "Could not reach Gemini. Check your internet connection.");
  EXPECT_EQ(server.requests().size(), before + 1);

  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 deadPort = closed.serverPort();
  closed.close();
  LoopbackTransport refused(deadPort);
  AiProviderEnvironment e = env();
  e.transport = &refused;
  config["assistant_provider"] = "ollama";
  const QFuture<QString> unanswered = AiProviderService(e).callText("hi");
  EXPECT_EQ(outcome(unanswered),
            "Could not reach Ollama at http://localhost:11434. Check the URL and that Ollama is running.");
  EXPECT_TRUE(failureOf<AiServerUnreachableError>(unanswered).has_value()) << "a kind callers can tell apart";
}

TEST_F(AiProviderTest, SanitizeErrorBlanksKeys) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"bad AIza" + QString(30, 'x') + " here", "bad [key] here"},
      {"short AIza" + QString(29, 'x'), "short AIza" + QString(29, 'x')},
      {"anthropic sk-ant-api03-abc_DEF-1", "anthropic [key]"},
      {"openai sk-" + QString(20, 'Z') + ".", "openai [key]."},
      {"openai sk-" + QString(19, 'Z'), "openai sk-" + QString(19, 'Z')},
      {"url ?key=abc123&alt=json \"key=q\"", "url ?key=[redacted]&alt=json \"key=[redacted]\""},
      {"nothing to hide", "nothing to hide"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sanitizeError(in), out);
}

class KioAiTest : public AiProviderTest {
 protected:
  ScopedClockOverride clock{1'700'000'000'000};
  KioAiSettings settings() {
    KioAiSettings s;
    s.proxyHost = QStringLiteral("proxy.example.test");
    s.signingKeyHex = [this]() -> std::optional<QString> {
      if (!secrets.contains("key")) return std::nullopt;
      return secrets.value("key");
    };
    return s;
  }
};

TEST_F(KioAiTest, SignatureMatchesTheKnownVectorAndTheServerCanCheckIt) {
  QByteArray key;
  for (int i = 0; i < 32; ++i) key.append(char(i));
  EXPECT_EQ(KioAiService::sign(key, "1700000000000",
                               R"({"nonce":"00000000-0000-4000-8000-000000000000","prompt":"You are a helpful personal finance assistant for Coinwren.","text":"Hello"})"),
            "lGhvAwaI1aQYb6r3PW/Ri2vHOciU/I6FbeyYZ2VPY98=");

  secrets["key"] = kProxyKeyHex;
  server.setHandler([key](const HttpTestRequest& r) {
    const QByteArray expected =
        QMessageAuthenticationCode::hash(r.header("x-timestamp") + r.body, key, QCryptographicHash::Sha256).toBase64();
    if (r.header("x-sig") != expected || r.path != "/v1/ai") return HttpTestResponse::json("{}", 403);
    return HttpTestResponse::json(R"({"result":"signed ok"})");
  });
  const KioAiService proxy(transport, settings());
  EXPECT_EQ(outcome(proxy.callText("Hello")), "value:signed ok");
  EXPECT_EQ(outcome(proxy.callText("Hello")), "value:signed ok");
  ASSERT_EQ(server.requests().size(), 2u);
  const HttpTestRequest& first = server.requests()[0];
  EXPECT_EQ(first.header("X-Test-Host"), "proxy.example.test");
  EXPECT_EQ(first.header("x-timestamp"), "1700000000000");
  EXPECT_EQ(first.header("content-type"), "application/json");
  EXPECT_TRUE(first.body.endsWith(R"(","prompt":"You are a helpful personal finance assistant for Coinwren.","text":"Hello"})"));
  EXPECT_NE(first.body, server.requests()[1].body);
  EXPECT_NE(first.header("x-sig"), server.requests()[1].header("x-sig"));

  EXPECT_EQ(outcome(proxy.callVisionMultiPage({"IMG1", "IMG2"}, "read")), "value:signed ok");
  const QByteArray pages = server.requests().back().body;
  EXPECT_TRUE(pages.endsWith(R"(","prompt":"read","images":["data:image/jpeg;base64,SU1HMQ==","data:image/jpeg;base64,SU1HMg=="]})"));
  EXPECT_FALSE(pages.contains("\"image\""));
  EXPECT_EQ(outcome(proxy.callVision("IMG1", "read")), "value:signed ok");
  EXPECT_TRUE(server.requests().back().body.endsWith(R"(","prompt":"read","image":"data:image/jpeg;base64,SU1HMQ=="})"));
}

TEST_F(KioAiTest, FailuresAndAMissingKeyOrHost) {
  secrets["key"] = kProxyKeyHex;
  const KioAiService proxy(transport, settings());
  reply(HttpTestResponse::json("{}", 500));
  EXPECT_EQ(outcome(proxy.callText("x")), "KioAiException: Proxy returned HTTP 500.");
  reply(HttpTestResponse::json(R"({"result":null})"));
  EXPECT_EQ(outcome(proxy.callText("x")), "KioAiException: Proxy response missing result field.");
  reply(HttpTestResponse::json(R"({"result":""})"));
  EXPECT_EQ(outcome(proxy.callText("x")), "value:");
  try {
    reply(HttpTestResponse::json("{}", 502));
    QFuture<QString> f = proxy.callText("x");
    waitFor(f);
    f.result();
    ADD_FAILURE();
  } catch (const KioAiException& e) {
    EXPECT_EQ(e.type(), KioAiErrorType::serviceUnavailable);
    EXPECT_EQ(kioAiErrorTypeText(e.type()), "KioAiErrorType.serviceUnavailable");
  }

  const size_t sent = server.requests().size();
  for (const std::optional<QString>& bad :
       {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>(kProxyKeyHex.left(62)),
        std::optional<QString>(kProxyKeyHex.left(62) + "zz")}) {
    if (bad) {
      secrets["key"] = *bad;
    } else {
      secrets.remove("key");
    }
    const QString got = outcome(KioAiService(transport, settings()).callText("x"));
    EXPECT_EQ(got, "KioAiException: Proxy is not configured.");
    if (bad && !bad->isEmpty()) {
      EXPECT_FALSE(got.contains(bad->left(16)));
    }
  }
  secrets["key"] = kProxyKeyHex;
  KioAiSettings noHost = settings();
  noHost.proxyHost.clear();
  EXPECT_EQ(outcome(KioAiService(transport, noHost).callText("x")), "KioAiException: Proxy is not configured.");
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(KioAiTest, ProviderServiceSendsManagedRequestsThroughTheProxy) {
  allKeys();
  config["assistant_provider"] = "coinwren";
  reply(HttpTestResponse::json(R"({"result":"proxied"})"));
  EXPECT_EQ(outcome(service().callText("q")), "value:proxied");
  EXPECT_EQ(server.requests().back().header("X-Test-Host"), "proxy.example.test");
  // The transfer's cap holds for the proxy too.
  reply(HttpTestResponse::json(R"({"result":")" + QByteArray(10'485'770, 'c') + "\"}"));
  EXPECT_EQ(outcome(service().callText("q")), "AiCallException: Response exceeded 10 MB -- check provider configuration.");
  reply(HttpTestResponse::json(R"({"result":")" + QByteArray(5'000'000, 'c') + "\"}"));
  EXPECT_TRUE(outcome(service().callText("q")).startsWith("value:ccc"));
}

}  // namespace
}  // namespace cw::test
