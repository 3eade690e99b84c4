#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include "core/diagnostics/report_errors.h"
#include "core/update/report_settings.h"
#include "core/update/service_endpoints.h"

namespace cw {

class HttpTransport;

struct ReportResult {
  bool received = false;
  QString reference;  // the server's reference, possibly empty
};

// Uploads an issue report (the report file and the screenshots) to the
// report endpoint as one multipart POST.
class IssueReportService {
 public:
  struct Limits {
    int sendMs = 30'000;  // upload done and response headers in
  };
  static constexpr int kTitleMaxChars = 100;
  static constexpr int kDescriptionMaxChars = 2'000;

  IssueReportService(HttpTransport& transport, ServiceEndpoints endpoints, const ReportSettings& settings,
                     QString osVersionText);

  // Fails with EndpointUnavailable, PayloadTooLarge (before anything is
  // sent when the file is over the limit), FormatError for an answer
  // that is not the expected JSON, or FileSystemError.
  QFuture<ReportResult> uploadReport(const QString& reportFile, const QString& description,
                                     const QStringList& screenshots, const QString& title);

  // The endpoint reports go to ("" when none is configured).
  QString endpoint() const;
  void setLimits(const Limits& limits) { limits_ = limits; }

  // The first `maxChars` UTF-16 units, never splitting a surrogate pair,
  // in URI component encoding.
  static QByteArray encodeHeaderText(const QString& text, int maxChars);

 private:
  HttpTransport& transport_;
  ServiceEndpoints endpoints_;
  const ReportSettings& settings_;
  QString osVersionText_;
  Limits limits_;
};

}  // namespace cw
