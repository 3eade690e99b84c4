#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// The developer access code, held only as SHA-256(salt + code). A build
// configured without one refuses every entry.
class DevAccessCode {
 public:
  DevAccessCode() = default;
  DevAccessCode(QByteArray salt, QByteArray digest) : salt_(std::move(salt)), digest_(std::move(digest)) {}

  // The salt and digest the build was configured with.
  static DevAccessCode fromBuild();
  // The check for a known code (tests configure their own).
  static DevAccessCode fromCode(const QString& code, const QByteArray& salt);

  bool configured() const { return digest_.size() == 32; }
  // Exact comparison (no trimming, case counts), in constant time.
  bool matches(const QString& entered) const;

 private:
  QByteArray salt_;
  QByteArray digest_;  // 32 bytes, or empty when not configured
};

}  // namespace cw
