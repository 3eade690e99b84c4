#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QUrl>

namespace cw {

class HttpTransport;

// One model request: a JSON body posted with the given headers, or a GET
// when the body is null.
struct AiHttpRequest {
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  bool isGet = false;
  int timeoutMs = 60'000;
};

struct AiHttpReply {
  int status = 0;
  QByteArray body;
};

// The most a model reply may hold; bigger ones are cut off while they stream.
inline constexpr qsizetype kMaxAiReplyBytes = 10'485'760;
inline constexpr const char* kAiReplyTooLargeMessage = "Response exceeded 10 MB -- check provider configuration.";

// Sends one request; the future holds the status and the whole body of any
// reply, whatever its status. A reply that does not come within the time
// limit fails with AiNetworkException "TimeoutException"; a refused,
// unreachable or reset connection with "SocketException". A body that grows
// past kMaxAiReplyBytes is aborted at once and fails with AiCallException.
QFuture<AiHttpReply> sendAiRequest(HttpTransport& transport, const AiHttpRequest& request);

// The process's own transport for model requests (created on first use, on
// the UI thread).
HttpTransport& defaultAiTransport();

}  // namespace cw
