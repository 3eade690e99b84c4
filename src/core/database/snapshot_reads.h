#pragma once

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/database_snapshot.h"
#include "core/future_delivery.h"

namespace cw {

// A worker's own exception instead of the wrapper the thread pool puts
// round it, so callers can tell one failure from another; delivered on the
// window's thread (finishedOn), as the worker may be finishing it now.
template <class T>
QFuture<T> withWorkerErrors(QFuture<T> future) {
  return finishedOn(QCoreApplication::instance(), std::move(future)).onFailed([](const QUnhandledException& e) -> T {
    if (e.exception()) std::rethrow_exception(e.exception());
    throw e;
  });
}

// Long read-only work over the open session's database without holding the
// window's thread: the file is copied as of a moment between transactions
// (see DatabaseSnapshot::readCommittedInBackground) and `work`
// runs on a worker over the copy (opened in a private folder under
// `tempRoot`). A database only in memory, or one inside a transaction, is
// read here at once. Failures arrive as the future's error.
template <class T>
QFuture<T> readOnSnapshotInBackground(AppDatabase& db, const QString& tempRoot, std::function<T(AppDatabase&)> work) {
  try {
    AppSession* session = AppSession::current();
    if (session && &session->database() == &db && session->key() && !db.inTransaction() &&
        DatabaseSnapshot::canTake(db)) {
      // The copy itself is read on a worker too.
      return withWorkerErrors(
          DatabaseSnapshot::takeInBackground(db, *session->key(), tempRoot, QCoreApplication::instance())
              .then(QtFuture::Launch::Async, [work = std::move(work)](std::shared_ptr<DatabaseSnapshot> snapshot) {
                T result = work(snapshot->open());
                snapshot.reset();
                return result;
              }));
    }
    return QtFuture::makeReadyFuture(work(db));
  } catch (...) {
    return QtFuture::makeExceptionalFuture<T>(std::current_exception());
  }
}

}  // namespace cw
