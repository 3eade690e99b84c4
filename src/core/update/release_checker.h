#pragma once

#include <QFuture>

#include "core/update/update_info.h"

namespace cw {

// Asks the release service whether a newer version exists. The future never
// fails: every problem is an UpdateFailure (notNewer when nothing is offered).
class ReleaseChecker {
 public:
  virtual ~ReleaseChecker() = default;
  virtual QFuture<ReleaseCheckResult> check() = 0;
};

}  // namespace cw
