#include "features/ai/data/ai_key_check.h"

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_base.h"

namespace cw {

QFuture<std::optional<QString>> quickPingAiKey(const QString& providerId, const QString& apiKey,
                                               const AiProviderEnvironment& env, int timeoutMs) {
  AiHttpRequest request;
  request.isGet = true;
  request.timeoutMs = timeoutMs;
  const QByteArray key = apiKey.toUtf8();
  bool namesBadKey = true;  // Gemini's answers are told by their status alone
  if (providerId == QLatin1String("gemini")) {
    request.url = QUrl(env.endpoints.geminiBase + QStringLiteral("/v1beta/models"));
    request.headers = {{"x-goog-api-key", key}};
    namesBadKey = false;
  } else if (providerId == QLatin1String("claude")) {
    request.url = QUrl(env.endpoints.anthropicBase + QStringLiteral("/v1/models"));
    request.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}};
  } else if (providerId == QLatin1String("openai")) {
    request.url = QUrl(env.endpoints.openAiBase + QStringLiteral("/v1/models"));
    request.headers = {{"Authorization", "Bearer " + key}};
  } else {
    return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("Unknown provider")));
  }
  return sendAiRequest(env.http(), request)
      .then(QtFuture::Launch::Sync, [namesBadKey](QFuture<AiHttpReply> done) -> std::optional<QString> {
        try {
          const AiHttpReply reply = done.result();
          if (reply.status == 200) return std::nullopt;
          if (reply.status == 401 && namesBadKey) return QStringLiteral("Invalid API key");
          return QStringLiteral("HTTP ") + QString::number(reply.status);
        } catch (...) {
          // A transport text may quote the request; keys are blanked.
          return sanitizeError(aiErrorMessage(std::current_exception()));
        }
      });
}

}  // namespace cw
