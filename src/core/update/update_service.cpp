/*
 * Fetches the release manifest, decides whether it offers something newer than the running
 * version, and starts the download of an accepted offer. check() collects the body, and
 * readManifest() turns it into report settings plus either an UpdateInfo or an UpdateFailure
 * without touching the service's state. The end callback then stores the settings and resolves the
 * promise. Trouble in a check travels as an UpdateFailure value, while downloadVerifiedUpdate()
 * reports a missing download URL through a failed future.
 */
#include "core/update/update_service.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "base/platform_name.h"
#include "core/update/http_transport.h"
#include "core/update/shared_promise.h"
#include "core/update/update_downloader.h"
#include "core/utils/app_version.h"

namespace cw {
namespace {

// Takes ASCII digits alone. toULongLong() by itself would also accept surrounding blanks.
bool allDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Present with a value that is neither null nor of the expected type.
bool wrongType(const QJsonObject& o, const QString& key, QJsonValue::Type expected) {
  const QJsonValue v = o.value(key);
  return !v.isUndefined() && !v.isNull() && v.type() != expected;
}

// Absent, null and wrongly typed members look alike here, so a caller that must refuse a wrong
// type has to ask wrongType() first.
std::optional<QString> stringMember(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

bool parsesAsDateTime(const QString& text) {
  QString t = text.trimmed();
  // A blank between date and time counts as the ISO "T". Index 10 is the place right after a
  // ten-character YYYY-MM-DD date, and the size check keeps a bare date from being read past its
  // end.
  if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
  return QDateTime::fromString(t, Qt::ISODateWithMs).isValid();
}

bool isHttpsAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty();
}

}  // namespace

// The text becomes the message of UpdateDownloadException, so changing a name changes toString()
// too. An enumerator added without a case would come out as "network" from the last line.
QString updateFailureName(UpdateFailure failure) {
  switch (failure) {
    case UpdateFailure::untrustedUrl:
      return QStringLiteral("untrustedUrl");
    case UpdateFailure::notNewer:
      return QStringLiteral("notNewer");
    case UpdateFailure::signatureMissing:
      return QStringLiteral("signatureMissing");
    case UpdateFailure::signatureInvalid:
      return QStringLiteral("signatureInvalid");
    case UpdateFailure::network:
      return QStringLiteral("network");
    case UpdateFailure::tooLarge:
      return QStringLiteral("tooLarge");
    case UpdateFailure::incomplete:
      return QStringLiteral("incomplete");
    case UpdateFailure::unavailable:
      return QStringLiteral("unavailable");
    case UpdateFailure::invalidManifest:
      return QStringLiteral("invalidManifest");
  }
  return QStringLiteral("network");
}

// The transport and the report settings are held by reference and must outlive the service. The
// settings must also outlive a running check, whose end callback writes to them.
UpdateService::UpdateService(HttpTransport& transport, ServiceEndpoints endpoints, ReportSettings& reportSettings)
    : transport_(transport), policy_(std::move(endpoints)), reportSettings_(reportSettings) {}

// "1.4.0-beta+7" gives 1, 4, 0, beta, 7. Empty parts are dropped, so "1..4" reads like "1.4".
QStringList UpdateService::segments(const QString& version) {
  static const QRegularExpression separators(QStringLiteral("[.\\-+]"));
  return version.split(separators, Qt::SkipEmptyParts);
}

bool UpdateService::isNewer(const QString& candidate, const QString& current) {
  if (candidate == current) return false;
  const QStringList a = segments(candidate);
  const QStringList b = segments(current);
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QString& x = a.at(i);
    const QString& y = b.at(i);
    bool okX = false;
    bool okY = false;
    const qulonglong nx = allDigits(x) ? x.toULongLong(&okX) : 0;
    const qulonglong ny = allDigits(y) ? y.toULongLong(&okY) : 0;
    // A run of digits too long for 64 bits leaves its flag false, so the pair falls through to the
    // text comparison instead of counting as zero.
    if (okX && okY) {
      if (nx != ny) return nx > ny;
      continue;
    }
    const int c = QString::compare(x, y, Qt::CaseSensitive);
    if (c != 0) return c > 0;
  }
  return a.size() > b.size();
}

std::optional<QString> UpdateService::allowedDownload(const QJsonValue& value, const UpdateUrlPolicy& policy) {
  if (!value.isString()) return std::nullopt;
  const QString text = value.toString();
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || !policy.isAllowedDownload(url)) return std::nullopt;
  return text;
}

ManifestReading UpdateService::readManifest(const QByteArray& body, const QString& appVersion,
                                            const UpdateUrlPolicy& policy) {
  ManifestReading out;
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    out.result = UpdateFailure::invalidManifest;
    return out;
  }
  const QJsonObject json = doc.object();

  // The report settings apply before the version is looked at.
  if (wrongType(json, QStringLiteral("report_url"), QJsonValue::String)) {
    out.result = UpdateFailure::invalidManifest;
    return out;
  }
  // A text the policy refuses is dropped and the reading goes on; only a wrong type fails the
  // manifest.
  if (auto url = stringMember(json, QStringLiteral("report_url")); url && policy.isAllowedReportUrl(*url)) {
    out.reportUrl = *url;
  }
  const QJsonValue maxBytes = json.value(QStringLiteral("report_max_bytes"));
  if (maxBytes.isDouble()) {
    const double d = maxBytes.toDouble();
    // The range tests must come before the cast, since converting a double outside qint64's range
    // is undefined. The round trip then refuses fractions: 1000.5 becomes 1000 and no longer
    // matches. A refused number leaves reportMaxBytes unset.
    if (d > 0 && d <= 9007199254740992.0 && d == static_cast<double>(static_cast<qint64>(d))) {
      out.reportMaxBytes = static_cast<qint64>(d);
    }
  }

  const QString platformKey = QString::fromLatin1(kPlatformName);
  if (wrongType(json, QStringLiteral("platforms"), QJsonValue::Object)) {
    out.result = UpdateFailure::invalidManifest;
    return out;
  }
  const QJsonObject platforms = json.value(QStringLiteral("platforms")).toObject();
  if (wrongType(platforms, platformKey, QJsonValue::Object)) {
    out.result = UpdateFailure::invalidManifest;
    return out;
  }
  const QJsonObject platform = platforms.value(platformKey).toObject();
  // These types are checked before the versions are compared, so a numeric description gives
  // invalidManifest even when nothing newer is offered. Null passes as absent.
  for (const auto& [object, key] :
       {std::pair{&platform, QStringLiteral("version")}, std::pair{&json, QStringLiteral("version")},
        std::pair{&json, QStringLiteral("description")}, std::pair{&json, QStringLiteral("released_at")},
        std::pair{&json, QStringLiteral("release_page")}}) {
    if (wrongType(*object, key, QJsonValue::String)) {
      out.result = UpdateFailure::invalidManifest;
      return out;
    }
  }

  // The platform's own version goes before the top-level one, which is used when the first is
  // absent or empty.
  const std::optional<QString> platformVersion = stringMember(platform, QStringLiteral("version"));
  const std::optional<QString> offeredRaw = (platformVersion && !platformVersion->isEmpty())
                                                ? platformVersion
                                                : stringMember(json, QStringLiteral("version"));
  const QString offered = offeredRaw ? offeredRaw->trimmed() : QString();
  if (offered.isEmpty() || !isNewer(offered, appVersion)) {
    out.result = UpdateFailure::notNewer;
    return out;
  }

  // Looked at only for a newer version: an unreadable date beside an old version still gives
  // notNewer.
  if (auto releasedAt = stringMember(json, QStringLiteral("released_at"));
      releasedAt && !parsesAsDateTime(*releasedAt)) {
    out.result = UpdateFailure::invalidManifest;
    return out;
  }

  UpdateInfo info;
  info.version = offered;
  info.description = stringMember(json, QStringLiteral("description"));
  // A missing or refused URL does not withdraw the offer. The user can still be led to the release
  // page, but downloadVerifiedUpdate() will fail with untrustedUrl.
  info.downloadUrl = allowedDownload(platform.value(QStringLiteral("url")), policy);
  const std::optional<QString> page = stringMember(json, QStringLiteral("release_page"));
  if (page && isHttpsAddress(*page)) {
    info.releasePage = *page;
  } else if (info.downloadUrl) {
    info.releasePage = *info.downloadUrl;
  } else {
    info.releasePage = policy.endpoints().productSite;
  }
  out.result = std::move(info);
  return out;
}

QFuture<ReleaseCheckResult> UpdateService::check() {
  SharedPromise<ReleaseCheckResult> promise;
  const QString endpoint = policy_.endpoints().releaseManifestUrl();
  if (endpoint.isEmpty()) {
    promise.resolve(UpdateFailure::unavailable);
    return promise.future();
  }

  QNetworkReply* reply = transport_.get(makeServiceRequest(QUrl(endpoint), serviceUserAgent()));
  HttpExchange::Limits limits;
  limits.totalMs = limits_.exchangeMs;
  auto* exchange = new HttpExchange(reply, limits);
  auto body = std::make_shared<QByteArray>();
  // UTF-8 needs at most four bytes a character (two UTF-16 units for four).
  const qint64 maxBytes = limits_.maxBodyChars * 4;
  exchange->onHeaders = [promise](const HttpResponseHead& head) {
    if (head.status == 200) return true;
    promise.resolve(UpdateFailure::network);
    return false;
  };
  // Bounds the memory used while the body arrives: the default 65,536 characters allow 262,144
  // bytes. A body of 65,537 ASCII characters passes here and is refused in onEnd, which counts
  // UTF-16 units after decoding.
  exchange->onData = [promise, body, maxBytes](const QByteArray& chunk) {
    body->append(chunk);
    if (body->size() <= maxBytes) return true;
    promise.resolve(UpdateFailure::network);
    return false;
  };
  const QString appVersion = AppVersion::current();
  const qint64 maxChars = limits_.maxBodyChars;
  ReportSettings* settings = &reportSettings_;
  // The policy and version are captured by value, so a later change of the version text does not
  // affect a check already under way.
  exchange->onEnd = [policy = policy_, settings, promise, body, appVersion,
                     maxChars](const std::optional<TransferError>& error) {
    if (error || QString::fromUtf8(*body).size() > maxChars) {
      promise.resolve(UpdateFailure::network);
      return;
    }
    ManifestReading reading = readManifest(*body, appVersion, policy);
    // Stored before the promise is resolved, so whoever waits for the result finds the new
    // settings in place. They apply even if the reading failed at a later member, and a value the
    // manifest lacks leaves the earlier setting alone.
    if (reading.reportUrl) settings->reportUrl = reading.reportUrl;
    if (reading.reportMaxBytes) settings->reportMaxBytes = *reading.reportMaxBytes;
    promise.resolve(std::move(reading.result));
  };
  return promise.future();
}

// Drops the reason for a failure, so "nothing newer" and "could not ask" look the same to the
// caller; check() tells them apart.
QFuture<std::optional<UpdateInfo>> UpdateService::checkForUpdate() {
  SharedPromise<std::optional<UpdateInfo>> promise;
  check().then([promise](const ReleaseCheckResult& result) {
    if (const auto* info = std::get_if<UpdateInfo>(&result)) {
      promise.resolve(*info);
    } else {
      promise.resolve(std::nullopt);
    }
  });
  return promise.future();
}

QFuture<VerifiedInstaller> UpdateService::downloadVerifiedUpdate(const UpdateInfo& info,
                                                                 std::function<void(int)> onProgress,
                                                                 DownloadCancelToken cancel) {
  DownloaderConfig config = DownloaderConfig::forBuild(policy_.endpoints());
  UpdateDownloader downloader(transport_, policy_, config);
  if (!info.downloadUrl) {
    SharedPromise<VerifiedInstaller> promise;
    promise.fail(UpdateDownloadException(UpdateFailure::untrustedUrl));
    return promise.future();
  }
  return downloader.download(*info.downloadUrl, info.version, std::move(onProgress), std::move(cancel));
}

}  // namespace cw
