#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <type_traits>
#include <utility>

#include "core/future_delivery.h"

namespace cw {

// Runs `fn` on the UI thread once `future` is done, unless `context` has been
// destroyed by then; always in a later turn, never inside this call. Qt's own
// `then(context, …)` asserts on a context that died first (its release build
// silently drops the call), and a screen can always close while its work
// runs; so the continuation hangs off the application object and checks the
// context itself. The future is handed over on this thread first
// (finishedOn): a worker may be finishing it now. `fn` takes the finished
// future, or nothing (then it runs only when the work succeeded). A canceled
// future skips `fn` and cancels the future returned here.
template <class T, class F>
QFuture<void> thenWhileAlive(QFuture<T> future, QObject* context, F fn) {
  QCoreApplication* app = QCoreApplication::instance();
  return finishedOn(app, std::move(future))
      .then(app, [guard = QPointer<QObject>(context), fn = std::move(fn)](QFuture<T> done) mutable {
        if (!guard) return;
        if constexpr (std::is_invocable_v<F&, QFuture<T>>) {
          fn(std::move(done));
        } else {
          // Like Qt's value continuations: a failed future skips it.
          try {
            done.waitForFinished();  // rethrows what the work threw
          } catch (...) {
            return;
          }
          fn();
        }
      });
}

}  // namespace cw
