// The release manifest (JSON, download URLs against the policy) and the
// installer signature check on fields taken from the input.
#include <cstdint>

#include "core/update/update_service.h"
#include "core/update/update_signature.h"
#include "core/update/update_url_policy.h"
#include "support.h"

namespace {

cw::ServiceEndpoints endpoints() {
  cw::ServiceEndpoints e;
  e.releaseHost = QStringLiteral("releases.example.test");
  e.productSite = QStringLiteral("https://www.example.test/");
  e.storageRegionalHost = QStringLiteral("store.region.example.test");
  e.storageFileHost = QStringLiteral("files.example.test");
  e.releaseBucketHost = QStringLiteral("bucket.example.test");
  e.releaseBucket = QStringLiteral("cw-releases");
  e.releaseLabel = QStringLiteral("Coinwren-release-signature-v0001");
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept, so later inputs are judged against the same fixed hosts.
  static const cw::UpdateUrlPolicy policy(endpoints());
  // The same bytes serve twice: whole as the manifest, then cut at fixed offsets for the signature
  // checks. No try surrounds these calls, so an exception that escapes one ends the run.
  const QByteArray body = cw::fuzz::bytes(data, size);
  (void)cw::UpdateService::readManifest(body, QStringLiteral("1.0.0"), policy);
  // Key text, signature and digest cut from the input.
  const QString key = QString::fromLatin1(body.left(44));
  // The signature is bytes 44 to 107 and the digest 108 to 139. Past the end mid() gives fewer
  // bytes or none, so an input of 60 bytes yields a 16-byte signature and an empty digest.
  const QByteArray signature = body.mid(44, 64);
  const QByteArray digest = body.mid(108, 32);
  const QString version = QString::fromUtf8(body.mid(140, 16));
  (void)cw::UpdateSignature::verify(key, endpoints().releaseLabel, QStringLiteral("linux"), digest, signature,
                                    body.size(), version);
  (void)cw::UpdateSignature::verify(key, QString::fromUtf8(body.mid(156)), QStringLiteral("linux"), digest, signature,
                                    -1, version);
  return 0;
}
