#include "features/ai/data/ai_http.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <memory>

#include "core/update/http_transport.h"
#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"

namespace cw {

namespace {

QString networkKind(const TransferError& error) {
  if (error.timedOut) return QStringLiteral("TimeoutException");
  switch (error.code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
      return QStringLiteral("SocketException");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("HandshakeException");
    default:
      return QStringLiteral("HttpException");
  }
}

}  // namespace

QFuture<AiHttpReply> sendAiRequest(HttpTransport& transport, const AiHttpRequest& request) {
  SharedPromise<AiHttpReply> promise;
  QNetworkRequest r(request.url);
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
  QNetworkReply* reply = request.isGet ? transport.get(r) : transport.post(r, request.body);

  HttpExchange::Limits limits;
  limits.totalMs = request.timeoutMs;
  auto* exchange = new HttpExchange(reply, limits);
  auto answer = std::make_shared<AiHttpReply>();
  exchange->onHeaders = [answer](const HttpResponseHead& head) {
    answer->status = head.status;
    return true;
  };
  exchange->onData = [promise, answer](const QByteArray& chunk) {
    // Counted before appending, so no more than the cap is ever held.
    if (answer->body.size() + chunk.size() > kMaxAiReplyBytes) {
      answer->body.clear();
      promise.fail(AiCallException(QString::fromLatin1(kAiReplyTooLargeMessage)));
      return false;
    }
    answer->body.append(chunk);
    return true;
  };
  exchange->onEnd = [promise, answer](const std::optional<TransferError>& error) {
    if (!error) return promise.resolve(std::move(*answer));
    // The transport's message is kept for sockets; a time-out gets one fixed
    // text so nothing but its kind tells callers what happened.
    const QString kind = networkKind(*error);
    promise.fail(AiNetworkException(kind, error->timedOut ? QStringLiteral("The request timed out.") : error->text));
  };
  return promise.future();
}

HttpTransport& defaultAiTransport() {
  static auto* manager = new QNetworkAccessManager();
  static NetworkTransport transport(*manager);
  return transport;
}

}  // namespace cw
