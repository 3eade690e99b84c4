#include "core/update/http_transport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>

#include "core/utils/app_version.h"

namespace cw {

QNetworkReply* NetworkTransport::get(const QNetworkRequest& request) { return manager_.get(request); }

QNetworkReply* NetworkTransport::post(const QNetworkRequest& request, QHttpMultiPart* multipart) {
  return manager_.post(request, multipart);
}

QNetworkReply* NetworkTransport::post(const QNetworkRequest& request, const QByteArray& body) {
  return manager_.post(request, body);
}

QNetworkRequest makeServiceRequest(const QUrl& url, const QString& userAgent) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("User-Agent", userAgent.toUtf8());
  // An explicit identity encoding keeps the body as sent, so that the
  // length header describes exactly the bytes received.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return request;
}

QString serviceUserAgent() { return QStringLiteral("Coinwren/") + AppVersion::current(); }

namespace {

// Errors that describe the HTTP status rather than a failed transfer; the
// caller judges those by the status code.
bool isStatusError(QNetworkReply::NetworkError e) {
  if (e == QNetworkReply::NoError) return true;
  const int code = static_cast<int>(e);
  const bool content = code >= 201 && code <= 299;
  const bool server = code >= 401 && code <= 499;
  return content || server || e == QNetworkReply::ProtocolInvalidOperationError;
}

}  // namespace

HttpExchange::HttpExchange(QNetworkReply* reply, Limits limits, QObject* parent) : QObject(parent), reply_(reply) {
  reply_->setParent(this);
  for (QTimer* t : {&headersTimer_, &totalTimer_, &idleTimer_}) {
    t->setSingleShot(true);
    connect(t, &QTimer::timeout, this, [this, t] { handleTimeout(t == &totalTimer_); });
  }
  idleTimer_.setInterval(limits.idleMs);
  if (limits.headersMs > 0) headersTimer_.start(limits.headersMs);
  if (limits.totalMs > 0) totalTimer_.start(limits.totalMs);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpExchange::handleHeaders);
  connect(reply_, &QNetworkReply::readyRead, this, &HttpExchange::handleReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &HttpExchange::handleFinished);
  if (reply_->isFinished()) QMetaObject::invokeMethod(this, &HttpExchange::handleFinished, Qt::QueuedConnection);
}

HttpExchange::~HttpExchange() {
  if (reply_) {
    reply_->disconnect(this);
    if (!reply_->isFinished()) reply_->abort();
  }
}

void HttpExchange::cancel() { stop(); }

void HttpExchange::stop() {
  if (done_) return;
  done_ = true;
  headersTimer_.stop();
  totalTimer_.stop();
  idleTimer_.stop();
  if (reply_) {
    reply_->disconnect(this);
    if (!reply_->isFinished()) reply_->abort();
  }
  deleteLater();
}

void HttpExchange::handleHeaders() {
  if (done_ || headersSeen_ || !reply_) return;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;
  headersSeen_ = true;
  headersTimer_.stop();
  if (idleTimer_.interval() > 0) idleTimer_.start();
  HttpResponseHead head;
  head.status = status.toInt();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid()) contentLength_ = length.toLongLong();
  head.contentLength = contentLength_;
  head.location = reply_->rawHeader("Location");
  if (onHeaders && !onHeaders(head)) stop();
}

bool HttpExchange::deliver(const QByteArray& chunk) {
  if (chunk.isEmpty()) return true;
  received_ += chunk.size();
  if (idleTimer_.interval() > 0) idleTimer_.start();
  if (onData && !onData(chunk)) {
    stop();
    return false;
  }
  return true;
}

void HttpExchange::handleReadyRead() {
  if (done_ || !reply_) return;
  if (!headersSeen_) handleHeaders();
  if (done_ || !headersSeen_) return;
  deliver(reply_->readAll());
}

void HttpExchange::handleFinished() {
  if (done_ || !reply_) return;
  if (!headersSeen_) handleHeaders();
  if (done_) return;
  if (headersSeen_ && !deliver(reply_->readAll())) return;

  std::optional<TransferError> error;
  const QNetworkReply::NetworkError code = reply_->error();
  if (!headersSeen_ || !isStatusError(code)) {
    TransferError e;
    e.text = reply_->errorString();
    e.code = code;
    e.closedEarly = headersSeen_ && contentLength_ && received_ < *contentLength_;
    error = e;
  } else if (contentLength_ && received_ < *contentLength_) {
    error = TransferError{false, true, QStringLiteral("Connection closed while receiving data")};
  }
  auto callback = std::move(onEnd);
  stop();
  if (callback) callback(error);
}

void HttpExchange::handleTimeout(bool deadline) {
  if (done_) return;
  auto callback = std::move(onEnd);
  stop();
  TransferError error{true, false, QStringLiteral("The request timed out")};
  error.deadlinePassed = deadline;
  if (callback) callback(error);
}

}  // namespace cw
