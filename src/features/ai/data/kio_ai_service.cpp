/*
 * Sends prompts and page images to the managed proxy as signed JSON requests and hands back the
 * reply's text. The three call methods differ only in the body they build; each passes it to post,
 * which reads the key, signs, sends and unpacks the reply. Failures to read the key, a missing
 * configuration and unusable replies all come back through the future, so callers have one place
 * to handle them. The service holds the transport by reference, so the transport must outlive it.
 */
#include "features/ai/data/kio_ai_service.h"

#include <QMessageAuthenticationCode>
#include <QUuid>

#include "core/clock.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_base.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

QString newNonce() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The result already carries its JSON quotes, so it must be added with addRaw; add would treat it
// as plain text. Base64 has no characters that JSON needs escaped. The label says JPEG whatever
// the bytes are, so callers must pass JPEG data.
QString dataUrl(const QByteArray& image) {
  return QStringLiteral("\"data:image/jpeg;base64,") + QString::fromLatin1(image.toBase64()) + u'"';
}

KioAiException proxyNotConfigured() {
  return KioAiException(KioAiErrorType::serviceUnavailable, QStringLiteral("Proxy is not configured."));
}

// The 32 key bytes, or empty when the stored text is not 64 hex digits.
QByteArray keyBytes(const std::optional<QString>& hex) {
  // The length is checked first, so a missing or cut-off key gives an empty array, which post
  // reports as not configured.
  if (!hex || hex->size() != 64) return {};
  for (const QChar c : *hex) {
    if (!isxdigit(c.unicode()) || c.unicode() > 0x7f) return {};
  }
  // fromHex skips characters that are not hex digits instead of failing, so the digits have to be
  // checked before this. 64 digits give the 32 bytes post insists on.
  return QByteArray::fromHex(hex->toLatin1());
}

}  // namespace

KioAiSettings KioAiSettings::standard() { return forEnvironment(AiProviderEnvironment::current()); }

KioAiSettings KioAiSettings::forEnvironment(const AiProviderEnvironment& env) {
  KioAiSettings s;
  s.proxyHost = env.endpoints.proxyHost;
  s.timeoutMs = env.timeouts.proxyMs;
  // The reader is copied into the lambda, so the settings do not depend on env staying alive. The
  // secret is read when signingKeyHex is called, once per post, so a key stored later is picked up
  // without building new settings.
  const auto readSecret = env.readSecret;
  s.signingKeyHex = [readSecret] { return readSecret(signingKeyEntry()); };
  return s;
}

KioAiService::KioAiService(HttpTransport& client, KioAiSettings settings)
    : client_(client), settings_(std::move(settings)) {}

QFuture<QString> KioAiService::callText(const QString& prompt) const {
  // The user's words travel in text, while prompt holds a fixed instruction; the vision calls put
  // the caller's prompt there instead. The nonce is part of the body, so the signature covers it
  // too.
  return post(OrderedJsonObject()
                  .add(QStringLiteral("nonce"), newNonce())
                  .add(QStringLiteral("prompt"), QStringLiteral("You are a helpful personal finance assistant for Coinwren."))
                  .add(QStringLiteral("text"), prompt)
                  .text());
}

QFuture<QString> KioAiService::callVision(const QByteArray& image, const QString& prompt) const {
  return post(OrderedJsonObject()
                  .add(QStringLiteral("nonce"), newNonce())
                  .add(QStringLiteral("prompt"), prompt)
                  .addRaw(QStringLiteral("image"), dataUrl(image))
                  .text());
}

QFuture<QString> KioAiService::callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) const {
  QStringList urls;
  for (const QByteArray& page : pages) urls << dataUrl(page);
  return post(OrderedJsonObject()
                  .add(QStringLiteral("nonce"), newNonce())
                  .add(QStringLiteral("prompt"), prompt)
                  .addRaw(QStringLiteral("images"), jsonArrayText(urls))
                  .text());
}

QString KioAiService::sign(const QByteArray& key, const QString& timestamp, const QString& body) {
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash((timestamp + body).toUtf8(), key, QCryptographicHash::Sha256).toBase64());
}

QFuture<QString> KioAiService::post(const QString& body) const {
  QByteArray key;
  try {
    // With no host or no key reader the key stays empty and the size check below rejects the
    // request before anything is sent.
    if (!settings_.proxyHost.isEmpty() && settings_.signingKeyHex) key = keyBytes(settings_.signingKeyHex());
  } catch (...) {
    return failedAiFuture<QString>(std::current_exception());
  }
  if (key.size() != 32) return failedAiFuture<QString>(std::make_exception_ptr(proxyNotConfigured()));

  // The same timestamp text must go into both the header and the signature; taking the time twice
  // could give two values that do not match.
  const QString timestamp = QString::number(Clock::nowMs());
  AiHttpRequest request;
  request.url = QUrl(QStringLiteral("https://") + settings_.proxyHost + QStringLiteral("/v1/ai"));
  request.body = body.toUtf8();
  request.headers = {{"Content-Type", "application/json"},
                     {"x-timestamp", timestamp.toLatin1()},
                     {"x-sig", sign(key, timestamp, body).toLatin1()}};
  // Signing is done by now, so the key bytes are overwritten. This has to stay after the call to
  // sign.
  key.fill('\0');
  request.timeoutMs = settings_.timeoutMs;
  // The continuation takes the reply itself, so when sending fails it is skipped and that error
  // reaches the caller unchanged. Statuses other than 200, even other 2xx ones, count as failures.
  return sendAiRequest(client_, request).then(QtFuture::Launch::Sync, [](const AiHttpReply& reply) {
    if (reply.status != 200) {
      throw KioAiException(KioAiErrorType::serviceUnavailable,
                           QStringLiteral("Proxy returned HTTP ") + QString::number(reply.status) + u'.');
    }
    const auto text = aiReplyText(reply.body, {QStringLiteral("result")});
    if (!text) throw KioAiException(KioAiErrorType::serviceUnavailable, QStringLiteral("Proxy response missing result field."));
    return *text;
  });
}

}  // namespace cw
