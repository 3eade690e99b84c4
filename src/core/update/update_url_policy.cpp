/*
 * Decides whether a URL may be used for a download or for reports. Both checks start from
 * isPlainHttps(); downloads then need a configured host and a clean path below the release bucket,
 * reports one fixed address.
 */
#include "core/update/update_url_policy.h"

#include <QStringList>

namespace cw {
namespace {

// The path's segments, percent-decoded; empty pieces kept (an empty segment
// is refused later). nullopt when the path does not start with "/".
std::optional<QStringList> decodedSegments(const QUrl& url) {
  // Split before decoding, so an encoded slash stays inside its piece: "/a%2Fb" gives the single
  // segment "a/b", which isSafeSegment() refuses.
  const QString encoded = url.path(QUrl::FullyEncoded);
  if (!encoded.startsWith(u'/')) return std::nullopt;
  QStringList out;
  const QStringList raw = encoded.mid(1).split(u'/');
  for (const QString& piece : raw) out.append(QUrl::fromPercentEncoding(piece.toUtf8()));
  return out;
}

bool isSafeSegment(const QString& s) {
  return !s.isEmpty() && s != QStringLiteral(".") && s != QStringLiteral("..") && !s.contains(u'/') &&
         !s.contains(u'\\');
}

}  // namespace

bool UpdateUrlPolicy::isPlainHttps(const QUrl& url) {
  return url.isValid() && url.scheme() == QStringLiteral("https") && url.userInfo().isEmpty() &&
         !url.host().isEmpty() && url.port(443) == 443 && !url.hasFragment();
}

bool UpdateUrlPolicy::isAllowedDownload(const QUrl& url) const {
  if (!isPlainHttps(url)) return false;
  const QString host = url.host().toLower();
  QStringList prefix;
  auto is = [&](const QString& configured) { return !configured.isEmpty() && host == configured.toLower(); };
  // The first two hosts carry the bucket's name in the path, so it must be matched there; the
  // bucket's own host needs no prefix. An unconfigured host matches nothing.
  if (is(endpoints_.storageRegionalHost)) {
    if (endpoints_.releaseBucket.isEmpty()) return false;
    prefix = {endpoints_.releaseBucket};
  } else if (is(endpoints_.storageFileHost)) {
    if (endpoints_.releaseBucket.isEmpty()) return false;
    prefix = {QStringLiteral("file"), endpoints_.releaseBucket};
  } else if (!is(endpoints_.releaseBucketHost)) {
    return false;
  }

  const auto segments = decodedSegments(url);
  // Something must follow the prefix: with "file" and the bucket, two segments are refused and
  // three go on.
  if (!segments || segments->size() <= prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i) {
    if (segments->at(i) != prefix.at(i)) return false;
  }
  for (const QString& s : *segments) {
    if (!isSafeSegment(s)) return false;
  }
  return true;
}

// Without a built-in report address no manifest can set one.
bool UpdateUrlPolicy::isAllowedReportUrl(const QString& text) const {
  const QString builtIn = endpoints_.builtInReportUrl();
  if (builtIn.isEmpty()) return false;
  const QUrl url(text, QUrl::StrictMode);
  if (!isPlainHttps(url) || url.hasQuery()) return false;
  return url.host().toLower() == QUrl(builtIn).host().toLower() &&
         url.path(QUrl::FullyEncoded) == QStringLiteral("/report");
}

}  // namespace cw
