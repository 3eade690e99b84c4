#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace cw {

class HttpTransport;
struct AiProviderEnvironment;

// Where the managed proxy lives and the key its requests are signed with.
// The key is never part of the program: by default it is read at run time
// from one credential-store entry.
struct KioAiSettings {
  QString proxyHost;  // host only
  // 64 hexadecimal digits, or nullopt when none is stored.
  std::function<std::optional<QString>()> signingKeyHex;
  int timeoutMs = 60'000;

  // The environment's proxy host and time limit, and the key from its
  // credential store.
  static KioAiSettings forEnvironment(const AiProviderEnvironment& env);
  static KioAiSettings standard();
  // The credential-store entry holding the signing key.
  static QString signingKeyEntry() { return QStringLiteral("ai_proxy_signing_key"); }
};

// Client of the managed AI proxy: each request carries a new nonce and the
// HMAC-SHA256 signature of its timestamp and body.
class KioAiService {
 public:
  KioAiService(HttpTransport& client, KioAiSettings settings);

  QFuture<QString> callText(const QString& prompt) const;
  QFuture<QString> callVision(const QByteArray& image, const QString& prompt) const;
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) const;

  // Signs and sends one body.
  QFuture<QString> post(const QString& body) const;
  // Base64 of HMAC-SHA256(key, UTF-8(timestamp + body)).
  static QString sign(const QByteArray& key, const QString& timestamp, const QString& body);

 private:
  HttpTransport& client_;
  KioAiSettings settings_;
};

}  // namespace cw
