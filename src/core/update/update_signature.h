#pragma once

#include <QByteArray>
#include <QString>

#include "base/errors.h"

namespace cw {

// The detached Ed25519 signature over an installer's release message.
class UpdateSignature {
 public:
  static constexpr int kSignatureBytes = 64;
  static constexpr int kDigestBytes = 32;
  static constexpr int kPublicKeyBytes = 32;
  static constexpr int kLabelLength = 32;

  // label "\n" "platform=" platform "\n" "version=" version "\n"
  // "size=" size "\n" "sha256=" hex digest "\n". Throws FormatError when
  // the label, platform or version is not of the allowed form.
  static QByteArray message(const QString& releaseLabel, const QString& platform, const QByteArray& sha256, qint64 size,
                            const QString& version);

  // Whether `signature` is the release key's Ed25519 signature of the
  // message. Never throws: a bad key, label, field or size gives false.
  static bool verify(const QString& publicKeyBase64, const QString& releaseLabel, const QString& platform,
                     const QByteArray& sha256, const QByteArray& signature, qint64 size, const QString& version);
};

}  // namespace cw
