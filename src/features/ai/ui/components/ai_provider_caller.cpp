/*
 * Sends one prompt to the chosen AI provider and returns its reply text as a future. call picks
 * the method by provider id; the direct ones build a request and pass it to guardedRequest with a
 * function that reads the reply. That function either returns the text or throws, and wrapFailure
 * turns whatever was thrown into an AiProviderError the chat can show. A ChatProvider travels
 * along by value, so each failure is worded for the provider that caused it.
 */
#include "features/ai/ui/components/ai_provider_caller.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_replies.h"
#include "features/ai/data/kio_ai_service.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

// How one provider's failures read.
struct ChatProvider {
  QString name;          // "OpenAI", "Claude", ...
  QString statusSuffix;  // after "returned HTTP <n>"
  // The full text for a network failure. Local servers include their address in it, cloud
  // providers do not.
  QString unreachable;
};

// A failure of a direct provider as the chat shows it: AiProviderError
// passes, network failures read as unreachable, anything else is prefixed.
// API keys are blanked from every text that comes from outside.
std::exception_ptr wrapFailure(std::exception_ptr error, const ChatProvider& p) {
  // Rethrowing is the way to learn the type inside an exception_ptr. The last branch also looks at
  // the text, because a network failure can arrive under another type: one containing "Connection
  // refused" reads as unreachable, others as "OpenAI error: ...".
  try {
    std::rethrow_exception(error);
  } catch (const AiNetworkException&) {
    return std::make_exception_ptr(AiProviderError(p.unreachable));
  } catch (const AiProviderError& e) {
    return std::make_exception_ptr(AiProviderError(sanitizeError(e.message())));
  } catch (...) {
    const QString text = aiErrorText(std::current_exception());
    if (AiProviderCaller::isNetworkError(text)) return std::make_exception_ptr(AiProviderError(p.unreachable));
    return std::make_exception_ptr(AiProviderError(p.name + QStringLiteral(" error: ") + sanitizeError(text)));
  }
}

QFuture<QString> guardedRequest(HttpTransport& http, const AiHttpRequest& request, const ChatProvider& p,
                                std::function<QString(const AiHttpReply&)> read) {
  // The promise is copied into both callbacks, which outlive this call. A throw from read is
  // caught here and fails the future; otherwise the future would never complete.
  SharedPromise<QString> promise;
  whenAiDone<AiHttpReply>(
      sendAiRequest(http, request),
      [promise, p, read](AiHttpReply reply) {
        try {
          promise.resolve(read(reply));
        } catch (...) {
          promise.fail(wrapFailure(std::current_exception(), p));
        }
      },
      [promise, p](std::exception_ptr error) { promise.fail(wrapFailure(error, p)); });
  return promise.future();
}

// The text at the path, trimmed; "" when the path stops early.
QString replyText(const QByteArray& body, std::initializer_list<AiJsonStep> path, const ChatProvider& p) {
  // Tells two cases apart. A body that is not a JSON object is an error, while an object without
  // the expected path gives an empty string, which the chat reports as an empty response.
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) throw AiProviderError(p.name + QStringLiteral(" returned an unexpected response format."));
  return aiReplyText(body, path).value_or(QString()).trimmed();
}

// Status handling of the cloud providers.
QString readCloud(const AiHttpReply& reply, std::initializer_list<AiJsonStep> path, const ChatProvider& p) {
  // Rejected keys and status 429 get fixed texts before the body is looked at. For other statuses
  // the provider's own message wins: a 500 with {"error":{"message":"Overloaded"}} shows
  // "Overloaded", and one without a message shows "OpenAI returned HTTP 500."
  if (reply.status == 200) return replyText(reply.body, path, p);
  if (reply.status == 401 || reply.status == 403) {
    throw AiProviderError(p.name + QStringLiteral(" API key rejected. Check Settings -> AI Setup."));
  }
  if (reply.status == 429) throw AiProviderError(p.name + QStringLiteral(": Add credits to your account to use this service."));
  if (const auto apiError = AiProviderCaller::extractApiError(reply.body)) throw AiProviderError(*apiError);
  throw AiProviderError(p.name + QStringLiteral(" returned HTTP ") + QString::number(reply.status) + p.statusSuffix);
}

// The suffix brings its own punctuation, since it follows the status number directly.
ChatProvider cloud(const QString& name, const QString& statusSuffix = QStringLiteral(".")) {
  return {name, statusSuffix, aiServerUnreachableText(name, QString())};
}

// Reports a problem found before sending through the future, so callers handle it like any failed
// request.
QFuture<QString> failed(const QString& message) {
  return failedAiFuture<QString>(std::make_exception_ptr(AiProviderError(message)));
}

}  // namespace

AiProviderCaller::AiProviderCaller(QString provider, QString model, QString ollamaUrl, QString ollamaPort,
                                   QString ollamaModel, AiProviderEnvironment environment)
    : provider_(std::move(provider)),
      model_(std::move(model)),
      ollamaUrl_(std::move(ollamaUrl)),
      ollamaPort_(std::move(ollamaPort)),
      ollamaModel_(std::move(ollamaModel)),
      env_(std::move(environment)) {}

// An id that matches nothing, such as "none", gives a failed future and sends nothing. The two
// servers handled by callLocalServer differ here only in the name shown in messages.
QFuture<QString> AiProviderCaller::call(const QString& prompt) const {
  if (provider_ == u"gemini") return callGemini(prompt);
  if (provider_ == u"claude") return callClaude(prompt);
  if (provider_ == u"openai") return callOpenAi(prompt);
  if (provider_ == u"ollama") return callOllama(prompt);
  if (provider_ == u"jan") return callLocalServer(prompt, QStringLiteral("Jan"));
  if (provider_ == u"lmstudio") return callLocalServer(prompt, QStringLiteral("LM Studio"));
  if (provider_ == u"coinwren") return KioAiService(env_.http(), KioAiSettings::forEnvironment(env_)).callText(prompt);
  return failed(QStringLiteral("No AI provider configured."));
}

// Reading the key or building the request may throw. The try block turns that into a failed
// future, so errors reach the caller one way only.
QFuture<QString> AiProviderCaller::callOpenAi(const QString& prompt) const {
  const ChatProvider p = cloud(QStringLiteral("OpenAI"));
  try {
    const auto key = env_.readSecret(QStringLiteral("assistant_api_key_openai"));
    if (!key || key->isEmpty()) return failed(QStringLiteral("No OpenAI API key found. Go to Settings -> AI Setup."));
    // Covers settings that hold an empty model name.
    const QString model = model_.isEmpty() ? QStringLiteral("gpt-4o") : model_;
    const AiHttpRequest r{QUrl(env_.endpoints.openAiBase + QStringLiteral("/v1/chat/completions")), openAiHeaders(*key),
                          openAiBody(model, jsonValueText(prompt)), false, limits.cloudMs};
    return guardedRequest(env_.http(), r, p, [p](const AiHttpReply& reply) {
      // The reply text is at choices[0].message.content.
      return readCloud(reply, {QStringLiteral("choices"), 0, QStringLiteral("message"), QStringLiteral("content")}, p);
    });
  } catch (...) {
    return failedAiFuture<QString>(wrapFailure(std::current_exception(), p));
  }
}

QFuture<QString> AiProviderCaller::callClaude(const QString& prompt) const {
  const ChatProvider p = cloud(QStringLiteral("Claude"));
  try {
    const auto key = env_.readSecret(QStringLiteral("assistant_api_key_claude"));
    if (!key || key->isEmpty()) return failed(QStringLiteral("No Claude API key found. Go to Settings -> AI Setup."));
    const QString model = model_.isEmpty() ? QStringLiteral("claude-haiku-4-5-20251001") : model_;
    // The messages array is JSON text already, so it goes in raw; the prompt itself is added as a
    // normal string value. max_tokens limits the length of the answer.
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("model"), model)
                                .add(QStringLiteral("max_tokens"), 1024)
                                .addRaw(QStringLiteral("messages"),
                                        jsonArrayText({OrderedJsonObject()
                                                           .add(QStringLiteral("role"), QStringLiteral("user"))
                                                           .add(QStringLiteral("content"), prompt)
                                                           .text()}))
                                .text()
                                .toUtf8();
    const AiHttpRequest r{QUrl(env_.endpoints.anthropicBase + QStringLiteral("/v1/messages")), claudeHeaders(*key), body,
                          false, limits.cloudMs};
    return guardedRequest(env_.http(), r, p, [p](const AiHttpReply& reply) {
      // Takes the first content block only.
      return readCloud(reply, {QStringLiteral("content"), 0, QStringLiteral("text")}, p);
    });
  } catch (...) {
    return failedAiFuture<QString>(wrapFailure(std::current_exception(), p));
  }
}

QFuture<QString> AiProviderCaller::callGemini(const QString& prompt) const {
  const ChatProvider p = cloud(QStringLiteral("Gemini"), QStringLiteral(". Check your model and API key."));
  try {
    const auto key = env_.readSecret(QStringLiteral("assistant_api_key_gemini"));
    if (!key || key->isEmpty()) return failed(QStringLiteral("No Gemini API key found. Go to Settings -> AI Setup."));
    const QString model = model_.isEmpty() ? QStringLiteral("gemini-2.5-flash") : model_;
    // The whole prompt is sent as a single part.
    const QString parts = jsonArrayText({OrderedJsonObject().add(QStringLiteral("text"), prompt).text()});
    const AiHttpRequest r{geminiUrl(env_.endpoints.geminiBase, model), geminiHeaders(*key), geminiBody(parts), false,
                          limits.cloudMs};
    return guardedRequest(env_.http(), r, p, [p](const AiHttpReply& reply) {
      // Follows the first candidate to its first part; further candidates or parts are ignored.
      return readCloud(reply, {QStringLiteral("candidates"), 0, QStringLiteral("content"), QStringLiteral("parts"), 0,
                               QStringLiteral("text")},
                       p);
    });
  } catch (...) {
    return failedAiFuture<QString>(wrapFailure(std::current_exception(), p));
  }
}

QFuture<QString> AiProviderCaller::callOllama(const QString& prompt) const {
  const ChatProvider p{QStringLiteral("Ollama"), QStringLiteral(". Check the URL and model name."),
                       aiServerUnreachableText(QStringLiteral("Ollama"), ollamaUrl_ + u':' + ollamaPort_)};
  const AiHttpRequest r{QUrl(ollamaUrl_ + u':' + ollamaPort_ + QStringLiteral("/api/generate")), jsonHeaders(),
                        ollamaBody(ollamaModel_, prompt, {}, false), false, limits.ollamaMs};
  return guardedRequest(env_.http(), r, p, [p](const AiHttpReply& reply) {
    // The body of a failed reply is not read; the status and the hint about URL and model stand
    // for every cause.
    if (reply.status != 200) {
      throw AiProviderError(QStringLiteral("Ollama returned HTTP ") + QString::number(reply.status) + p.statusSuffix);
    }
    return replyText(reply.body, {QStringLiteral("response")}, p);
  });
}

// Serves local servers that speak the OpenAI chat format. `name` is for messages, while provider_
// forms the name of the stored key, as in "assistant_api_key_jan".
QFuture<QString> AiProviderCaller::callLocalServer(const QString& prompt, const QString& name) const {
  const ChatProvider p{name, QStringLiteral(". Check the URL and model name."),
                       aiServerUnreachableText(name, ollamaUrl_ + u':' + ollamaPort_)};
  try {
    // The key is optional here: without a reader or a stored key, the request goes out with plain
    // JSON headers.
    const std::optional<QString> key =
        env_.readSecret ? env_.readSecret(QStringLiteral("assistant_api_key_") + provider_) : std::nullopt;
    const AiHttpRequest r{QUrl(ollamaUrl_ + u':' + ollamaPort_ + QStringLiteral("/v1/chat/completions")),
                          key && !key->isEmpty() ? openAiHeaders(*key) : jsonHeaders(),
                          openAiBody(ollamaModel_, jsonValueText(prompt)), false, limits.ollamaMs};
    return guardedRequest(env_.http(), r, p, [p](const AiHttpReply& reply) {
      // Checked ahead of the general status text, because the hint about URL and model would
      // mislead when the key is the problem.
      if (reply.status == 401 || reply.status == 403) {
        throw AiProviderError(p.name + QStringLiteral(" refused the API key. Check Settings -> AI Setup."));
      }
      if (reply.status != 200) {
        throw AiProviderError(p.name + QStringLiteral(" returned HTTP ") + QString::number(reply.status) + p.statusSuffix);
      }
      return replyText(reply.body, {QStringLiteral("choices"), 0, QStringLiteral("message"), QStringLiteral("content")}, p);
    });
  } catch (...) {
    return failedAiFuture<QString>(wrapFailure(std::current_exception(), p));
  }
}

// A case-sensitive search for the token anywhere in the text, so "Connection refused" matches but
// "connection refused" does not.
bool AiProviderCaller::isNetworkError(const QString& errorText) {
  for (const char* token : {"SocketException", "Connection refused", "Failed host lookup", "TimeoutException"}) {
    if (errorText.contains(QLatin1String(token))) return true;
  }
  return false;
}

// Accepts {"error":{"message":"..."}} first, then {"message":"..."}. If "error" is a plain string,
// toObject gives an empty object and the second form is tried. A message that is not a string
// counts as absent, and readCloud then falls back to the status text.
std::optional<QString> AiProviderCaller::extractApiError(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  const QJsonValue nested = root.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
  if (nested.isString()) return nested.toString();
  const QJsonValue flat = root.value(QStringLiteral("message"));
  if (flat.isString()) return flat.toString();
  return std::nullopt;
}

}  // namespace cw
