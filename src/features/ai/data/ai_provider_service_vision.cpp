/*
 * Turns page images and a prompt into one HTTP request for a cloud or local model and gives back a
 * future with the reply's text. The public OpenAI, Claude and local-server methods come as a
 * single-image and a multi-page form that meet in one private method per provider, which builds
 * the address, headers and body and names the matching reply reader. OpenAI and Claude read their
 * own key there, while the Gemini calls are handed a key and a model by the callback that
 * geminiWalk runs. Settings, base addresses, timeouts and the HTTP client come from the inherited
 * environment.
 */
#include "features/ai/data/ai_provider_service_vision.h"

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_replies.h"

namespace cw {

QFuture<QString> AiProviderVisionCalls::openAi(const QList<QByteArray>& pages, const QString& prompt, const QString& model,
                                               int timeoutMs) const {
  const auto key = readApiKey(QStringLiteral("openai"));
  // A key that was never stored and one stored as an empty text end the same way: the caller gets
  // the message through the returned future and no request is built.
  if (!key || key->isEmpty()) return aiKeyMissing(QStringLiteral("OpenAI API key not set."));
  AiHttpRequest r{QUrl(env_.endpoints.openAiBase + QStringLiteral("/v1/chat/completions")), openAiHeaders(*key),
                  openAiBody(model, openAiImageParts(pages, prompt)), false, timeoutMs};
  return sendAndRead(env_.http(), r, [](const AiHttpReply& reply) { return readOpenAiReply(reply); });
}

QFuture<QString> AiProviderVisionCalls::claude(const QList<QByteArray>& pages, const QString& prompt, const QString& model,
                                               int timeoutMs) const {
  const auto key = readApiKey(QStringLiteral("claude"));
  if (!key || key->isEmpty()) return aiKeyMissing(QStringLiteral("Claude API key not set."));
  // Headers, image parts, body and reader belong together: Claude's message format differs from
  // OpenAI's in all of them, so none can be swapped alone.
  AiHttpRequest r{QUrl(env_.endpoints.anthropicBase + QStringLiteral("/v1/messages")), claudeHeaders(*key),
                  claudeBody(model, claudeImageParts(pages, prompt)), false, timeoutMs};
  return sendAndRead(env_.http(), r, [](const AiHttpReply& reply) { return readClaudeReply(reply); });
}

QFuture<QString> AiProviderVisionCalls::ollama(const QList<QByteArray>& pages, const QString& prompt) const {
  const QString url = configOr(QStringLiteral("ollama_url"), QStringLiteral("http://localhost")) + u':' +
                      configOr(QStringLiteral("ollama_port"), QStringLiteral("11434")) + QStringLiteral("/api/generate");
  QStringList images;
  // Ollama's generate call takes images as a plain list of base64 texts beside the prompt, not as
  // parts of a message. The loop keeps the page order.
  for (const QByteArray& page : pages) images << toBase64(page);
  const QString model = configOr(QStringLiteral("vision_ollama_model"), QStringLiteral("llava"));
  AiHttpRequest r{QUrl(url), jsonHeaders(), ollamaBody(model, prompt, images, true), false, env_.timeouts.imageLocalMs};
  // Local vision models may answer at length: only the transfer's cap applies.
  return sendToLocalServer(env_.http(), r, [](const AiHttpReply& reply) { return readOllamaReply(reply, false); });
}

QFuture<QString> AiProviderVisionCalls::openAiCompatible(const QList<QByteArray>& pages, const QString& prompt,
                                                         const QString& providerId, const QString& defaultModel,
                                                         const QString& defaultPort) const {
  // The provider id is also the prefix of its setting names: "jan" reads jan_url, jan_port and
  // vision_jan_model. Changing an id therefore detaches it from settings already stored under the
  // old name.
  const QString url = configOr(providerId + QStringLiteral("_url"), QStringLiteral("http://localhost")) + u':' +
                      configOr(providerId + QStringLiteral("_port"), defaultPort) + QStringLiteral("/v1/chat/completions");
  const QString model = configOr(QStringLiteral("vision_") + providerId + QStringLiteral("_model"), defaultModel);
  AiHttpRequest r{QUrl(url), localServerHeaders(QStringLiteral("vision"), providerId),
                  openAiBody(model, openAiImageParts(pages, prompt)), false, env_.timeouts.imageLocalMs};
  // The id is captured by value because the reply arrives after this method has returned, when the
  // caller's string may be gone.
  return sendToLocalServer(env_.http(), r,
                           [providerId](const AiHttpReply& reply) { return readOpenAiCompatibleReply(reply, providerId); });
}

QFuture<QString> AiProviderVisionCalls::callVisionOpenAi(const QByteArray& image, const QString& prompt,
                                                         const QString& model) const {
  // One image is sent as a list of one page, so both forms build the same kind of request. What
  // sets them apart is the timeout: imageCloudMs here, pagesCloudMs for several pages.
  return openAi({image}, prompt, model, env_.timeouts.imageCloudMs);
}

QFuture<QString> AiProviderVisionCalls::callVisionOpenAiMulti(const QList<QByteArray>& pages, const QString& prompt,
                                                              const QString& model) const {
  return openAi(pages, prompt, model, env_.timeouts.pagesCloudMs);
}

QFuture<QString> AiProviderVisionCalls::callVisionClaude(const QByteArray& image, const QString& prompt,
                                                         const QString& model) const {
  return claude({image}, prompt, model, env_.timeouts.imageCloudMs);
}

QFuture<QString> AiProviderVisionCalls::callVisionClaudeMulti(const QList<QByteArray>& pages, const QString& prompt,
                                                              const QString& model) const {
  return claude(pages, prompt, model, env_.timeouts.pagesCloudMs);
}

QFuture<QString> AiProviderVisionCalls::callVisionOllama(const QByteArray& image, const QString& prompt) const {
  // No timeout is chosen here: the local path uses imageLocalMs for one image and for many pages
  // alike.
  return ollama({image}, prompt);
}

QFuture<QString> AiProviderVisionCalls::callVisionOllamaMulti(const QList<QByteArray>& pages, const QString& prompt) const {
  return ollama(pages, prompt);
}

QFuture<QString> AiProviderVisionCalls::callVisionOpenAiCompatible(const QByteArray& image, const QString& prompt,
                                                                   const QString& providerId, const QString& defaultModel,
                                                                   const QString& defaultPort) const {
  return openAiCompatible({image}, prompt, providerId, defaultModel, defaultPort);
}

QFuture<QString> AiProviderVisionCalls::callVisionOpenAiCompatibleMulti(const QList<QByteArray>& pages,
                                                                        const QString& prompt, const QString& providerId,
                                                                        const QString& defaultModel,
                                                                        const QString& defaultPort) const {
  return openAiCompatible(pages, prompt, providerId, defaultModel, defaultPort);
}

// Sends to one key and one model, without any fallback of its own. The key is a parameter so that
// the walks below can supply it for each attempt; the timeout is one too, since the single-image
// call delegates here with a different limit.
QFuture<QString> AiProviderVisionCalls::callGeminiMulti(const QList<QByteArray>& pages, const QString& prompt,
                                                        const QString& apiKey, const QString& model, int timeoutMs) const {
  AiHttpRequest r{geminiUrl(env_.endpoints.geminiBase, model), geminiHeaders(apiKey),
                  geminiBody(geminiImageParts(pages, prompt)), false, timeoutMs};
  return sendAndRead(env_.http(), r, [model](const AiHttpReply& reply) { return readGeminiReply(reply, model); });
}

QFuture<QString> AiProviderVisionCalls::callGemini(const QByteArray& image, const QString& prompt, const QString& apiKey,
                                                   const QString& model) const {
  return callGeminiMulti({image}, prompt, apiKey, model, env_.timeouts.imageCloudMs);
}

QFuture<QString> AiProviderVisionCalls::callGeminiVisionWithFallback(const QByteArray& image, const QString& prompt,
                                                                     const QStringList& slots,
                                                                     const AiStatusCallback& onStatus) const {
  // The walk may outlive this object: each slot's request is built from a copy.
  const AiProviderVisionCalls self(env_);
  // Image and prompt are captured by value for the same reason as the copy above. Both types share
  // their data implicitly, so holding them for the length of the walk doesn't duplicate the image
  // bytes.
  return geminiWalk(QStringLiteral("vision_api_key_gemini"), slots, onStatus, false,
                    [self, image, prompt](const QString& key, const QString& model) {
                      return self.callGemini(image, prompt, key, model);
                    });
}

QFuture<QString> AiProviderVisionCalls::callGeminiMultiWithFallback(const QList<QByteArray>& pages, const QString& prompt,
                                                                    const QStringList& slots) const {
  // As in the single-image walk, the callback works on this copy, since the object that started
  // the walk may be gone when a later slot is tried.
  const AiProviderVisionCalls self(env_);
  // The empty braces stand for the status callback, so this walk has no listener to report its
  // progress to. It uses the same key setting name as the single-image walk.
  return geminiWalk(QStringLiteral("vision_api_key_gemini"), slots, {}, true,
                    [self, pages, prompt](const QString& key, const QString& model) {
                      // The timeout is read through the copy as well; a bare env_ would need this
                      // object, which the callback deliberately doesn't capture.
                      return self.callGeminiMulti(pages, prompt, key, model, self.env_.timeouts.pagesCloudMs);
                    });
}

}  // namespace cw
