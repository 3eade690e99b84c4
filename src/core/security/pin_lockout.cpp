/*
 * Keeps a failure count and the time of the latest failure in the store, and works out the
 * remaining wait from them on each query. No timer runs: the stored time is compared with the
 * current clock. A successful unlock is expected to call resetOnSuccess, which removes both
 * entries.
 */
#include "core/security/pin_lockout.h"

#include "core/clock.h"

namespace cw {

int PinLockout::lockoutSecondsFor(int failures) {
  if (failures < kFirstLockoutFailures) return 0;
  return failures < kLongLockoutFailures ? kShortLockoutSeconds : kLongLockoutSeconds;
}

int PinLockout::count() const {
  const std::optional<QString> text = storage_.read(SecureKey::pinFailCount);
  if (!text) return 0;
  bool ok = false;
  const int n = text->toInt(&ok);
  return ok ? n : 0;
}

std::optional<QDateTime> PinLockout::lastFailTime() const {
  const std::optional<QString> text = storage_.read(SecureKey::pinFailLast);
  if (!text) return std::nullopt;
  QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t;
}

void PinLockout::recordFailure() const {
  storage_.write(SecureKey::pinFailCount, QString::number(count() + 1));
  storage_.write(SecureKey::pinFailLast, localIsoDateTime(nowMs()));
}

void PinLockout::resetOnSuccess() const {
  storage_.remove(SecureKey::pinFailCount);
  storage_.remove(SecureKey::pinFailLast);
}

int PinLockout::remainingSeconds() const {
  const int n = count();
  if (n < kFirstLockoutFailures) return 0;
  const std::optional<QDateTime> last = lastFailTime();
  if (!last) return 0;
  const qint64 elapsedMs = nowMs() - last->toMSecsSinceEpoch();
  // Dropping the fraction rounds the wait up: with 5 failures and 12900 ms elapsed, 30 - 12 = 18
  // seconds remain, and at 29999 ms still 1.
  const qint64 elapsed = elapsedMs / 1000;  // truncated toward zero
  const qint64 wait = lockoutSecondsFor(n);
  return elapsed < wait ? static_cast<int>(wait - elapsed) : 0;
}

}  // namespace cw
