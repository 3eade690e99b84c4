#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace cw {

// The one clock every "now" in the system reads. Tests install an override;
// production reads the system clock.
class Clock {
 public:
  using Source = std::function<qint64()>;

  // Whole epoch milliseconds (floor of microseconds / 1000).
  static qint64 nowMs();
  static qint64 nowMicros();

  static void setOverride(Source source);  // empty source restores the system clock
  static bool hasOverride();
};

inline qint64 nowMs() { return Clock::nowMs(); }

// ISO-8601 local date-time with milliseconds and no zone designator
// ("2024-03-10T01:59:59.250"), the form stored times take as text.
QString localIsoDateTime(qint64 epochMs);

// Installs a fixed, settable time for the life of the object.
class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(qint64 startMs);
  ~ScopedClockOverride();
  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

  void set(qint64 ms) { *now_ = ms; }
  void advance(qint64 ms) { *now_ += ms; }
  qint64 now() const { return *now_; }

 private:
  std::shared_ptr<qint64> now_;
};

}  // namespace cw
