#pragma once

#include <QString>
#include <QUrl>

#include "core/update/service_endpoints.h"

namespace cw {

// Which URLs from a release manifest or a redirect may be used at all:
// plain https on port 443 to the configured installer store (downloads) or
// exactly the built-in report address's host and path (reports).
class UpdateUrlPolicy {
 public:
  explicit UpdateUrlPolicy(ServiceEndpoints endpoints) : endpoints_(std::move(endpoints)) {}

  bool isAllowedDownload(const QUrl& url) const;
  bool isAllowedReportUrl(const QString& text) const;
  // https, no user info, a host, port 443 (given or implied), no fragment.
  static bool isPlainHttps(const QUrl& url);

  const ServiceEndpoints& endpoints() const { return endpoints_; }

 private:
  ServiceEndpoints endpoints_;
};

}  // namespace cw
