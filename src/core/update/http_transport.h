#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace cw {

// The HTTP calls the update check, the update download and the issue report
// make. The URL policy is applied above this seam; tests put a transport
// here that points the already-checked requests at a loopback server.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual QNetworkReply* get(const QNetworkRequest& request) = 0;
  // The caller parents `multipart` to the returned reply.
  virtual QNetworkReply* post(const QNetworkRequest& request, QHttpMultiPart* multipart) = 0;
  virtual QNetworkReply* post(const QNetworkRequest& request, const QByteArray& body) = 0;
};

// The real transport over a QNetworkAccessManager the caller owns.
class NetworkTransport : public HttpTransport {
 public:
  explicit NetworkTransport(QNetworkAccessManager& manager) : manager_(manager) {}
  QNetworkReply* get(const QNetworkRequest& request) override;
  QNetworkReply* post(const QNetworkRequest& request, QHttpMultiPart* multipart) override;
  QNetworkReply* post(const QNetworkRequest& request, const QByteArray& body) override;

 private:
  QNetworkAccessManager& manager_;
};

// A request as the maker's services expect it: the user agent, redirects
// never followed automatically, and no transfer encoding the length header
// would not describe.
QNetworkRequest makeServiceRequest(const QUrl& url, const QString& userAgent);

// "Coinwren/" + the application version.
QString serviceUserAgent();

// The response line and headers of a running exchange.
struct HttpResponseHead {
  int status = 0;
  std::optional<qint64> contentLength;
  QByteArray location;  // the raw "Location" header, empty when absent
};

// What ended an exchange before its body was complete.
struct TransferError {
  bool timedOut = false;
  bool closedEarly = false;  // the peer closed before the announced length arrived
  QString text;
  QNetworkReply::NetworkError code = QNetworkReply::NoError;  // the network layer's cause, when it gave one
  bool deadlinePassed = false;  // timed out by the whole exchange's limit, not by a silence
};

// One request/response with the time limits the callers need. Owns the
// reply and deletes itself (later) once it has ended or been cancelled; no
// callback runs after cancel() or after onEnd.
class HttpExchange : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    int headersMs = 0;  // response headers must arrive within this (0: no limit)
    int totalMs = 0;    // the whole exchange, body included (0: no limit)
    int idleMs = 0;     // longest wait for the next body chunk (0: no limit)
  };

  HttpExchange(QNetworkReply* reply, Limits limits, QObject* parent = nullptr);
  ~HttpExchange() override;

  // Headers arrived. Return false to stop the exchange (no onEnd follows).
  std::function<bool(const HttpResponseHead&)> onHeaders;
  // A piece of the body. Return false to stop the exchange (no onEnd follows).
  std::function<bool(const QByteArray&)> onData;
  // The exchange ended: nullopt when the body is complete.
  std::function<void(const std::optional<TransferError>&)> onEnd;

  // Drops the response unread; nothing more is reported.
  void cancel();

 private:
  void handleHeaders();
  void handleReadyRead();
  void handleFinished();
  void handleTimeout(bool deadline);
  bool deliver(const QByteArray& chunk);
  void stop();

  QPointer<QNetworkReply> reply_;
  QTimer headersTimer_;
  QTimer totalTimer_;
  QTimer idleTimer_;
  bool headersSeen_ = false;
  bool done_ = false;
  std::optional<qint64> contentLength_;
  qint64 received_ = 0;
};

}  // namespace cw
