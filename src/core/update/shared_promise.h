#pragma once

#include <QFuture>
#include <QPromise>
#include <exception>
#include <memory>

namespace cw {

// A copyable handle on one QPromise, for the callbacks of a network exchange.
// The first resolve or fail wins; later ones are ignored.
template <class T>
class SharedPromise {
 public:
  SharedPromise() : state_(std::make_shared<State>()) { state_->promise.start(); }

  QFuture<T> future() const { return state_->promise.future(); }
  bool isDone() const { return state_->done; }

  void resolve(T value) const {
    if (state_->done) return;
    state_->done = true;
    state_->promise.addResult(std::move(value));
    state_->promise.finish();
  }
  void fail(std::exception_ptr error) const {
    if (state_->done) return;
    state_->done = true;
    state_->promise.setException(error);
    state_->promise.finish();
  }
  template <class E>
  void fail(const E& error) const {
    fail(std::make_exception_ptr(error));
  }
  // Ends the future cancelled: continuations chained with then() do not run.
  void cancel() const {
    if (state_->done) return;
    state_->done = true;
    state_->promise.future().cancel();
    state_->promise.finish();
  }

 private:
  struct State {
    QPromise<T> promise;
    bool done = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace cw
