#include "features/ai/data/ai_model_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

#include "features/ai/data/ai_provider_base.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

using Items = std::function<QStringList(const QJsonObject&)>;

QFuture<QStringList> listModels(const QString& name, const QUrl& url, QList<QPair<QByteArray, QByteArray>> headers,
                                Items items) {
  const AiProviderEnvironment env = AiProviderEnvironment::current();
  AiHttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.isGet = true;
  request.timeoutMs = env.timeouts.modelListMs;
  return sendAiRequest(env.http(), request).then(QtFuture::Launch::Sync, [name, items](const AiHttpReply& reply) {
    if (reply.status == 401 || reply.status == 403) {
      throw AiModelFetchException(QStringLiteral("Invalid ") + name + QStringLiteral(" API key. Check Settings -> AI Setup."));
    }
    if (reply.status != 200) {
      throw AiModelFetchException(name + QStringLiteral(" models endpoint returned HTTP ") + QString::number(reply.status) +
                                  u'.');
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
      throw FormatError(QStringLiteral("The model list is not a JSON object."));
    }
    QStringList ids = items(doc.object());
    std::sort(ids.begin(), ids.end());
    return ids;
  });
}

QStringList dataIds(const QJsonObject& root, const std::function<bool(const QString&)>& keep) {
  QStringList ids;
  for (const QJsonValue& item : root.value(QStringLiteral("data")).toArray()) {
    const QString id = item.toObject().value(QStringLiteral("id")).toString();
    if (keep(id)) ids << id;
  }
  return ids;
}

}  // namespace

QString AiModelRegistry::defaultModel(const QString& providerId) {
  if (providerId == QStringLiteral("gemini")) return QStringLiteral("gemini-2.5-flash");
  if (providerId == QStringLiteral("claude")) return QStringLiteral("claude-haiku-4-5-20251001");
  if (providerId == QStringLiteral("openai")) return QStringLiteral("gpt-4o");
  return {};
}

QFuture<QStringList> AiModelRegistry::fetchAndCache(const QString& providerId, const QString& apiKey) {
  return fetch(providerId, apiKey).then(QtFuture::Launch::Sync, [providerId](const QStringList& models) {
    cacheModels(providerId, models);
    return models;
  });
}

QFuture<QStringList> AiModelRegistry::fetch(const QString& providerId, const QString& apiKey) {
  if (providerId == QStringLiteral("openai")) return fetchOpenAi(apiKey);
  if (providerId == QStringLiteral("claude")) return fetchClaude(apiKey);
  if (providerId == QStringLiteral("gemini")) return fetchGemini(apiKey);
  return failedAiFuture<QStringList>(
      std::make_exception_ptr(AiModelFetchException(QStringLiteral("No model fetch available for provider: ") + providerId)));
}

QFuture<QStringList> AiModelRegistry::fetchOpenAi(const QString& apiKey) {
  return listModels(QStringLiteral("OpenAI"), QUrl(AiProviderEnvironment::current().endpoints.openAiBase + QStringLiteral("/v1/models")),
                    {{"Authorization", "Bearer " + apiKey.toUtf8()}}, [](const QJsonObject& root) {
                      static const QRegularExpression chat(QStringLiteral("^(gpt-|o\\d)"));
                      static const QStringList excluded{QStringLiteral("whisper"),   QStringLiteral("-tts"),
                                                        QStringLiteral("dall-e"),    QStringLiteral("embedding"),
                                                        QStringLiteral("moderation"), QStringLiteral("transcribe")};
                      return dataIds(root, [](const QString& id) {
                        if (!chat.match(id).hasMatch()) return false;
                        return std::none_of(excluded.begin(), excluded.end(), [&](const QString& x) { return id.contains(x); });
                      });
                    });
}

QFuture<QStringList> AiModelRegistry::fetchClaude(const QString& apiKey) {
  return listModels(QStringLiteral("Claude"), QUrl(AiProviderEnvironment::current().endpoints.anthropicBase + QStringLiteral("/v1/models")),
                    {{"x-api-key", apiKey.toUtf8()}, {"anthropic-version", "2023-06-01"}}, [](const QJsonObject& root) {
                      return dataIds(root, [](const QString& id) { return !id.isEmpty(); });
                    });
}

QFuture<QStringList> AiModelRegistry::fetchGemini(const QString& apiKey) {
  return listModels(QStringLiteral("Gemini"), QUrl(AiProviderEnvironment::current().endpoints.geminiBase + QStringLiteral("/v1beta/models")),
                    {{"x-goog-api-key", apiKey.toUtf8()}}, [](const QJsonObject& root) {
                      QStringList ids;
                      for (const QJsonValue& item : root.value(QStringLiteral("models")).toArray()) {
                        const QJsonObject model = item.toObject();
                        const QJsonArray methods = model.value(QStringLiteral("supportedGenerationMethods")).toArray();
                        if (!methods.contains(QStringLiteral("generateContent"))) continue;
                        QString name = model.value(QStringLiteral("name")).toString();
                        if (name.startsWith(QStringLiteral("models/"))) name = name.mid(7);
                        if (!name.isEmpty()) ids << name;
                      }
                      return ids;
                    });
}

void AiModelRegistry::cacheModels(const QString& providerId, const QStringList& models) {
  QStringList quoted;
  for (const QString& id : models) quoted << jsonValueText(id);
  AiProviderEnvironment::current().writeConfig(cacheKey(providerId), jsonArrayText(quoted));
}

QStringList AiModelRegistry::getCachedModels(const QString& providerId) {
  QStringList models;
  const std::optional<QString> text = AiProviderEnvironment::current().readConfig(cacheKey(providerId));
  if (!text || text->isEmpty()) return models;
  // Text that is not a JSON array reads as an empty array.
  for (const QJsonValue& v : QJsonDocument::fromJson(text->toUtf8()).array()) {
    if (v.isString()) models << v.toString();
  }
  return models;
}

std::optional<QString> AiModelRegistry::checkModelHealth() {
  const AiProviderEnvironment env = AiProviderEnvironment::current();
  for (const QString& role : {QStringLiteral("vision"), QStringLiteral("assistant")}) {
    const std::optional<QString> provider = env.readConfig(role + QStringLiteral("_provider"));
    if (!provider || *provider == u"none" || *provider == u"ollama" || *provider == u"coinwren") continue;
    const QString key = *provider == u"gemini" ? QString(role + QStringLiteral("_gemini_primary_model"))
                                               : QString(role + u'_' + *provider + QStringLiteral("_model"));
    const std::optional<QString> model = env.readConfig(key);
    if (!model || model->isEmpty()) {
      return QStringLiteral("No AI model is selected for the ") + role +
             QStringLiteral(" role. Go to Settings -> AI Setup to choose a model.");
    }
    if (isDeprecated(*model)) {
      return QStringLiteral("AI model \"") + *model +
             QStringLiteral("\" is no longer available. Go to Settings -> AI Setup to select a replacement.");
    }
  }
  return std::nullopt;
}

bool AiModelRegistry::isDeprecated(const QString& modelId) {
  static const QStringList retired{
      QStringLiteral("gemini-2.0-flash"),         QStringLiteral("gemini-2.0-flash-lite"),
      QStringLiteral("gemini-1.0-pro"),           QStringLiteral("gemini-pro"),
      QStringLiteral("claude-haiku-20240307"),    QStringLiteral("claude-3-opus-20240229"),
      QStringLiteral("claude-3-sonnet-20240229"), QStringLiteral("claude-3-haiku-20240307"),
      QStringLiteral("claude-instant-1.2"),       QStringLiteral("gpt-4-turbo"),
      QStringLiteral("gpt-4-0613"),               QStringLiteral("gpt-4o-2024-05-13"),
      QStringLiteral("gpt-3.5-turbo")};
  return retired.contains(modelId);
}

}  // namespace cw
