/*
 * Rebuilds the exact text a release signature covers and checks an Ed25519 signature against it
 * with OpenSSL. verify() tests the sizes and the key, has message() validate and join the fields,
 * and turns every failure, exceptions included, into false.
 */
#include "core/update/update_signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <QRegularExpression>
#include <memory>

#include "core/utils/hex_utils.h"

namespace cw {
namespace {

bool isSignedField(const QString& value) {
  // Anchored as a whole: "$" alone would also accept a trailing line feed.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z.\\-]{1,64}")));
  return pattern.match(value).hasMatch();
}

bool isReleaseLabel(const QString& label) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z\\-]{%1}").arg(UpdateSignature::kLabelLength)));
  return pattern.match(label).hasMatch();
}

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

// The allowed characters exclude line feeds and "=", so a field cannot add or imitate another
// line, and they are plain ASCII, so toLatin1() loses nothing. The digest's length is not checked
// here; verify() does that first. Any change to order or spelling invalidates existing signatures.
QByteArray UpdateSignature::message(const QString& releaseLabel, const QString& platform, const QByteArray& sha256,
                                    qint64 size, const QString& version) {
  if (!isReleaseLabel(releaseLabel) || !isSignedField(platform) || !isSignedField(version) || size < 0) {
    throw FormatError(QStringLiteral("Invalid signed field"));
  }
  QByteArray m;
  m.append(releaseLabel.toLatin1()).append('\n');
  m.append("platform=").append(platform.toLatin1()).append('\n');
  m.append("version=").append(version.toLatin1()).append('\n');
  m.append("size=").append(QByteArray::number(size)).append('\n');
  m.append("sha256=").append(bytesToHexLatin1(sha256)).append('\n');
  return m;
}

bool UpdateSignature::verify(const QString& publicKeyBase64, const QString& releaseLabel, const QString& platform,
                             const QByteArray& sha256, const QByteArray& signature, qint64 size,
                             const QString& version) {
  try {
    if (signature.size() != kSignatureBytes || sha256.size() != kDigestBytes) return false;
    // Strict decoding: by default Qt skips characters outside the Base64 alphabet, and a damaged
    // key text could still yield bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(publicKeyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeyBytes) return false;
    const QByteArray msg = message(releaseLabel, platform, sha256, size, version);

    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
        static_cast<size_t>(decoded.decoded.size())));
    if (!key) {
      ERR_clear_error();
      return false;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing and takes the message in
    // one call. EVP_DigestVerify can return 0 or a negative value on failure, hence the comparison
    // with 1.
    bool valid =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(msg.constData()),
                         static_cast<size_t>(msg.size())) == 1;
    // A refused signature leaves its reason queued; other users of the
    // library must not find it.
    ERR_clear_error();
    return valid;
  } catch (...) {
    return false;
  }
}

}  // namespace cw
