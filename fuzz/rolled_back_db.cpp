/*
 * Lends callers one encrypted scratch database, opened on the first call and kept for the process.
 * Each callback runs in a transaction that is left by an exception, which undoes its writes.
 */
#include "rolled_back_db.h"

#include <memory>

#include "core/database/app_database.h"
#include "support.h"

namespace cw::fuzz {

namespace {
struct RollBack {};
}  // namespace

void inRolledBackTransaction(const std::function<void(AppDatabase&)>& fn) {
  static AppDatabase* db = [] {
    auto* d = new AppDatabase(
        openEncryptedDatabaseAtPath(QByteArray(32, '\x5a'), scratchDir() + QStringLiteral("/fuzz.db")));
    d->customSelect(QStringLiteral("SELECT 1"));
    return d;
  }();
  try {
    db->transaction([&] {
      fn(*db);
      // Thrown even when the callback succeeds; RollBack is no std::exception, hence its own
      // catch.
      throw RollBack{};
    });
  } catch (const RollBack&) {
  } catch (const std::exception&) {
  }
}

}  // namespace cw::fuzz
