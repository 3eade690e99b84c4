/*
 * Builds and sends the text request of one provider per method, in the shape that provider
 * expects, and pairs it with the reader for its reply. The cloud calls for OpenAI and Claude look
 * up their key first and fail without sending when it is missing. The local ones take address,
 * port and model from the settings and go through sendToLocalServer, which checks the address.
 * Gemini works in attempts: the walk supplies a key and model, and callGeminiText makes one
 * request with them.
 */
#include "features/ai/data/ai_provider_service_assistant.h"

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_replies.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

// openAiBody and claudeBody insert their content unescaped, so the prompt must be a JSON literal
// by then: say "hi" becomes "say \"hi\"". Ollama and Gemini prompts skip this step because add
// quotes them, and doing both would quote them twice.
QString jsonQuotedPrompt(const QString& text) { return jsonValueText(text); }

}  // namespace

QFuture<QString> AiProviderAssistantCalls::callAssistantOpenAi(const QString& prompt, const QString& model) const {
  const auto key = readAssistantKey(QStringLiteral("openai"));
  // An empty key counts as missing; otherwise the request would go out with a bare "Bearer "
  // header.
  if (!key || key->isEmpty()) return aiKeyMissing(QStringLiteral("OpenAI API key not set."));
  AiHttpRequest r{QUrl(env_.endpoints.openAiBase + QStringLiteral("/v1/chat/completions")), openAiHeaders(*key),
                  openAiBody(model, jsonQuotedPrompt(prompt)), false, env_.timeouts.textCloudMs};
  return sendAndRead(env_.http(), r, [](const AiHttpReply& reply) { return readOpenAiReply(reply); });
}

QFuture<QString> AiProviderAssistantCalls::callAssistantClaude(const QString& prompt, const QString& model) const {
  const auto key = readAssistantKey(QStringLiteral("claude"));
  if (!key || key->isEmpty()) return aiKeyMissing(QStringLiteral("Claude API key not set."));
  AiHttpRequest r{QUrl(env_.endpoints.anthropicBase + QStringLiteral("/v1/messages")), claudeHeaders(*key),
                  claudeBody(model, jsonQuotedPrompt(prompt)), false, env_.timeouts.textCloudMs};
  return sendAndRead(env_.http(), r, [](const AiHttpReply& reply) { return readClaudeReply(reply); });
}

QFuture<QString> AiProviderAssistantCalls::callAssistantOllama(const QString& prompt) const {
  // The port is always appended after a colon, so the stored URL must have a scheme and host but
  // no port, path or trailing slash. By default the port is 11434.
  const QString url = configOr(QStringLiteral("assistant_ollama_url"), QStringLiteral("http://localhost")) + u':' +
                      configOr(QStringLiteral("assistant_ollama_port"), QStringLiteral("11434")) +
                      QStringLiteral("/api/generate");
  const QString model = configOr(QStringLiteral("assistant_ollama_model"), QStringLiteral("llama3"));
  AiHttpRequest r{QUrl(url), jsonHeaders(), ollamaBody(model, prompt, {}, false), false, env_.timeouts.textLocalMs};
  // Passing true keeps the reply size check on for text answers.
  return sendToLocalServer(env_.http(), r, [](const AiHttpReply& reply) { return readOllamaReply(reply, true); });
}

QFuture<QString> AiProviderAssistantCalls::callAssistantOpenAiCompatible(const QString& prompt, const QString& providerId,
                                                                         const QString& defaultModel,
                                                                         const QString& defaultPort) const {
  // For "jan" this gives keys such as assistant_jan_url, the same ones that
  // AiProviderService::toldByServer reads when it names the server in an error.
  const QString prefix = QStringLiteral("assistant_") + providerId;
  const QString url = configOr(prefix + QStringLiteral("_url"), QStringLiteral("http://localhost")) + u':' +
                      configOr(prefix + QStringLiteral("_port"), defaultPort) + QStringLiteral("/v1/chat/completions");
  const QString model = configOr(prefix + QStringLiteral("_model"), defaultModel);
  AiHttpRequest r{QUrl(url), localServerHeaders(QStringLiteral("assistant"), providerId),
                  openAiBody(model, jsonQuotedPrompt(prompt)), false, env_.timeouts.textLocalMs};
  // The reader runs after this method has returned, so providerId is captured by value; a captured
  // reference could dangle.
  return sendToLocalServer(env_.http(), r,
                           [providerId](const AiHttpReply& reply) { return readOpenAiCompatibleReply(reply, providerId); });
}

// The key comes in as an argument instead of being looked up here, so each attempt of the walk can
// use its own.
QFuture<QString> AiProviderAssistantCalls::callGeminiText(const QString& prompt, const QString& apiKey,
                                                          const QString& model) const {
  const QString parts = jsonArrayText({OrderedJsonObject().add(QStringLiteral("text"), prompt).text()});
  AiHttpRequest r{geminiUrl(env_.endpoints.geminiBase, model), geminiHeaders(apiKey), geminiBody(parts), false,
                  env_.timeouts.textCloudMs};
  return sendAndRead(env_.http(), r, [model](const AiHttpReply& reply) { return readGeminiReply(reply, model); });
}

QFuture<QString> AiProviderAssistantCalls::callGeminiTextWithFallback(const QString& prompt, const QStringList& slots,
                                                                      const AiStatusCallback& onStatus) const {
  // The step holds its own object instead of this, so a later attempt does not depend on the
  // caller's object still existing. The prompt is captured by value for the same reason.
  const AiProviderAssistantCalls self(env_);
  return geminiWalk(QStringLiteral("assistant_api_key_gemini"), slots, onStatus, false,
                    [self, prompt](const QString& key, const QString& model) { return self.callGeminiText(prompt, key, model); });
}

}  // namespace cw
