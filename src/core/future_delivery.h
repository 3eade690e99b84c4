#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <memory>
#include <type_traits>

namespace cw {

// The outcome of `future` (its result, its error, or that it was canceled)
// as a future that finishes on `context`'s thread, in a later turn of its
// event loop and never inside this call; canceled when `context` goes first,
// except while the application object goes: then it is left unfinished, as
// a continuation bound to an object that is gone must not run (Qt asserts).
// Called on `context`'s thread.
//
// Attach continuations to this one, not to a future another thread may be
// finishing: Qt 6.4 runs a continuation attached between the moment the
// future is marked finished and the moment its thread runs what waits on it
// at once, inside the attaching call, and keeps it as well; that thread then
// runs it a second time on its moved-from state (a crash). A future watcher
// has no such race.
template <class T>
QFuture<T> finishedOn(QObject* context, QFuture<T> future) {
  std::shared_ptr<QPromise<T>> answer(new QPromise<T>, [](QPromise<T>* promise) {
    // Dropped without finishing: nothing runs after the application is gone.
    if (!promise->future().isFinished() && QCoreApplication::closingDown()) return;
    delete promise;
  });
  answer->start();
  QFuture<T> delivered = answer->future();
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, answer] {
    watcher->deleteLater();
    QFuture<T> done = watcher->future();
    try {
      done.waitForFinished();  // rethrows what the work threw
      if (done.isCanceled()) {
        answer->future().cancel();
      } else if constexpr (!std::is_void_v<T>) {
        if (done.resultCount() > 0) answer->addResult(done.result());
      }
    } catch (...) {
      answer->setException(std::current_exception());
    }
    answer->finish();
  });
  watcher->setFuture(std::move(future));
  return delivered;
}

}  // namespace cw
