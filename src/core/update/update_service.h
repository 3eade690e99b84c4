#pragma once

#include <QFuture>
#include <QJsonValue>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/update/release_checker.h"
#include "core/update/download_cancel.h"
#include "core/update/report_settings.h"
#include "core/update/update_info.h"
#include "core/update/update_url_policy.h"

namespace cw {

class HttpTransport;
struct VerifiedInstaller;

// What one release manifest says: the report settings it carries (applied
// even when it offers nothing newer) and the outcome of the check.
struct ManifestReading {
  std::optional<QString> reportUrl;
  std::optional<qint64> reportMaxBytes;
  ReleaseCheckResult result = UpdateFailure::notNewer;
};

// The release-manifest check and the entry to the verified download.
class UpdateService : public ReleaseChecker {
 public:
  struct Limits {
    int exchangeMs = 10'000;       // the whole manifest exchange, body included
    qint64 maxBodyChars = 65'536;  // a longer manifest is refused
  };

  UpdateService(HttpTransport& transport, ServiceEndpoints endpoints, ReportSettings& reportSettings);

  // GET https://<release host>/release?channel=beta. Never fails.
  QFuture<ReleaseCheckResult> check() override;
  // The same as "an UpdateInfo or none".
  QFuture<std::optional<UpdateInfo>> checkForUpdate();

  // Downloads and verifies the installer `info` offers with the build's
  // release key. Fails with UpdateDownloadException (untrustedUrl without a
  // download URL); a cancel through `cancel` fails it as `network`.
  QFuture<VerifiedInstaller> downloadVerifiedUpdate(const UpdateInfo& info, std::function<void(int)> onProgress,
                                                    DownloadCancelToken cancel = {});

  static bool isNewer(const QString& candidate, const QString& current);
  static QStringList segments(const QString& version);
  // Reads a manifest body against the running version.
  static ManifestReading readManifest(const QByteArray& body, const QString& appVersion, const UpdateUrlPolicy& policy);
  // The value when it is a text naming a download URL the policy accepts.
  static std::optional<QString> allowedDownload(const QJsonValue& value, const UpdateUrlPolicy& policy);

  const UpdateUrlPolicy& policy() const { return policy_; }
  void setLimits(const Limits& limits) { limits_ = limits; }

 private:
  HttpTransport& transport_;
  UpdateUrlPolicy policy_;
  ReportSettings& reportSettings_;
  Limits limits_;
};

}  // namespace cw
