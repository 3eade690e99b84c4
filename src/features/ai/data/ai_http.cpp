#include "features/ai/data/ai_http.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <map>
#include <memory>

#include "core/update/http_transport.h"
#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "shared/services/work_under_way.h"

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

// The model requests on their way, so a lock can stop every one: the
// exchange drops its reply and the future ends cancelled, so nothing that
// waits on it runs.
struct LiveRequest {
  QPointer<HttpExchange> exchange;
  SharedPromise<AiHttpReply> promise;
};

std::map<quint64, LiveRequest>& liveRequests() {
  static std::map<quint64, LiveRequest> live;
  return live;
}

void watchForLock() {
  static const WorkUnderWay requests(
      QString(), [] { return !liveRequests().empty(); },
      [] {
        std::map<quint64, LiveRequest> stopped;
        stopped.swap(liveRequests());
        for (auto& [id, request] : stopped) {
          if (request.exchange) request.exchange->cancel();
          request.promise.cancel();
        }
      });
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
  watchForLock();
  static quint64 nextId = 0;
  const quint64 id = ++nextId;
  liveRequests().emplace(id, LiveRequest{exchange, promise});
  const auto ended = [id] { liveRequests().erase(id); };
  auto answer = std::make_shared<AiHttpReply>();
  exchange->onHeaders = [answer](const HttpResponseHead& head) {
    answer->status = head.status;
    return true;
  };
  exchange->onData = [promise, answer, ended](const QByteArray& chunk) {
    // Counted before appending, so no more than the cap is ever held.
    if (answer->body.size() + chunk.size() > kMaxAiReplyBytes) {
      ended();
      answer->body.clear();
      promise.fail(AiCallException(QString::fromLatin1(kAiReplyTooLargeMessage)));
      return false;
    }
    answer->body.append(chunk);
    return true;
  };
  exchange->onEnd = [promise, answer, ended](const std::optional<TransferError>& error) {
    ended();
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
