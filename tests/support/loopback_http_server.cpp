/*
 * Serves HTTP to tests from the event loop: signals drive accept, then readFrom gathers bytes per
 * socket until a request is whole, respond asks the handler and write sends the answer or the
 * fault it describes. A request is recorded before the handler runs, so it is listed even when no
 * answer follows. The thread must run events for any of this to progress. parseMultipart stands
 * apart and splits a form body the test already holds.
 */
#include "support/loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace cw::test {
namespace {

QByteArray reasonFor(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 413:
      return "Payload Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// A line with no colon, or with nothing before it, is skipped. A repeated name keeps its last
// value. "Content-Length: 12" is stored as "content-length" with "12", the form that the lookups
// here use.
QMap<QByteArray, QByteArray> parseHeaderLines(const QList<QByteArray>& lines) {
  QMap<QByteArray, QByteArray> out;
  for (const QByteArray& line : lines) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    out.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
  }
  return out;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
  // Port 0 lets the system pick a free port, so a test must ask port() for the number.
  server_.listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() { server_.close(); }

void LoopbackHttpServer::accept() {
  // One signal can stand for several waiting connections, so the queue is drained.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      buffers_.remove(socket);
      socket->deleteLater();
    });
  }
}

// Runs for each arriving chunk and returns early while the request is incomplete; the bytes stay
// in buffers_ for the next call.
void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  QList<QByteArray> lines = buffer.left(end).split('\n');
  for (QByteArray& l : lines) l = l.trimmed();
  const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
  HttpTestRequest request;
  request.headers = parseHeaderLines(lines);
  const qint64 length = request.headers.value("content-length", "0").toLongLong();
  // The 4 is the blank line's CRLF CRLF. With the headers ending at 100 and a length of 20,
  // nothing happens until 124 bytes are there.
  if (buffer.size() < end + 4 + length) return;
  request.method = requestLine.value(0);
  request.target = requestLine.value(1);
  const qsizetype q = request.target.indexOf('?');
  request.path = q < 0 ? request.target : request.target.left(q);
  request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
  request.body = buffer.mid(end + 4, length);
  // Cleared before respond, because answering can close the socket, and its disconnected handler
  // removes the map entry this reference points to.
  buffer.clear();
  requests_.push_back(request);
  respond(socket, request);
}

void LoopbackHttpServer::respond(QTcpSocket* socket, const HttpTestRequest& request) {
  const HttpTestResponse r = handler_ ? handler_(request) : HttpTestResponse{};
  if (r.neverRespond) return;
  if (r.delayMs > 0) {
    // The client may hang up during the delay and the socket be deleted; the pointer is then null
    // and the answer is dropped.
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(r.delayMs, this, [this, target, r] {
      if (target) write(target, r);
    });
    return;
  }
  write(socket, r);
}

void LoopbackHttpServer::write(QTcpSocket* socket, const HttpTestResponse& r) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonFor(r.status) + "\r\n";
  for (const auto& [name, value] : r.headers) out += name + ": " + value + "\r\n";
  if (r.withLength) {
    out += "Content-Length: " + QByteArray::number(r.announcedLength.value_or(r.body.size())) + "\r\n";
  }
  out += "Connection: close\r\n\r\n";
  if (r.trickleMs > 0) {
    socket->write(out);
    // The timer is the socket's child and dies with it, so the raw pointers in the lambda do not
    // outlive their objects. The count is shared because it must last from tick to tick. A 3-byte
    // body at 50 ms goes out at about 50, 100 and 150 ms, and the connection closes on the fourth
    // tick.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, r] {
      if (*sent < r.body.size()) {
        socket->write(r.body.mid((*sent)++, 1));
        return;
      }
      timer->stop();
      if (!r.stallAfterBody) socket->disconnectFromHost();
    });
    timer->start(r.trickleMs);
    return;
  }
  out += r.body;
  socket->write(out);
  // Qt sends what is still queued before it closes, so the body is not cut short here.
  if (!r.stallAfterBody) socket->disconnectFromHost();
}

std::vector<MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
  std::vector<MultipartPart> parts;
  const qsizetype b = contentType.indexOf("boundary=");
  if (b < 0) return parts;
  QByteArray boundary = contentType.mid(b + 9);
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  const QByteArray delimiter = "--" + boundary;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // CRLF after the delimiter
    const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
    // The CRLF before a delimiter belongs to the delimiter, so it is searched for together with it
    // and stays out of the part's body.
    const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headersEnd);
    if (headersEnd < 0 || next < 0) break;
    MultipartPart part;
    part.headers = parseHeaderLines(body.mid(pos, headersEnd - pos).split('\n'));
    part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
    const QString disposition = QString::fromUtf8(part.headers.value("content-disposition"));
    // The name must follow the start or a semicolon; otherwise the pattern would also match inside
    // filename="...".
    static const QRegularExpression nameRe(QStringLiteral("(?:^|;)\\s*name=\"([^\"]*)\""));
    static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
    part.name = nameRe.match(disposition).captured(1).toUtf8();
    part.fileName = fileRe.match(disposition).captured(1).toUtf8();
    parts.push_back(part);
    // Steps over that CRLF, so the next round starts on the delimiter itself.
    pos = next + 2;
  }
  return parts;
}

}  // namespace cw::test
