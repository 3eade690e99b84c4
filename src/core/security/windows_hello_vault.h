#pragma once

#include <QByteArray>

#include "platform/hello_channel_port.h"

namespace cw {

// "create" or "sign" answered without a value. Not a platform error, so it
// reaches the caller of the key manager.
class HelloMissingValueError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("StateError"); }
};

// Client of the Windows Hello credential. No state of its own; platform
// errors pass through unchanged. Where the channel reports no Windows Hello
// every call fails with a platform error.
class WindowsHelloVault {
 public:
  explicit WindowsHelloVault(HelloChannelPort& channel) : channel_(&channel) {}

  QByteArray create(const QByteArray& challenge);
  QByteArray sign(const QByteArray& challenge);
  void remove();

 private:
  void requireAvailable();
  HelloChannelPort* channel_;
};

}  // namespace cw
