/*
 * Reads the time from an installed source if there is one, else from the system clock. The scoped
 * override installs a source that reads a shared value, so a changed time shows at the next
 * reading.
 */
#include "core/clock.h"

#include <QDateTime>

#include <chrono>

namespace cw {
namespace {
Clock::Source& overrideSource() {
  static Clock::Source source;
  return source;
}
}  // namespace

qint64 Clock::nowMicros() {
  if (overrideSource()) return overrideSource()() * 1000;
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 Clock::nowMs() {
  if (overrideSource()) return overrideSource()();
  // For example, -1 microsecond gives -((1 + 999) / 1000) = -1, where plain division would give 0.
  const qint64 micros = nowMicros();
  // Floor, also for the (theoretical) negative case.
  return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

void Clock::setOverride(Source source) { overrideSource() = std::move(source); }
bool Clock::hasOverride() { return static_cast<bool>(overrideSource()); }

ScopedClockOverride::ScopedClockOverride(qint64 startMs) : now_(std::make_shared<qint64>(startMs)) {
  // The source holds its own reference to the value, so it does not depend on this object's
  // address.
  auto now = now_;
  Clock::setOverride([now] { return *now; });
}

ScopedClockOverride::~ScopedClockOverride() { Clock::setOverride({}); }

QString localIsoDateTime(qint64 epochMs) {
  return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace cw
