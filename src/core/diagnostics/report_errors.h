#pragma once

#include "base/errors.h"

namespace cw {

// The report endpoint is not configured, not reachable or answered with an
// unexpected status.
class EndpointUnavailable : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("EndpointUnavailable"); }
};

// The report file is larger than the server takes.
class PayloadTooLarge : public Error {
 public:
  explicit PayloadTooLarge(qint64 limitBytes)
      : Error(QStringLiteral("Report is larger than %1 bytes").arg(limitBytes)), limitBytes_(limitBytes) {}
  QString kind() const override { return QStringLiteral("PayloadTooLarge"); }
  qint64 limitBytes() const { return limitBytes_; }

 private:
  qint64 limitBytes_;
};

}  // namespace cw
