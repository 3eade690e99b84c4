#pragma once

#include <QString>

namespace cw {

// Where the maker's services live. All values come from the build; the
// product carries no built-in host. An empty host means the service is
// unavailable, never a fallback to somewhere else.
struct ServiceEndpoints {
  QString releaseHost;          // release manifest: https://<releaseHost>/release
  QString reportHost;           // issue reports; empty uses releaseHost
  QString productSite;          // the product's web site, shown when nothing better exists
  QString storageRegionalHost;  // installer store, bucket addressed in the path
  QString storageFileHost;      // installer store download host: /file/<bucket>/...
  QString releaseBucketHost;    // the release bucket's own virtual host
  QString releaseBucket;        // the release bucket's name
  QString releaseLabel;         // first line of the signed release message
  QString supportAddress;       // contact shown next to the issue report

  // The settings this build was configured with.
  static ServiceEndpoints fromBuild();

  // The host of the built-in report address ("" when none is configured).
  QString effectiveReportHost() const { return reportHost.isEmpty() ? releaseHost : reportHost; }
  // https://<report host>/report, or "" without a host.
  QString builtInReportUrl() const;
  // https://<release host>/release?channel=beta, or "" without a host.
  QString releaseManifestUrl() const;
};

// What a support row shows in place of an address the build has none of.
inline constexpr char kSupportUnavailableText[] = "Support contact not available in this build";
// The address, or the unavailable text when it is empty.
inline QString supportContactText(const QString& address) {
  const QString trimmed = address.trimmed();
  return trimmed.isEmpty() ? QString::fromLatin1(kSupportUnavailableText) : trimmed;
}

// The Ed25519 public key releases are signed with (Base64 text), a build
// setting; empty when the build has none, which makes verification fail.
QString releasePublicKeyBase64();

}  // namespace cw
