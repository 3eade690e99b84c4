/*
 * Judges a typed server address by its host text, without looking names up. Both public functions
 * go through hostOf, which brings different spellings of a host into one form, so the comparisons
 * after it can be plain text matches against lower-case names and canonical addresses.
 */
#include "features/ai/data/local_ai_url_validator.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace cw {

namespace {

// The names Google Cloud's metadata server answers under.
const QString kGceMetadataHost = QStringLiteral("metadata.google.internal");
const QString kGceMetadataShortHost = QStringLiteral("metadata");

// The host in one spelling: lower case, one trailing dot gone, an IPv4
// address written as IPv6 ("::ffff:a9fe:a9fe") as the IPv4 address, other
// IPv6 addresses in their canonical form.
std::optional<QString> hostOf(const QString& address) {
  // Strict mode rejects malformed text instead of repairing it, so what is judged is what was
  // typed.
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  QString host = url.host().toLower();
  if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
  // A trailing dot marks a fully qualified name; left in, "metadata." would not equal the listed
  // name.
  if (host.endsWith(u'.')) host.chop(1);
  if (host.contains(u':')) {
    const QHostAddress ip(host);
    if (!ip.isNull()) {
      bool mapped = false;
      const quint32 v4 = ip.toIPv4Address(&mapped);
      host = mapped ? QHostAddress(v4).toString() : ip.toString().toLower();
    }
  }
  return host;
}

}  // namespace

std::optional<QString> validateLocalAiUrl(const QString& address) {
  if (address.trimmed().isEmpty()) return std::nullopt;
  const std::optional<QString> parsed = hostOf(address);
  if (!parsed) return QStringLiteral("Invalid URL format.");
  const QString& host = *parsed;
  if (host == u"169.254.169.254" || host == u"168.63.129.16" || host == u"100.100.100.200" || host == kGceMetadataHost ||
      host == kGceMetadataShortHost) {
    return QStringLiteral("Blocked: this address is a cloud metadata server. Use localhost or a LAN IP instead.");
  }
  if (host.startsWith(QStringLiteral("169.254."))) {
    return QStringLiteral("Blocked: link-local addresses (169.254.x.x) cannot be used. Use localhost or a LAN IP.");
  }
  if (host == u"::1") return QStringLiteral("Blocked: IPv6 loopback (::1) is not allowed. Use http://localhost instead.");
  if (host.startsWith(QStringLiteral("fe80:"))) {
    return QStringLiteral("Blocked: IPv6 link-local addresses (fe80::) are not allowed. Use localhost or a LAN IP.");
  }
  if (host.startsWith(QStringLiteral("fd00:ec2:"))) {
    return QStringLiteral("Blocked: this IPv6 address targets AWS metadata. Use localhost or a LAN IP.");
  }
  return std::nullopt;
}

bool isLocalAddress(const QString& address) {
  const std::optional<QString> host = hostOf(address);
  if (!host) return false;
  static const QRegularExpression privateB(QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\."));
  return *host == u"localhost" || *host == u"127.0.0.1" || host->startsWith(QStringLiteral("192.168.")) ||
         host->startsWith(QStringLiteral("10.")) || privateB.match(*host).hasMatch();
}

}  // namespace cw
