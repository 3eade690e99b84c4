#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace cw {

class AppDatabase;
class DatabaseExecutor;

// Runs `job` on a worker with `db`'s connection lent to it
// (AppDatabase::lendConnection), then `then` on the application's thread
// with the job's failure (null when none). The connection comes back right
// after `then` returns, so what `then` does comes before any statement, live
// query or copy of the file on that thread. `then` must not throw. Throws
// what lending throws; nothing has started then.
void runOnLentConnection(std::shared_ptr<AppDatabase> db, std::function<void(DatabaseExecutor&)> job,
                         std::function<void(std::exception_ptr)> then);

// Loans made by runOnLentConnection and not yet given back.
int lentConnectionsOut();
// Delivers the loans' answers until every one is back: the program does not
// end while a worker holds a connection.
void waitForLentConnections();

}  // namespace cw
