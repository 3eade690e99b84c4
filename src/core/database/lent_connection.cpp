#include "core/database/lent_connection.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "core/database/app_database.h"

namespace cw {

void runOnLentConnection(std::shared_ptr<AppDatabase> db, std::function<void(DatabaseExecutor&)> job,
                         std::function<void(std::exception_ptr)> then) {
  std::shared_ptr<AppDatabase::ConnectionLoan> loan = db->lendConnection();
  QThreadPool::globalInstance()->start(
      [db = std::move(db), loan, job = std::move(job), then = std::move(then)]() mutable {
        std::exception_ptr failure;
        try {
          job(loan->executor());
        } catch (...) {
          failure = std::current_exception();
        }
        loan->release();
        // The database goes with the answer, so it is never destroyed on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [db = std::move(db), then = std::move(then), failure] {
              struct GiveBack {
                AppDatabase& db;
                ~GiveBack() { db.giveBackConnection(); }
              } giveBack{*db};
              then(failure);
            },
            Qt::QueuedConnection);
      });
}

}  // namespace cw
