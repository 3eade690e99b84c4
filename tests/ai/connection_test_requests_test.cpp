// The connection tests' direct provider requests against a loopback server:
// what each provider is sent, how statuses and replies are read, and that no
// failure text carries the key.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ai/ai_test_fixture.h"
#include "features/ai/data/connection_test_checks.h"
#include "features/ai/data/connection_test_requests.h"

namespace cw::test {
namespace {

// The backslashes are real characters in this raw string, because the text is placed inside a JSON
// string of the provider's reply. Once that outer JSON is parsed, the grader sees
// {"item":"apple","qty":12}.
const QByteArray kChatPass = R"({\"item\":\"apple\",\"qty\":12})";

// Wraps the model's text in the reply shape of each provider. The text is inserted as it stands,
// so quotes and line feeds in it must already be JSON-escaped. A name other than claude or gemini
// gets the chat completions shape.
QByteArray providerReplyWith(const QString& provider, const QByteArray& escapedText) {
  if (provider == "claude") return R"({"content":[{"text":")" + escapedText + R"("}]})";
  if (provider == "gemini") return R"({"candidates":[{"content":{"parts":[{"text":")" + escapedText + R"("}]}}]})";
  return R"({"choices":[{"message":{"content":")" + escapedText + R"("}}]})";
}

QString keyOf(const QString& provider) {
  if (provider == "claude") return kClaudeKey;
  if (provider == "gemini") return kGeminiKey;
  return kOpenAiKey;
}

class ConnectionChecks : public AiProviderTest {
 protected:
  // A future that never finishes is turned into a text that no test expects, so the comparison in
  // the caller fails too. Calling result() on an unfinished future would block the test run
  // instead.
  std::optional<QString> await(QFuture<std::optional<QString>> f) {
    EXPECT_TRUE(waitFor(f));
    return f.isFinished() ? f.result() : std::optional<QString>(QStringLiteral("<no answer>"));
  }
  // Needs at least one request on the server, since back() on an empty list is undefined. A body
  // that is not a JSON object gives an empty object, and the field checks then fail on missing
  // values.
  QJsonObject lastBody() const {
    return QJsonDocument::fromJson(server.requests().back().body).object();
  }
};

TEST_F(ConnectionChecks, ChatStatusesInOrder) {
  struct Case {
    QString provider;
    int status;
    QString expected;
  };
  // The same status reads differently by provider: 400 names the model only for Gemini, and 403
  // means a bad key for Gemini but stays a plain "HTTP 403" for Claude. Statuses from 500 up, 529
  // included, share the server error text with their number in it.
  const std::vector<Case> cases{
      {"gemini", 400, "Bad request - check model name"},
      {"gemini", 401, "Invalid API key"},
      {"gemini", 403, "Invalid API key"},
      {"gemini", 404, "HTTP 404"},
      {"gemini", 503, "Server error (503) -- try a different model"},
      {"claude", 400, "HTTP 400"},
      {"claude", 401, "Invalid API key"},
      {"claude", 403, "HTTP 403"},
      {"claude", 529, "Server error (529) -- try a different model"},
      {"openai", 401, "Invalid API key"},
      {"openai", 429, "HTTP 429"},
      {"openai", 500, "Server error (500) -- try a different model"},
  };
  for (const Case& c : cases) {
    // The body is a passing answer even under an error status, so the expected text can only come
    // from the status. A client that graded the body first would return no failure here.
    reply(HttpTestResponse::json(providerReplyWith(c.provider, kChatPass), c.status));
    EXPECT_EQ(await(testProviderChat(env(), c.provider, keyOf(c.provider), std::nullopt)), c.expected)
        << c.provider.toStdString() << c.status;
  }
}

TEST_F(ConnectionChecks, ChatRequestsAndReplies) {
  struct Case {
    QString provider;
    std::optional<QString> model;
    QByteArray path;
    QString sentModel;  // in the body, or for Gemini in the path
  };
  // Leaving the model out checks the default for each provider, and a given model must be sent
  // unchanged. The empty sentModel of the Gemini rows is never compared, because their model is
  // checked through the path.
  const std::vector<Case> cases{
      {"gemini", std::nullopt, "/v1beta/models/gemini-1.5-flash:generateContent", ""},
      {"gemini", "gemini-2.5-pro", "/v1beta/models/gemini-2.5-pro:generateContent", ""},
      {"claude", std::nullopt, "/v1/messages", "claude-haiku-20240307"},
      {"openai", std::nullopt, "/v1/chat/completions", "gpt-4o-mini"},
      {"openai", "gpt-4.1", "/v1/chat/completions", "gpt-4.1"},
  };
  for (const Case& c : cases) {
    // The double backslash leaves \n as a JSON escape, which becomes a line feed when the outer
    // reply is parsed. The grader therefore gets a fenced block, and a pass shows that the fence
    // is removed on this route as well.
    reply(HttpTestResponse::json(providerReplyWith(c.provider, "```json\\n" + kChatPass + "\\n```")));
    EXPECT_EQ(await(testProviderChat(env(), c.provider, keyOf(c.provider), c.model)), std::nullopt) << c.provider.toStdString();
    EXPECT_EQ(server.requests().back().path, c.path);
    const QJsonObject body = lastBody();
    if (c.provider == "gemini") {
      EXPECT_EQ(body["generationConfig"]["maxOutputTokens"].toInt(), 200);
      EXPECT_EQ(body["contents"][0]["parts"][0]["text"].toString(), connectionTestChatPrompt());
    } else {
      EXPECT_EQ(body["model"].toString(), c.sentModel);
      EXPECT_EQ(body["max_tokens"].toInt(), 200);
      EXPECT_EQ(body["messages"][0]["content"].toString(), connectionTestChatPrompt());
    }
  }
  // A wrong answer is graded; a reply of another shape gives a text.
  reply(HttpTestResponse::json(providerReplyWith("openai", R"({\"item\":\"apple\",\"qty\":\"12\"})")));
  EXPECT_EQ(await(testProviderChat(env(), "openai", kOpenAiKey, std::nullopt)),
            QStringLiteral("Chat check: qty field wrong (got 12, expected 12)"));
  // An array has none of the fields the reply should hold. Only the presence of a failure text is
  // checked, so its wording may change without breaking this test.
  reply(HttpTestResponse::json("[]"));
  EXPECT_TRUE(await(testProviderChat(env(), "openai", kOpenAiKey, std::nullopt)).has_value());
  EXPECT_EQ(await(testProviderChat(env(), "ollama", "http://localhost", std::nullopt)), QStringLiteral("Unknown provider"));
}

TEST_F(ConnectionChecks, VisionRequestsCarryTheFileInEachProvidersForm) {
  // Three actions are exactly the minimum, and one of them is income, so the count is not limited
  // to expenses. The hint holds both the bank name and the last four digits, which the grader also
  // asks for.
  const QByteArray plan =
      R"({\"account_hint\":\"Quillmere 1234\",\"actions\":[{\"type\":\"add_expense\"},{\"type\":\"add_expense\"},{\"type\":\"add_income\"}]})";
  const QByteArray file("%PDF-1.4 test");
  const QString data = QString::fromLatin1(file.toBase64());
  for (const QString provider : {"gemini", "claude", "openai"}) {
    reply(HttpTestResponse::json(providerReplyWith(provider, plan)));
    // The same bytes go out under both media types, so the declared type alone must decide the
    // form of the request. Nothing here depends on the bytes being a readable image or PDF.
    for (const QString media : {"image/png", "application/pdf"}) {
      EXPECT_EQ(await(testProviderVision(env(), provider, keyOf(provider), std::nullopt, file, media)), std::nullopt)
          << provider.toStdString() << media.toStdString();
      const QJsonObject body = lastBody();
      const bool pdf = media == "application/pdf";
      if (provider == "gemini") {
        EXPECT_EQ(server.requests().back().path, "/v1beta/models/gemini-1.5-flash:generateContent");
        EXPECT_FALSE(body["system_instruction"]["parts"][0]["text"].toString().isEmpty());
        EXPECT_EQ(body["contents"][0]["parts"][0]["inlineData"]["mimeType"].toString(), media);
        EXPECT_EQ(body["contents"][0]["parts"][0]["inlineData"]["data"].toString(), data);
        EXPECT_EQ(body["contents"][0]["parts"][1]["text"].toString(), "Parse this bank statement.");
        EXPECT_EQ(body["generationConfig"]["maxOutputTokens"].toInt(), 2000);
      } else if (provider == "claude") {
        EXPECT_EQ(body["model"].toString(), "claude-haiku-20240307");
        EXPECT_FALSE(body["system"].toString().isEmpty());
        // Claude takes the file as the first content part and the instruction as the second. The
        // part's type changes with the media, document for a PDF and image for a PNG, while the
        // source fields stay the same.
        const QJsonValue part = body["messages"][0]["content"][0];
        EXPECT_EQ(part["type"].toString(), pdf ? "document" : "image");
        EXPECT_EQ(part["source"]["media_type"].toString(), media);
        EXPECT_EQ(part["source"]["data"].toString(), data);
        EXPECT_EQ(body["messages"][0]["content"][1]["text"].toString(), "Parse this bank statement.");
      } else {
        EXPECT_EQ(body["model"].toString(), "gpt-4o");
        EXPECT_EQ(body["messages"][0]["role"].toString(), "system");
        // The system text is a message of its own at index 0, so the file is in message 1. A PDF
        // travels as a named file and a PNG as an image URL, both holding a data URL with the
        // base64 text.
        const QJsonValue part = body["messages"][1]["content"][0];
        if (pdf) {
          EXPECT_EQ(part["type"].toString(), "file");
          EXPECT_EQ(part["file"]["filename"].toString(), "bank_statement.pdf");
          EXPECT_EQ(part["file"]["file_data"].toString(), "data:application/pdf;base64," + data);
        } else {
          EXPECT_EQ(part["image_url"]["url"].toString(), "data:image/png;base64," + data);
        }
      }
    }
  }
  reply(HttpTestResponse::json(providerReplyWith("claude", R"({\"actions\":[]})")));
  EXPECT_EQ(await(testProviderVision(env(), "claude", kClaudeKey, "claude-x", file, "image/png")),
            QStringLiteral("Vision check: 0 transactions parsed (expected 3+)"));
  EXPECT_EQ(await(testProviderVision(env(), "jan", "k", std::nullopt, file, "image/png")), QStringLiteral("Unknown provider"));
}

TEST_F(ConnectionChecks, NoFailureTextCarriesTheKey) {
  // A server that echoes what it was sent, and a refused connection.
  server.setHandler([](const HttpTestRequest& r) {
    // The 400 body repeats the request target and the key header, so a failure text that quoted
    // the body unfiltered would show the key.
    return HttpTestResponse::json("echo " + r.target + " " + r.header("x-goog-api-key"), 400);
  });
  // This key has no provider's usual form, so a filter that only knows key patterns would let it
  // through. It has to be removed by its exact value.
  const QString key = QStringLiteral("plainkey-without-known-shape-42");
  std::vector<std::optional<QString>> texts{await(testProviderChat(env(), "gemini", key, std::nullopt)),
                                            await(testProviderVision(env(), "gemini", key, std::nullopt, "x", "image/png"))};
  // A copy of the environment is changed, so the fixture's own transport stays in place. The copy
  // holds a plain pointer to closed, which must live until both calls below have been awaited.
  AiProviderEnvironment refused = env();
  LoopbackTransport closed(1);  // nothing listens on port 1
  refused.transport = &closed;
  texts.push_back(await(testProviderVision(refused, "gemini", key, std::nullopt, "x", "image/png")));
  texts.push_back(await(testProviderChat(refused, "openai", kOpenAiKey, std::nullopt)));
  for (const auto& text : texts) {
    // An empty result would mean that the check passed, which is wrong for these four calls.
    // Stopping here also keeps the lines below from reading through an empty optional.
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->contains(key)) << text->toStdString();
    EXPECT_FALSE(text->contains(kOpenAiKey)) << text->toStdString();
  }
  // Two replacements are at work: the key passed in becomes [key] wherever it stands, and the
  // other key, which the function is not given, is still hidden as [redacted] after "?key=".
  EXPECT_EQ(withoutSecrets("failed for " + key + " at ?key=" + kGeminiKey, key), "failed for [key] at ?key=[redacted]");
}

}  // namespace
}  // namespace cw::test
