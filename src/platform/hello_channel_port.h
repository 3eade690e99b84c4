#pragma once

#include <QByteArray>
#include <QString>

#include "base/errors.h"

namespace cw {

// An error reported by the Windows Hello side: the user cancelled, failed
// verification, or the device has no Windows Hello.
class HelloPlatformError : public Error {
 public:
  HelloPlatformError(QString code, QString message) : Error(std::move(message)), code_(std::move(code)) {}
  const QString& code() const { return code_; }
  QString kind() const override { return QStringLiteral("PlatformException"); }

 private:
  QString code_;
};

// What the vault needs of the Windows Hello channel. Implementations throw
// HelloPlatformError for every refusal; an empty result is not a refusal.
class HelloChannelPort {
 public:
  virtual ~HelloChannelPort() = default;
  virtual bool isAvailable() = 0;
  // Makes the application's credential (after user verification) and signs.
  virtual QByteArray create(const QByteArray& challenge32) = 0;
  // Verifies the user and signs with the existing credential.
  virtual QByteArray sign(const QByteArray& challenge32) = 0;
  // Removes the credential; allowed when none exists.
  virtual void remove() = 0;
};

}  // namespace cw
