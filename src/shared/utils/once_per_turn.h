#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace cw {

// Runs `fn` once on the next event-loop turn however often it is asked for
// before then: a screen whose first reads all land in one turn builds its
// rows once, not once per read. Nothing runs once `owner` is gone, nor after
// `cancel` (a build done directly meanwhile).
class OncePerTurn {
 public:
  OncePerTurn(QObject* owner, std::function<void()> fn) : owner_(owner), fn_(std::move(fn)) {}
  void request() {
    if (pending_ || !owner_) return;
    pending_ = true;
    QTimer::singleShot(0, owner_, [this] {
      if (!pending_) return;
      pending_ = false;
      fn_();
    });
  }
  void cancel() { pending_ = false; }
  bool pending() const { return pending_; }

 private:
  QPointer<QObject> owner_;
  std::function<void()> fn_;
  bool pending_ = false;
};

}  // namespace cw
