// Model lists, the retired-model check, local server addresses and the
// category suggestion.
#include <gtest/gtest.h>

#include "ai/ai_test_fixture.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/auto_categorize_service.h"
#include "features/ai/data/local_ai_url_validator.h"
#include "core/utils/ordered_json.h"

namespace cw::test {
namespace {

class AiModelRegistryTest : public AiProviderTest {
 protected:
  void SetUp() override { installEnvironment(); }
  QString fetched(const QString& provider, const QString& key = "k") {
    QFuture<QStringList> f = AiModelRegistry::fetchAndCache(provider, key);
    if (!waitFor(f)) return "<no answer>";
    try {
      return "value:" + f.result().join(',');
    } catch (...) {
      return aiErrorText(std::current_exception());
    }
  }
};

TEST_F(AiModelRegistryTest, ListingsAreFilteredSortedAndCachedOnlyOnSuccess) {
  reply(HttpTestResponse::json(
      R"({"data":[{"id":"o1-mini"},{"id":"gpt-4o"},{"id":"whisper-1"},{"id":"gpt-4o-mini-tts"},)"
      R"({"id":"text-embedding-3-small"},{"id":"dall-e-3"},{"id":"gpt-4o-transcribe"},{"id":"omni-moderation-latest"},{"id":"O3"}]})"));
  EXPECT_EQ(fetched("openai", kOpenAiKey), "value:gpt-4o,o1-mini");
  EXPECT_EQ(config.value("openai_models_json"), R"(["gpt-4o","o1-mini"])");
  EXPECT_EQ(server.requests().back().method, "GET");
  EXPECT_EQ(server.requests().back().path, "/v1/models");
  EXPECT_EQ(server.requests().back().header("X-Test-Host"), "api.openai.com");
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer " + kOpenAiKey.toUtf8());

  reply(HttpTestResponse::json(
      R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent","countTokens"]},)"
      R"({"name":"models/embedding-001","supportedGenerationMethods":["embedContent"]},{"name":"models/aqa"},)"
      R"({"name":"gemini-x","supportedGenerationMethods":["generateContent"]}]})"));
  EXPECT_EQ(fetched("gemini", kGeminiKey), "value:gemini-2.5-flash,gemini-x");
  EXPECT_EQ(server.requests().back().path, "/v1beta/models");
  EXPECT_EQ(server.requests().back().header("x-goog-api-key"), kGeminiKey.toUtf8());

  reply(HttpTestResponse::json(R"({"data":[{"id":"claude-b"},{"id":""},{"id":"claude-a"},{}]})"));
  EXPECT_EQ(fetched("claude", kClaudeKey), "value:claude-a,claude-b");
  EXPECT_EQ(server.requests().back().header("x-api-key"), kClaudeKey.toUtf8());
  EXPECT_EQ(server.requests().back().header("anthropic-version"), "2023-06-01");

  // Failures leave the cache as it was.
  reply(HttpTestResponse::json("{}", 403));
  EXPECT_EQ(fetched("claude"), "AiModelFetchException: Invalid Claude API key. Check Settings -> AI Setup.");
  reply(HttpTestResponse::json("{}", 401));
  EXPECT_EQ(fetched("openai"), "AiModelFetchException: Invalid OpenAI API key. Check Settings -> AI Setup.");
  reply(HttpTestResponse::json("{}", 500));
  EXPECT_EQ(fetched("gemini"), "AiModelFetchException: Gemini models endpoint returned HTTP 500.");
  EXPECT_EQ(config.value("claude_models_json"), R"(["claude-a","claude-b"])");
  EXPECT_EQ(config.value("gemini_models_json"), R"(["gemini-2.5-flash","gemini-x"])");
  const size_t sent = server.requests().size();
  EXPECT_EQ(fetched("ollama"), "AiModelFetchException: No model fetch available for provider: ollama");
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(AiModelRegistryTest, CachedListsReadBadTextAsEmpty) {
  const std::vector<std::pair<std::optional<QString>, QStringList>> cases = {
      {std::nullopt, {}},     {"", {}}, {"{}", {}}, {"not json", {}}, {R"(["b","a"])", {"b", "a"}},
  };
  for (const auto& [stored, expected] : cases) {
    if (stored) {
      config["openai_models_json"] = *stored;
    } else {
      config.remove("openai_models_json");
    }
    EXPECT_EQ(AiModelRegistry::getCachedModels("openai"), expected);
  }
}

TEST_F(AiModelRegistryTest, HealthReportsTheFirstProblemVisionFirst) {
  const QString none = "No AI model is selected for the %1 role. Go to Settings -> AI Setup to choose a model.";
  const QString retired = "AI model \"%1\" is no longer available. Go to Settings -> AI Setup to select a replacement.";
  const std::vector<std::pair<QMap<QString, QString>, std::optional<QString>>> cases = {
      {{}, std::nullopt},
      {{{"vision_provider", "gemini"}, {"vision_gemini_primary_model", "gemini-pro"}}, retired.arg("gemini-pro")},
      // The backup slot is not examined.
      {{{"vision_provider", "gemini"}, {"vision_gemini_primary_model", "gemini-2.5-flash"}, {"vision_gemini_backup_model", "gemini-pro"}},
       std::nullopt},
      {{{"assistant_provider", "jan"}}, none.arg("assistant")},
      {{{"assistant_provider", "openai"}, {"assistant_openai_model", ""}}, none.arg("assistant")},
      {{{"assistant_provider", "openai"}, {"assistant_openai_model", "gpt-3.5-turbo"}, {"vision_provider", "claude"}},
       none.arg("vision")},
      {{{"assistant_provider", "ollama"}, {"vision_provider", "coinwren"}}, std::nullopt},
      {{{"assistant_provider", "none"}, {"vision_provider", "lmstudio"}, {"vision_lmstudio_model", "gpt-4o-2024-05-13"}},
       retired.arg("gpt-4o-2024-05-13")},
      {{{"assistant_provider", "openai"}, {"assistant_openai_model", "gpt-4o"}}, std::nullopt},
  };
  for (const auto& [c, expected] : cases) {
    config = c;
    EXPECT_EQ(AiModelRegistry::checkModelHealth(), expected);
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(AiModelRegistry::isDeprecated("gpt-4o"));
  EXPECT_TRUE(AiModelRegistry::isDeprecated("claude-instant-1.2"));
}

TEST(LocalAiUrl, BlockedAndLocalAddresses) {
  const QString metadata = "Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.";
  const QString linkLocal = "Blocked: link-local addresses (169.254.x.x) cannot be used. Use localhost or a LAN IP.";
  struct Case {
    QString address;
    std::optional<QString> message;
    bool local;
  };
  const std::vector<Case> cases = {
      {"  ", std::nullopt, false},
      {"http://169.254.169.254/latest/meta-data", metadata, false},
      {"http://METADATA.google.internal", metadata, false},
      {"http://100.100.100.200", metadata, false},
      {"http://169.254.10.1:11434", linkLocal, false},
      {"http://[::1]:11434", "Blocked: IPv6 loopback (::1) is not allowed. Use http://localhost instead.", false},
      {"http://[FE80::1]", "Blocked: IPv6 link-local addresses (fe80::) are not allowed. Use localhost or a LAN IP.", false},
      {"http://[fd00:ec2::254]/", "Blocked: this IPv6 address targets AWS metadata. Use localhost or a LAN IP.", false},
      {" http://192.168.1.20:11434 ", std::nullopt, true},
      {"http://localhost", std::nullopt, true},
      {"http://10.0.0.5", std::nullopt, true},
      {"http://172.20.5.5", std::nullopt, true},
      {"http://172.32.0.1", std::nullopt, false},
      {"https://ai.example.com:11434", std::nullopt, false},
      {"http://exa mple.com", "Invalid URL format.", false},
      // The same addresses spelled as IPv4-mapped IPv6 or with a trailing dot.
      {"http://[::ffff:169.254.169.254]/", metadata, false},
      {"http://[::ffff:a9fe:a9fe]/", metadata, false},
      {"http://[0:0:0:0:0:ffff:a9fe:a9fe]:11434", metadata, false},
      {"http://[::ffff:169.254.3.4]", linkLocal, false},
      {"http://metadata.google.internal./", metadata, false},
      {"http://metadata./", metadata, false},
      {"http://169.254.169.254./", metadata, false},
      {"http://[0:0:0:0:0:0:0:1]:11434", "Blocked: IPv6 loopback (::1) is not allowed. Use http://localhost instead.", false},
      {"http://[fe80:0:0::1]", "Blocked: IPv6 link-local addresses (fe80::) are not allowed. Use localhost or a LAN IP.", false},
      {"http://[::ffff:192.168.1.20]:11434", std::nullopt, true},
      {"http://localhost.:11434", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    EXPECT_EQ(validateLocalAiUrl(c.address), c.message);
    EXPECT_EQ(isLocalAddress(c.address), c.local);
  }
}

TEST_F(AiModelRegistryTest, CategorySuggestionSendsTheExactPromptAndAcceptsOnlyAListedId) {
  AutoCategorizeService::clearBackend();
  config["assistant_provider"] = "openai";
  secrets["assistant_api_key_openai"] = kOpenAiKey;
  std::vector<Category> categories(2);
  categories[0].id = "groceries";
  categories[0].name = "Groceries";
  categories[1].id = "fuel";
  categories[1].name = "Fuel";
  const auto suggest = [&](const QByteArray& answer) {
    reply(HttpTestResponse::json(R"({"choices":[{"message":{"content":")" + answer + R"("}}]})"));
    std::optional<std::optional<QString>> got;
    AutoCategorizeService::suggestCategoryId(categories, "Joe's \"Deli\"", [&](std::optional<QString> id) { got = id; },
                                             [&](const QString& m) { got = std::optional<QString>("error:" + m); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
    return got.value_or(std::optional<QString>("<none>"));
  };
  EXPECT_EQ(suggest(" groceries\\n"), std::optional<QString>("groceries"));
  const QString prompt =
      "Categorize this credit card charge for personal finance tracking.\nMerchant: \"Joe's \"Deli\"\"\n\nPick the single "
      "best matching category from the list below. Reply with only the exact category ID, nothing else. If no category "
      "is a reasonable match, reply with: none\n\ngroceries: Groceries\nfuel: Fuel";
  EXPECT_EQ(server.requests().back().body,
            R"({"model":"gpt-4o","messages":[{"role":"user","content":)" + jsonValueText(prompt).toUtf8() + "}]}");
  EXPECT_EQ(suggest("groceries."), std::nullopt);
  EXPECT_EQ(suggest("None"), std::nullopt);
  EXPECT_EQ(suggest("none"), std::nullopt);
  server.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 429); });
  std::optional<QString> error;
  AutoCategorizeService::suggestCategoryId(categories, "Shell", [](std::optional<QString>) {},
                                           [&](const QString& m) { error = m; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 10000));
  EXPECT_EQ(error, std::optional<QString>("OpenAI rate limit (429)."));

  // Level "0" sends nothing and reports the service unavailable.
  config["ai_statement_tier"] = "0";
  const size_t sent = server.requests().size();
  std::optional<QString> got = "unset";
  AutoCategorizeService::suggestCategoryId(categories, "Shell", [&](std::optional<QString> id) { got = id; },
                                           [](const QString&) {});
  EXPECT_EQ(got, std::nullopt);
  std::optional<bool> available;
  AutoCategorizeService::isAvailable([&](bool a) { available = a; });
  EXPECT_EQ(available, std::optional<bool>(false));
  config["ai_statement_tier"] = "1";
  available.reset();
  AutoCategorizeService::isAvailable([&](bool a) { available = a; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return available.has_value(); }, 10000));
  EXPECT_EQ(available, std::optional<bool>(true));
  // An empty list asks nothing.
  got = "unset";
  AutoCategorizeService::suggestCategoryId({}, "Shell", [&](std::optional<QString> id) { got = id; }, [](const QString&) {});
  EXPECT_EQ(got, std::nullopt);
  EXPECT_EQ(server.requests().size(), sent);
}

}  // namespace
}  // namespace cw::test
