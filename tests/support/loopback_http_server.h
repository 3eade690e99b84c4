#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <vector>

namespace cw::test {

// A request as the loopback server received it.
struct HttpTestRequest {
  QByteArray method;
  QByteArray target;  // path with query, as sent
  QByteArray path;
  QByteArray query;
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
  QByteArray body;

  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// What the server answers. By default a complete response with a length
// header; the other fields make the faults a client must survive.
struct HttpTestResponse {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  bool withLength = true;                 // false: the body ends when the connection closes
  std::optional<qint64> announcedLength;  // a Content-Length other than the body's size
  bool neverRespond = false;              // keep the connection open, send nothing
  bool stallAfterBody = false;            // send headers and body, then keep the connection open
  int delayMs = 0;                        // wait this long before answering
  int trickleMs = 0;                      // send the body one byte at a time, this far apart

  static HttpTestResponse json(const QByteArray& body, int status = 200) {
    HttpTestResponse r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return r;
  }
  static HttpTestResponse redirect(int status, const QByteArray& location) {
    HttpTestResponse r;
    r.status = status;
    if (!location.isNull()) r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
  }
};

// A real HTTP/1.1 server on 127.0.0.1 with one handler for every request.
// Each response closes its connection.
class LoopbackHttpServer : public QObject {
 public:
  using Handler = std::function<HttpTestResponse(const HttpTestRequest&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer() override;

  quint16 port() const { return server_.serverPort(); }
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  const std::vector<HttpTestRequest>& requests() const { return requests_; }

 private:
  void accept();
  void readFrom(QTcpSocket* socket);
  void respond(QTcpSocket* socket, const HttpTestRequest& request);
  void write(QTcpSocket* socket, const HttpTestResponse& response);

  QTcpServer server_;
  Handler handler_;
  std::vector<HttpTestRequest> requests_;
  QMap<QTcpSocket*, QByteArray> buffers_;
};

// Parts of a multipart/form-data body.
struct MultipartPart {
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
  QByteArray name;
  QByteArray fileName;
  QByteArray body;
};
std::vector<MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace cw::test
