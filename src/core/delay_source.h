#pragma once

#include <functional>

namespace cw {

// Where timed waits of asynchronous loops come from, so tests can run them
// without sleeping. Callbacks run on the loop's thread, once; a caller that
// may be gone by then guards its own state.
class DelaySource {
 public:
  virtual ~DelaySource() = default;
  virtual void after(int ms, std::function<void()> done) = 0;
};

// Single-shot timers on the calling thread's event loop.
class TimerDelaySource : public DelaySource {
 public:
  void after(int ms, std::function<void()> done) override;
};

}  // namespace cw
