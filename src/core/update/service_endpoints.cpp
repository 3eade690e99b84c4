#include "core/update/service_endpoints.h"

#include "core/update/release_settings.h"

namespace cw {

ServiceEndpoints ServiceEndpoints::fromBuild() {
  ServiceEndpoints e;
  e.releaseHost = QStringLiteral(COINWREN_RELEASE_HOST);
  e.reportHost = QStringLiteral(COINWREN_REPORT_HOST);
  e.productSite = QStringLiteral(COINWREN_PRODUCT_SITE);
  e.storageRegionalHost = QStringLiteral(COINWREN_STORAGE_REGIONAL_HOST);
  e.storageFileHost = QStringLiteral(COINWREN_STORAGE_FILE_HOST);
  e.releaseBucketHost = QStringLiteral(COINWREN_RELEASE_BUCKET_HOST);
  e.releaseBucket = QStringLiteral(COINWREN_RELEASE_BUCKET);
  e.releaseLabel = QStringLiteral(COINWREN_RELEASE_LABEL);
  e.supportAddress = QStringLiteral(COINWREN_SUPPORT_ADDRESS);
  return e;
}

QString ServiceEndpoints::builtInReportUrl() const {
  const QString host = effectiveReportHost();
  if (host.isEmpty()) return {};
  return QStringLiteral("https://") + host + QStringLiteral("/report");
}

QString ServiceEndpoints::releaseManifestUrl() const {
  if (releaseHost.isEmpty()) return {};
  return QStringLiteral("https://") + releaseHost + QStringLiteral("/release?channel=beta");
}

QString releasePublicKeyBase64() { return QStringLiteral(COINWREN_RELEASE_PUBLIC_KEY); }

}  // namespace cw
