#pragma once

#include <QFile>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>
#include <QUrl>
#include <exception>
#include <optional>
#include <vector>

#include "core/update/http_transport.h"
#include "core/update/service_endpoints.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"

namespace cw::test {

// Hosts the tests configure; the transport below the policy sends every
// request for them to the loopback server, keeping path and query, and
// tells the server the host it was meant for in "X-Test-Host".
inline ServiceEndpoints testEndpoints() {
  ServiceEndpoints e;
  e.releaseHost = QStringLiteral("releases.example.test");
  e.productSite = QStringLiteral("https://www.example.test/");
  e.storageRegionalHost = QStringLiteral("store.region.example.test");
  e.storageFileHost = QStringLiteral("files.example.test");
  e.releaseBucketHost = QStringLiteral("bucket.example.test");
  e.releaseBucket = QStringLiteral("cw-releases");
  e.releaseLabel = QStringLiteral("Coinwren-release-signature-v0001");  // 32 characters
  return e;
}


// The whole file, or empty when it cannot be read.
inline QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Creates or replaces the file; returns its path.
inline QString writeFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

}  // namespace cw::test
