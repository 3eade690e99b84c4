// The cheap key check of the AI settings and the model lists of local
// servers, against a loopback server.
#include <gtest/gtest.h>

#include "ai/ai_test_fixture.h"
#include "features/ai/data/ai_key_check.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/local_model_list.h"

namespace cw::test {
namespace {

class AiKeyCheckTest : public AiProviderTest {
 protected:
  // "ok" or the reason.
  QString ping(const QString& provider, const QString& key, int timeoutMs = kAiKeyCheckTimeoutMs) {
    QFuture<std::optional<QString>> f = quickPingAiKey(provider, key, env(), timeoutMs);
    if (!waitFor(f)) return "<no answer>";
    try {
      return f.result().value_or("ok");
    } catch (...) {
      return "threw " + aiErrorText(std::current_exception());
    }
  }
  QString models(LocalAiServer kind, const QString& url, const QString& port) {
    QFuture<QStringList> f = fetchLocalModels(kind, url, port, transport);
    if (!waitFor(f)) return "<no answer>";
    try {
      return "value:" + f.result().join(',');
    } catch (...) {
      return aiErrorText(std::current_exception());
    }
  }
};

TEST_F(AiKeyCheckTest, OnlyStatus200AcceptsAKeyAndEachProviderGetsItsHeaders) {
  struct Case {
    QString provider;
    QString key;
    int status;
    QString expected;
    QByteArray host;
    QByteArray path;
    QByteArray keyHeader;
    QByteArray keyHeaderValue;
  };
  const std::vector<Case> cases = {
      {"gemini", kGeminiKey, 200, "ok", "generativelanguage.googleapis.com", "/v1beta/models", "x-goog-api-key",
       kGeminiKey.toUtf8()},
      {"gemini", kGeminiKey, 401, "HTTP 401", "generativelanguage.googleapis.com", "/v1beta/models", "x-goog-api-key",
       kGeminiKey.toUtf8()},
      {"claude", kClaudeKey, 200, "ok", "api.anthropic.com", "/v1/models", "x-api-key", kClaudeKey.toUtf8()},
      {"claude", kClaudeKey, 401, "Invalid API key", "api.anthropic.com", "/v1/models", "x-api-key",
       kClaudeKey.toUtf8()},
      {"openai", kOpenAiKey, 401, "Invalid API key", "api.openai.com", "/v1/models", "authorization",
       "Bearer " + kOpenAiKey.toUtf8()},
      {"openai", kOpenAiKey, 503, "HTTP 503", "api.openai.com", "/v1/models", "authorization",
       "Bearer " + kOpenAiKey.toUtf8()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.provider + " " + QString::number(c.status)).toStdString());
    reply(HttpTestResponse::json("{}", c.status));
    EXPECT_EQ(ping(c.provider, c.key), c.expected);
    const HttpTestRequest& sent = server.requests().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("X-Test-Host"), c.host);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.header(c.keyHeader), c.keyHeaderValue);
    // The key never travels in the address.
    EXPECT_TRUE(sent.query.isEmpty()) << sent.query.toStdString();
    EXPECT_FALSE(transport.requested().back().toString().contains(c.key));
  }
  EXPECT_EQ(server.requests().back().header("anthropic-version"), QByteArray());
  reply(HttpTestResponse::json("{}"));
  ping("claude", kClaudeKey);
  EXPECT_EQ(server.requests().back().header("anthropic-version"), "2023-06-01");
}

TEST_F(AiKeyCheckTest, OtherProvidersAndFailedRequestsGiveAReasonWithoutTheKey) {
  const size_t before = transport.requested().size();
  EXPECT_EQ(ping("ollama", "abc"), "Unknown provider");
  EXPECT_EQ(ping("coinwren", "abc"), "Unknown provider");
  EXPECT_EQ(transport.requested().size(), before);

  HttpTestResponse silent;
  silent.neverRespond = true;
  reply(silent);
  const QString reason = ping("gemini", kGeminiKey, 200);
  EXPECT_NE(reason, "ok");
  EXPECT_FALSE(reason.startsWith("threw")) << reason.toStdString();
  EXPECT_FALSE(reason.contains(kGeminiKey));
}

TEST_F(AiKeyCheckTest, LocalServersListTheirModelsInOrder) {
  reply(HttpTestResponse::json(R"({"models":[{"name":"qwen2.5:7b"},{"name":"llama3.1:8b"}]})"));
  EXPECT_EQ(models(LocalAiServer::Ollama, " http://localhost ", " 11434 "), "value:qwen2.5:7b,llama3.1:8b");
  EXPECT_EQ(server.requests().back().path, "/api/tags");
  EXPECT_EQ(transport.requested().back(), QUrl("http://localhost:11434/api/tags"));

  reply(HttpTestResponse::json(R"({"data":[{"id":"mistral-7b"},{"id":"phi-3"}]})"));
  EXPECT_EQ(models(LocalAiServer::Jan, "http://192.168.1.20", "1337"), "value:mistral-7b,phi-3");
  EXPECT_EQ(transport.requested().back(), QUrl("http://192.168.1.20:1337/v1/models"));
  EXPECT_EQ(models(LocalAiServer::LmStudio, "http://localhost", "1234"), "value:mistral-7b,phi-3");

  reply(HttpTestResponse::json(R"({"models":[]})"));
  EXPECT_EQ(models(LocalAiServer::Ollama, "http://localhost", "11434"), "value:");
}

TEST_F(AiKeyCheckTest, LocalServerFailuresSayWhichServerCouldNotBeReached) {
  struct Case {
    LocalAiServer server;
    HttpTestResponse response;
    QString expected;
  };
  HttpTestResponse silent;
  silent.neverRespond = true;
  const std::vector<Case> cases = {
      {LocalAiServer::LmStudio, HttpTestResponse::json(R"({"data":[]})", 404),
       "AiModelFetchException: Could not reach LM Studio. Check URL and port."},
      {LocalAiServer::Ollama, HttpTestResponse::json("not json"),
       "AiModelFetchException: Could not reach Ollama. Check URL and port."},
      {LocalAiServer::Ollama, HttpTestResponse::json(R"({"data":[{"id":"x"}]})"),
       "AiModelFetchException: Could not reach Ollama. Check URL and port."},
      {LocalAiServer::Jan, HttpTestResponse::json(R"({"data":[{"name":"x"}]})"),
       "AiModelFetchException: Could not reach Jan AI. Check URL and port."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    reply(c.response);
    EXPECT_EQ(models(c.server, "http://localhost", "1234"), c.expected);
  }
  reply(silent);
  QFuture<QStringList> f = fetchLocalModels(LocalAiServer::Jan, "http://localhost", "1337", transport, 200);
  ASSERT_TRUE(waitFor(f));
  EXPECT_EQ(failureOf<AiModelFetchException>(f)->message(), "Could not reach Jan AI. Check URL and port.");
}

TEST_F(AiKeyCheckTest, RefusedLocalAddressesSendNothing) {
  reply(HttpTestResponse::json(R"({"models":[{"name":"x"}]})"));
  const std::vector<std::pair<QString, QString>> cases = {
      {"http://169.254.169.254",
       "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead."},
      {"http://169.254.10.1", "Blocked: link-local addresses (169.254.x.x) cannot be used. Use localhost or a LAN IP."},
      {"http://[::1]", "Blocked: IPv6 loopback (::1) is not allowed. Use http://localhost instead."},
  };
  for (const auto& [url, message] : cases) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_EQ(models(LocalAiServer::Ollama, url, "11434"), "AiModelFetchException: " + message);
  }
  EXPECT_TRUE(transport.requested().empty());
}

}  // namespace
}  // namespace cw::test
