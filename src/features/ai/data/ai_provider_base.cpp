#include "features/ai/data/ai_provider_base.h"

#include "features/ai/data/ai_http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <memory>

#include "core/app_session.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "core/security/app_secure_storage.h"
#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/ai_provider_replies.h"

namespace cw {

namespace {

SecureStorage* gSecureStorage = nullptr;
std::optional<AiProviderEnvironment>& overrideSlot() {
  static std::optional<AiProviderEnvironment> slot;
  return slot;
}


}  // namespace

HttpTransport& AiProviderEnvironment::http() const { return transport ? *transport : defaultAiTransport(); }

AiProviderEnvironment AiProviderEnvironment::current() {
  if (overrideSlot()) return *overrideSlot();
  AiProviderEnvironment e;
  e.readConfig = [](const QString& key) -> std::optional<QString> {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    return AppConfigDao(session->database()).getValue(key);
  };
  e.writeConfig = [](const QString& key, const QString& value) {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    AppConfigDao(session->database()).setValue(key, value);
  };
  e.readSecret = [](const QString& key) -> std::optional<QString> {
    if (!gSecureStorage) return std::nullopt;
    return AppSecureStorage(*gSecureStorage).read(key);
  };
  e.endpoints = AiEndpoints::fromBuild();
  return e;
}

void AiProviderEnvironment::setSecureStorage(SecureStorage* store) { gSecureStorage = store; }

void AiProviderEnvironment::setOverride(std::optional<AiProviderEnvironment> environment) {
  overrideSlot() = std::move(environment);
}

AiProviderBase::AiProviderBase(AiProviderEnvironment environment) : env_(std::move(environment)) {}

std::optional<QString> AiProviderBase::readConfig(const QString& key) const { return env_.readConfig(key); }

std::optional<QString> AiProviderBase::readAssistantKey(const QString& provider) const {
  return env_.readSecret(QStringLiteral("assistant_api_key_") + provider);
}

std::optional<QString> AiProviderBase::readApiKey(const QString& provider) const {
  return env_.readSecret(QStringLiteral("vision_api_key_") + provider);
}

QList<QPair<QByteArray, QByteArray>> AiProviderBase::localServerHeaders(const QString& role,
                                                                        const QString& provider) const {
  const std::optional<QString> key = env_.readSecret ? env_.readSecret(role + QStringLiteral("_api_key_") + provider)
                                                     : std::nullopt;
  return key && !key->isEmpty() ? openAiHeaders(*key) : jsonHeaders();
}

QString AiProviderBase::configOr(const QString& key, const QString& fallback) const {
  return readConfig(key).value_or(fallback);
}

QString AiProviderBase::singleModel(const QString& role, const QString& provider) const {
  return configOr(role + u'_' + provider + QStringLiteral("_model"), AiModelRegistry::defaultModel(provider));
}

QStringList AiProviderBase::geminiSlots(const QString& role) const {
  QStringList slots{configOr(role + QStringLiteral("_gemini_primary_model"), AiModelRegistry::defaultModel(QStringLiteral("gemini"))),
                    configOr(role + QStringLiteral("_gemini_backup_model"), QStringLiteral("gemini-2.5-flash-lite"))};
  const QString tertiary = configOr(role + QStringLiteral("_gemini_tertiary_model"), QString());
  if (!tertiary.isEmpty()) slots << tertiary;
  return slots;
}

QString AiProviderBase::toBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

namespace {

struct GeminiWalk {
  QString key;
  QStringList slots;
  AiStatusCallback onStatus;
  bool pagesForm = false;
  std::function<QFuture<QString>(const QString&, const QString&)> send;
  SharedPromise<QString> promise;
  std::exception_ptr lastError;
};

bool isBusyText(const QString& text) {
  static const QRegularExpression busy(QStringLiteral("rate.?limit|429|503|overload|quota|unavailable|exhausted|temporar"),
                                       QRegularExpression::CaseInsensitiveOption);
  return busy.match(text).hasMatch();
}

void walkFrom(const std::shared_ptr<GeminiWalk>& walk, qsizetype index) {
  if (index >= walk->slots.size()) {
    const QString last = walk->lastError ? sanitizeError(aiErrorText(walk->lastError)) : QStringLiteral("unknown error");
    const QString lead = walk->pagesForm ? QStringLiteral("Gemini unavailable -- all model slots tried. (")
                                         : QStringLiteral("Gemini unavailable -- all model slots tried. Check usage limits. (");
    walk->promise.fail(AiCallException(lead + last + u')'));
    return;
  }
  if (index > 0 && walk->onStatus && !walk->pagesForm) {
    walk->onStatus(QStringLiteral("Primary model busy, trying ") +
                   (index == 1 ? QStringLiteral("backup") : QStringLiteral("tertiary")) + QStringLiteral("..."));
  }
  QFuture<QString> attempt;
  try {
    attempt = walk->send(walk->key, walk->slots.at(index));
  } catch (...) {
    attempt = failedAiFuture<QString>(std::current_exception());
  }
  whenAiDone<QString>(
      attempt, [walk](QString reply) { walk->promise.resolve(std::move(reply)); },
      [walk, index](std::exception_ptr error) {
        if (!isBusyText(aiErrorText(error))) return walk->promise.fail(error);
        walk->lastError = error;
        walkFrom(walk, index + 1);
      });
}

}  // namespace

QFuture<QString> AiProviderBase::geminiWalk(const QString& apiKeyName, const QStringList& slots,
                                            const AiStatusCallback& onStatus, bool pagesForm,
                                            std::function<QFuture<QString>(const QString&, const QString&)> send) const {
  const std::optional<QString> key = env_.readSecret(apiKeyName);
  if (!key || key->isEmpty()) {
    return failedAiFuture<QString>(std::make_exception_ptr(AiNotConfiguredException(QStringLiteral("Gemini API key not set."))));
  }
  auto walk = std::make_shared<GeminiWalk>();
  walk->key = *key;
  walk->slots = slots;
  walk->onStatus = onStatus;
  walk->pagesForm = pagesForm;
  walk->send = std::move(send);
  const QFuture<QString> result = walk->promise.future();
  walkFrom(walk, 0);
  return result;
}

void checkResponseSize(const QString& reply) {
  if (reply.size() > kMaxAiReplyBytes) {
    throw AiCallException(QString::fromLatin1(kAiReplyTooLargeMessage));
  }
}

QString sanitizeError(const QString& text) {
  static const QRegularExpression google(QStringLiteral("AIza[A-Za-z0-9_\\-]{30,}"));
  static const QRegularExpression anthropic(QStringLiteral("sk-ant-[A-Za-z0-9_\\-]+"));
  static const QRegularExpression openAi(QStringLiteral("sk-[A-Za-z0-9_\\-]{20,}"));
  static const QRegularExpression keyValue(QStringLiteral("key=[^&\\s\"]+"));
  QString out = text;
  out.replace(google, QStringLiteral("[key]"));
  out.replace(anthropic, QStringLiteral("[key]"));
  out.replace(openAi, QStringLiteral("[key]"));
  out.replace(keyValue, QStringLiteral("key=[redacted]"));
  return out;
}

std::optional<QString> aiReplyText(const QByteArray& body, std::initializer_list<AiJsonStep> path) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    throw FormatError(QStringLiteral("The reply is not valid JSON: ") + parseError.errorString());
  }
  if (!doc.isObject()) throw FormatError(QStringLiteral("The reply is not a JSON object."));
  QJsonValue at = doc.object();
  for (const AiJsonStep& step : path) {
    if (const QString* key = std::get_if<QString>(&step)) {
      if (!at.isObject()) throw FormatError(QStringLiteral("The reply has an unexpected value where \"") + *key + QStringLiteral("\" should be."));
      at = at.toObject().value(*key);
    } else {
      if (!at.isArray()) throw FormatError(QStringLiteral("The reply has an unexpected value where a list should be."));
      const QJsonArray list = at.toArray();
      const int index = std::get<int>(step);
      if (index >= list.size()) return std::nullopt;
      at = list.at(index);
    }
    if (at.isUndefined() || at.isNull()) return std::nullopt;
  }
  if (!at.isString()) throw FormatError(QStringLiteral("The reply has an unexpected value where text should be."));
  return at.toString();
}

}  // namespace cw
