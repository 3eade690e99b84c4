#include "core/database/lent_connection.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>

#include "core/database/app_database.h"

namespace cw {

namespace {
// Loans not yet given back; the program's end waits for them.
std::atomic<int> gLoansOut{0};
}  // namespace

int lentConnectionsOut() { return gLoansOut.load(); }

void waitForLentConnections() {
  // The answers come back as events of this thread: deliver them until none is out.
  while (gLoansOut.load() > 0) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    else QThreadPool::globalInstance()->waitForDone(10);
  }
}

void runOnLentConnection(std::shared_ptr<AppDatabase> db, std::function<void(DatabaseExecutor&)> job,
                         std::function<void(std::exception_ptr)> then) {
  std::shared_ptr<AppDatabase::ConnectionLoan> loan = db->lendConnection();
  ++gLoansOut;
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
        auto answer = [db, then = std::move(then), failure] {
          struct GiveBack {
            AppDatabase& db;
            ~GiveBack() {
              db.giveBackConnection();
              --gLoansOut;
            }
          } giveBack{*db};
          then(failure);
        };
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QMetaObject::invokeMethod(app, std::move(answer), Qt::QueuedConnection)) return;
        // No application object to answer on (the program is ending): the
        // loan still ends, here, so a close waiting for it does not hang.
        db->giveBackConnection();
        --gLoansOut;
      });
}

}  // namespace cw
