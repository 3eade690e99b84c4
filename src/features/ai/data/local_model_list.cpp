/*
 * Asks a local model server which models it has and turns the JSON reply into a list of names. A
 * LocalModelListForm holds what differs between servers, so fetchLocalModels follows one path for
 * all of them: check the address, build the request, send it, read the reply. Errors, including
 * those found before sending, arrive through the returned future.
 */
#include "features/ai/data/local_model_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/local_ai_url_validator.h"

namespace cw {

// The forms are static, so the returned reference stays valid after the call.
const LocalModelListForm& localModelListForm(LocalAiServer server) {
  static const LocalModelListForm ollama{QStringLiteral("/api/tags"), QStringLiteral("models"), QStringLiteral("name"),
                                         QStringLiteral("Could not reach Ollama. Check URL and port.")};
  static const LocalModelListForm lmStudio{QStringLiteral("/v1/models"), QStringLiteral("data"), QStringLiteral("id"),
                                           QStringLiteral("Could not reach LM Studio. Check URL and port.")};
  static const LocalModelListForm jan{QStringLiteral("/v1/models"), QStringLiteral("data"), QStringLiteral("id"),
                                      QStringLiteral("Could not reach Jan AI. Check URL and port.")};
  switch (server) {
    case LocalAiServer::Ollama:
      return ollama;
    case LocalAiServer::LmStudio:
      return lmStudio;
    case LocalAiServer::Jan:
      // Jan leaves the switch and shares the final return, so the function returns a form for any
      // value.
      break;
  }
  return jan;
}

std::optional<LocalAiServer> localAiServerOf(const QString& providerId) {
  if (providerId == QLatin1String("ollama")) return LocalAiServer::Ollama;
  if (providerId == QLatin1String("jan")) return LocalAiServer::Jan;
  if (providerId == QLatin1String("lmstudio")) return LocalAiServer::LmStudio;
  return std::nullopt;
}

QFuture<QStringList> fetchLocalModels(LocalAiServer server, const QString& url, const QString& port,
                                      HttpTransport& transport, int timeoutMs, const QString& apiKey) {
  const LocalModelListForm& form = localModelListForm(server);
  const QString address = url.trimmed() + u':' + port.trimmed();
  if (const std::optional<QString> refused = validateLocalAiUrl(address)) {
    return failedAiFuture<QStringList>(std::make_exception_ptr(AiModelFetchException(*refused)));
  }
  const QUrl target(address + form.path);
  // Without a scheme, "localhost:11434" parses with localhost as the scheme and no host. The
  // address check lets that through, so it is stopped here.
  if (!target.isValid() || target.host().isEmpty()) {
    return failedAiFuture<QStringList>(std::make_exception_ptr(AiModelFetchException(form.unreachable)));
  }
  AiHttpRequest request;
  request.url = target;
  request.isGet = true;
  request.timeoutMs = timeoutMs;
  if (!apiKey.isEmpty()) request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + apiKey.toUtf8()));
  // Taking the future rather than the reply lets this run after a failed send too, so that error
  // can be replaced with the server's own message. The form is captured by value.
  return sendAiRequest(transport, request).then(QtFuture::Launch::Sync, [form](QFuture<AiHttpReply> done) {
    AiHttpReply reply;
    try {
      // result() rethrows whatever made the request fail.
      reply = done.result();
    } catch (...) {
      throw AiModelFetchException(form.unreachable);
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    // An empty array passes and gives an empty list, so a server without models is not reported as
    // unreachable.
    if (reply.status != 200 || error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(form.listKey).isArray()) {
      throw AiModelFetchException(form.unreachable);
    }
    QStringList names;
    for (const QJsonValue& item : doc.object().value(form.listKey).toArray()) {
      const QJsonValue name = item.toObject().value(form.itemField);
      // One malformed entry fails the whole list instead of being skipped. Reading the name first
      // does no harm, as toObject gives an empty object for anything else.
      if (!item.isObject() || !name.isString()) throw AiModelFetchException(form.unreachable);
      names << name.toString();
    }
    return names;
  });
}

}  // namespace cw
