/*
 * Sends an issue report as a multipart POST and turns the server's answer into a ReportResult or
 * an error. uploadReport() first checks the endpoint, the file and its size, and each of these
 * failures comes back through the future before anything is sent. It then builds the headers and
 * parts, and the callbacks of the HttpExchange collect the status and body until onEnd hands them
 * to readAnswer(). The callbacks share their state through shared pointers, because they run after
 * uploadReport() has returned.
 */
#include "core/diagnostics/issue_report_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include "base/platform_name.h"
#include "core/update/http_transport.h"
#include "core/update/shared_promise.h"
#include "core/utils/app_version.h"

namespace cw {
namespace {

QJsonObject decodeReportObject(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) throw FormatError(error.errorString());
  if (!doc.isObject()) throw FormatError(QStringLiteral("Expected a JSON object"));
  return doc.object();
}

// Interprets the server's answer; throws the failure it describes.
ReportResult readAnswer(int status, const QByteArray& body, qint64 currentLimit) {
  // A 413 answer must also be a JSON object, or the caller gets a FormatError. Without
  // limit_bytes, or with a null one, the error carries the limit from this side's settings.
  if (status == 413) {
    const QJsonObject o = decodeReportObject(body);
    const QJsonValue limit = o.value(QStringLiteral("limit_bytes"));
    if (limit.isUndefined() || limit.isNull()) throw PayloadTooLarge(currentLimit);
    // A text value falls back to -1, which would pass the whole-number test, so isDouble() has to
    // reject it. A limit of 1.5 casts to 1 and fails the comparison; 1048576 passes.
    const double d = limit.toDouble(-1);
    if (!limit.isDouble() || d != static_cast<double>(static_cast<qint64>(d))) {
      throw FormatError(QStringLiteral("limit_bytes is not an integer"));
    }
    throw PayloadTooLarge(static_cast<qint64>(d));
  }
  if (status != 200) throw EndpointUnavailable(QStringLiteral("HTTP %1").arg(status));
  const QJsonObject o = decodeReportObject(body);
  // Missing or null fields keep the defaults, so a 200 answer of {} succeeds with received false
  // and an empty reference. A field of the wrong type is an error.
  ReportResult result;
  const QJsonValue received = o.value(QStringLiteral("received"));
  if (!received.isUndefined() && !received.isNull()) {
    if (!received.isBool()) throw FormatError(QStringLiteral("received is not a boolean"));
    result.received = received.toBool();
  }
  const QJsonValue reference = o.value(QStringLiteral("reference"));
  if (!reference.isUndefined() && !reference.isNull()) {
    if (!reference.isString()) throw FormatError(QStringLiteral("reference is not a text"));
    result.reference = reference.toString();
  }
  return result;
}

// Both names are put between the quotes as they are, so they must hold no quote or line break. The
// callers pass fixed names or ones built from the report id.
QHttpPart filePart(const QByteArray& field, const QString& fileName, const QByteArray& contentType) {
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  part.setHeader(QNetworkRequest::ContentDispositionHeader,
                 QByteArray(QByteArray("form-data; name=\"") + field + "\"; filename=\"" + fileName.toUtf8() + '"'));
  return part;
}

}  // namespace

IssueReportService::IssueReportService(HttpTransport& transport, ServiceEndpoints endpoints,
                                       const ReportSettings& settings, QString osVersionText)
    : transport_(transport),
      endpoints_(std::move(endpoints)),
      settings_(settings),
      osVersionText_(std::move(osVersionText)) {}

QString IssueReportService::endpoint() const {
  // An empty URL in the settings counts as not set and falls through to the built-in one.
  if (settings_.reportUrl && !settings_.reportUrl->isEmpty()) return *settings_.reportUrl;
  return endpoints_.builtInReportUrl();
}

QByteArray IssueReportService::encodeHeaderText(const QString& text, int maxChars) {
  qsizetype n = std::min<qsizetype>(text.size(), maxChars);
  // A cut between the halves of a surrogate pair would leave a lone half
  // that no encoding can carry.
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
  // The limit applies before encoding, so the result can be longer than maxChars: one "é" becomes
  // the six characters %C3%A9. Line breaks are encoded too, which keeps the text on one header
  // line.
  return QUrl::toPercentEncoding(text.left(n), "!~*'()");
}

QFuture<ReportResult> IssueReportService::uploadReport(const QString& reportFile, const QString& description,
                                                       const QStringList& screenshots, const QString& title) {
  SharedPromise<ReportResult> promise;
  const QString url = endpoint();
  if (url.isEmpty()) {
    promise.fail(EndpointUnavailable(QStringLiteral("No report endpoint configured")));
    return promise.future();
  }

  QFile file(reportFile);
  if (!file.open(QIODevice::ReadOnly)) {
    promise.fail(FileSystemError(QStringLiteral("Could not read the report file: ") + file.errorString()));
    return promise.future();
  }
  const QByteArray bytes = file.readAll();
  file.close();
  const qint64 limit = settings_.reportMaxBytes;
  // Only the report file is measured, and one of exactly the limit still goes out.
  if (bytes.size() > limit) {
    promise.fail(PayloadTooLarge(limit));
    return promise.future();
  }

  // The same id goes into the request header and the screenshot names, which ties them together.
  const QString reportId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  QNetworkRequest request = makeServiceRequest(QUrl(url), serviceUserAgent());
  request.setRawHeader("X-CW-App-Version", AppVersion::current().toUtf8());
  request.setRawHeader("X-CW-Platform", kPlatformName);
  request.setRawHeader("X-CW-Report-Id", reportId.toLatin1());
  request.setRawHeader("X-CW-OS-Version", osVersionText_.toUtf8());
  // Hashed over the same bytes that become the "body" part, so both must keep using this one
  // buffer.
  request.setRawHeader("X-CW-Log-Hash", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  request.setRawHeader("X-CW-Title", encodeHeaderText(title, kTitleMaxChars));
  request.setRawHeader("X-CW-Description", encodeHeaderText(description, kDescriptionMaxChars));

  auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  QHttpPart body = filePart("body", QStringLiteral("report.txt"), "text/plain");
  body.setBody(bytes);
  multipart->append(body);
  for (qsizetype i = 0; i < screenshots.size(); ++i) {
    // The part does not own its device, and Qt reads it during the upload, after this function has
    // returned. As a child of the multipart the file stays open until then.
    auto* shot = new QFile(screenshots.at(i), multipart);
    if (!shot->open(QIODevice::ReadOnly)) {
      delete shot;  // an unreadable screenshot is left out
      continue;
    }
    const bool png = screenshots.at(i).toLower().endsWith(QStringLiteral(".png"));
    // The number is the position in the caller's list, so a skipped file leaves a gap: if the
    // second of three cannot be opened, the names end in _0 and _2.
    const QString name = reportId + u'_' + QString::number(i) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    QHttpPart part = filePart("screenshot", name, png ? "image/png" : "image/jpeg");
    part.setBodyDevice(shot);
    multipart->append(part);
  }

  QNetworkReply* reply = transport_.post(request, multipart);
  // The reply now owns the multipart and, through it, the screenshot files, so they live as long
  // as the upload needs them.
  multipart->setParent(reply);
  HttpExchange::Limits limits;
  limits.headersMs = limits_.sendMs;
  auto* exchange = new HttpExchange(reply, limits);
  auto status = std::make_shared<int>(0);
  auto answer = std::make_shared<QByteArray>();
  exchange->onHeaders = [status](const HttpResponseHead& head) {
    *status = head.status;
    return true;
  };
  exchange->onData = [promise, answer](const QByteArray& chunk) {
    // The answer is a small JSON object; a stream past the cap is cut off.
    constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
    if (answer->size() + chunk.size() > kMaxAnswerBytes) {
      answer->clear();
      promise.fail(EndpointUnavailable(QStringLiteral("The answer is too large")));
      return false;
    }
    answer->append(chunk);
    return true;
  };
  // The callback holds a pointer to the settings instead of this service, so the settings object
  // must outlive the exchange. The limit is read when the answer arrives.
  const ReportSettings* settings = &settings_;
  exchange->onEnd = [promise, status, answer, settings](const std::optional<TransferError>& error) {
    if (error) return promise.fail(EndpointUnavailable(error->text));
    // Whatever readAnswer() throws is moved into the future, so no exception leaves the callback.
    try {
      promise.resolve(readAnswer(*status, *answer, settings->reportMaxBytes));
    } catch (...) {
      promise.fail(std::current_exception());
    }
  };
  return promise.future();
}

}  // namespace cw
