#pragma once

#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>
#include <exception>
#include <optional>
#include <vector>

#include "core/update/http_transport.h"

namespace cw::test {

// Sends every request to the loopback server on `port`, keeping path and
// query, and tells the server the host it was meant for in "X-Test-Host".
class LoopbackTransport : public HttpTransport {
 public:
  explicit LoopbackTransport(quint16 port) : port_(port) { manager_.setProxy(QNetworkProxy::NoProxy); }

  QNetworkReply* get(const QNetworkRequest& request) override { return manager_.get(rewrite(request)); }
  QNetworkReply* post(const QNetworkRequest& request, QHttpMultiPart* multipart) override {
    return manager_.post(rewrite(request), multipart);
  }
  QNetworkReply* post(const QNetworkRequest& request, const QByteArray& body) override {
    return manager_.post(rewrite(request), body);
  }
  // Every URL the code asked for, as it asked.
  const std::vector<QUrl>& requested() const { return requested_; }

 private:
  QNetworkRequest rewrite(const QNetworkRequest& original) {
    requested_.push_back(original.url());
    QNetworkRequest r = original;
    QUrl url = original.url();
    r.setRawHeader("X-Test-Host", url.host().toUtf8());
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    r.setUrl(url);
    return r;
  }

  quint16 port_;
  QNetworkAccessManager manager_;
  std::vector<QUrl> requested_;
};

// Runs the event loop until the future is done (or the time is up).
template <class T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 20000) {
  return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// The exception a finished future failed with, when it is an E.
template <class E, class T>
std::optional<E> failureOf(QFuture<T> future) {
  if (!waitFor(future)) return std::nullopt;
  try {
    future.result();
  } catch (const E& e) {
    return e;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace cw::test
