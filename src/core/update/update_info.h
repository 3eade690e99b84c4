#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "base/errors.h"

namespace cw {

// A newer release offered by the manifest.
struct UpdateInfo {
  QString version;                     // trimmed
  std::optional<QString> description;  // release notes
  std::optional<QString> downloadUrl;  // only when the download allow-list accepts it
  QString releasePage;                 // https page, else the download URL, else the product site

  bool operator==(const UpdateInfo&) const = default;
};

// Why an update check or an update download gave nothing usable.
enum class UpdateFailure {
  untrustedUrl,      // refused by the allow-list, too many redirects, or no download URL
  notNewer,          // nothing newer is offered, or the running version is unknown
  signatureMissing,  // signature file absent or empty
  signatureInvalid,  // signature of the wrong size, or not valid for the installer
  network,           // transfer, time-out or file error
  tooLarge,          // installer above the size limit
  incomplete,        // fewer bytes than announced, or none
  unavailable,       // the release host is not configured
  invalidManifest,   // the manifest is not the expected JSON shape
};

QString updateFailureName(UpdateFailure failure);

// Thrown (and carried by failed futures) when a download is refused.
class UpdateDownloadException : public Error {
 public:
  explicit UpdateDownloadException(UpdateFailure failure) : Error(updateFailureName(failure)), failure_(failure) {}
  QString kind() const override { return QStringLiteral("UpdateDownloadException"); }
  UpdateFailure failure() const { return failure_; }
  // "UpdateDownloadException(<kind>)"
  QString toString() const { return kind() + u'(' + message() + u')'; }

 private:
  UpdateFailure failure_;
};

using ReleaseCheckResult = std::variant<UpdateInfo, UpdateFailure>;

}  // namespace cw
