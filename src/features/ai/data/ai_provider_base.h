#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

#include "features/ai/data/ai_endpoints.h"
#include "features/ai/data/ai_http.h"

namespace cw {

class HttpTransport;
class SecureStorage;

// Called with a line such as "Primary model busy, trying backup..." when a
// Gemini request moves to its next model slot.
using AiStatusCallback = std::function<void(const QString&)>;

// What the provider service reads and where it sends. The standard one reads
// the open session's app configuration and the credential store the
// composition root installed; tests build their own.
struct AiProviderEnvironment {
  // The app-config value, nullopt when absent.
  std::function<std::optional<QString>(const QString& key)> readConfig;
  // Stores an app-config value (the model-list cache).
  std::function<void(const QString& key, const QString& value)> writeConfig;
  // The credential-store value, nullopt when absent.
  std::function<std::optional<QString>(const QString& key)> readSecret;
  HttpTransport* transport = nullptr;  // null: defaultAiTransport()
  AiEndpoints endpoints;
  AiTimeoutPolicy timeouts;

  HttpTransport& http() const;

  // The standard environment, or the one a test installed.
  static AiProviderEnvironment current();
  static void setSecureStorage(SecureStorage* store);
  static void setOverride(std::optional<AiProviderEnvironment> environment);
};

// The configuration and key reads, model resolution and reply checks the
// provider requests share. Reads happen at every call, so a settings change
// applies to the next request.
class AiProviderBase {
 public:
  explicit AiProviderBase(AiProviderEnvironment environment = AiProviderEnvironment::current());
  virtual ~AiProviderBase() = default;

  std::optional<QString> readConfig(const QString& key) const;
  // The text role's key ("assistant_api_key_" + provider).
  std::optional<QString> readAssistantKey(const QString& provider) const;
  // The image role's key ("vision_api_key_" + provider).
  std::optional<QString> readApiKey(const QString& provider) const;
  // <role>_<provider>_model, or the registry's default when absent.
  QString singleModel(const QString& role, const QString& provider) const;
  // The headers of a request to a local server ("jan", "lmstudio"): the
  // role's stored key, when there is one, as a bearer token.
  QList<QPair<QByteArray, QByteArray>> localServerHeaders(const QString& role, const QString& provider) const;
  // Primary, backup and (when not empty) tertiary Gemini model ids.
  QStringList geminiSlots(const QString& role) const;
  static QString toBase64(const QByteArray& bytes);

 protected:
  QString configOr(const QString& key, const QString& fallback) const;
  // Walks the Gemini slots: `send` makes one slot's request; a failure whose
  // text looks like a busy or exhausted model moves on to the next slot.
  QFuture<QString> geminiWalk(const QString& apiKeyName, const QStringList& slots, const AiStatusCallback& onStatus,
                              bool pagesForm, std::function<QFuture<QString>(const QString& key, const QString& model)> send) const;

  AiProviderEnvironment env_;
};

// Fails with AiCallException when the reply is longer than 10,485,760 characters.
void checkResponseSize(const QString& reply);
// The text with API keys and "key=" values blanked.
QString sanitizeError(const QString& text);

// The text at `path` of a decoded reply: nullopt when a step is absent, null
// or an empty list; FormatError when the body is not a JSON object or a step
// has another kind.
using AiJsonStep = std::variant<QString, int>;
std::optional<QString> aiReplyText(const QByteArray& body, std::initializer_list<AiJsonStep> path);

// A finished future passes its result or its error on; runs where the future
// completes (the UI thread for network replies).
template <class T>
void whenAiDone(QFuture<T> future, std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
  future.then(QtFuture::Launch::Sync, [onValue = std::move(onValue), onError = std::move(onError)](QFuture<T> done) {
    std::optional<T> value;
    try {
      value = done.result();
    } catch (...) {
      onError(std::current_exception());
      return;
    }
    onValue(std::move(*value));
  });
}

// A future that has already failed with `error`.
template <class T>
QFuture<T> failedAiFuture(std::exception_ptr error) {
  QPromise<T> promise;
  promise.start();
  promise.setException(error);
  promise.finish();
  return promise.future();
}

// A future that has already ended cancelled: continuations chained with
// then() (whenAiDone's included) never run.
template <class T>
QFuture<T> canceledAiFuture() {
  QPromise<T> promise;
  promise.start();
  promise.future().cancel();
  promise.finish();
  return promise.future();
}

}  // namespace cw
