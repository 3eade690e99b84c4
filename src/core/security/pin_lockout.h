#pragma once

#include <QDateTime>
#include <optional>

#include "core/security/app_secure_storage.h"

namespace cw {

// Counts failed PIN attempts in the credential store (so the count survives
// a restart) and turns the count into a waiting time: 5 to 9 failures wait
// 30 s, 10 or more 300 s, measured from the latest failure.
class PinLockout {
 public:
  static constexpr int kFirstLockoutFailures = 5;
  static constexpr int kLongLockoutFailures = 10;
  static constexpr int kShortLockoutSeconds = 30;
  static constexpr int kLongLockoutSeconds = 300;

  explicit PinLockout(SecureStorage& store) : storage_(store) {}

  void recordFailure() const;
  void resetOnSuccess() const;
  // Whole seconds still to wait; 0 when none.
  int remainingSeconds() const;

  // Seconds to wait after `failures` failures (0, 30 or 300).
  static int lockoutSecondsFor(int failures);

 private:
  int count() const;
  std::optional<QDateTime> lastFailTime() const;
  AppSecureStorage storage_;
};

}  // namespace cw
