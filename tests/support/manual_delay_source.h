#pragma once

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/delay_source.h"

namespace cw::test {

// A delay source on a virtual clock that only the test moves: advance()
// runs, in due order, every wait that falls due (also those scheduled by a
// callback it runs), each at its own due time.
class ManualDelaySource : public DelaySource {
 public:
  void after(int ms, std::function<void()> done) override {
    waits_.push_back({now_ + ms, seq_++, ms, std::move(done)});
  }

  void advance(qint64 ms) {
    const qint64 until = now_ + ms;
    while (true) {
      auto next = std::min_element(waits_.begin(), waits_.end(), [](const Wait& a, const Wait& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      if (next == waits_.end() || next->due > until) break;
      Wait wait = std::move(*next);
      waits_.erase(next);
      now_ = wait.due;
      wait.done();
    }
    now_ = until;
  }

  qint64 now() const { return now_; }
  int pendingCount() const { return static_cast<int>(waits_.size()); }
  // The lengths of the waits not yet due, in the order they were asked for.
  std::vector<int> pendingLengths() const {
    std::vector<Wait> sorted = waits_;
    std::sort(sorted.begin(), sorted.end(), [](const Wait& a, const Wait& b) { return a.seq < b.seq; });
    std::vector<int> out;
    for (const Wait& w : sorted) out.push_back(w.length);
    return out;
  }

 private:
  struct Wait {
    qint64 due;
    qint64 seq;
    int length;
    std::function<void()> done;
  };
  qint64 now_ = 0;
  qint64 seq_ = 0;
  std::vector<Wait> waits_;
};

}  // namespace cw::test
