/*
 * Stores the last save and load times in one row of folder_sync_states, creating that row the
 * first time either is set.
 */
#include "core/database/daos/sync_state_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

std::optional<FolderSyncState> SyncStateDao::getState() {
  return db_.selectOne<FolderSyncState>(QStringLiteral("WHERE id = ?1 AND is_hidden = 0"), {kSingletonId});
}

// Column names cannot be bound as parameters, so the name is spliced into the SQL; both callers
// pass a literal.
void SyncStateDao::setTime(const QString& column, qint64 timeMs) {
  const qint64 now = nowMs();
  const QStringList table{QStringLiteral("folder_sync_states")};
  db_.transaction([&] {
    // Zero changed rows means no row yet, so the INSERT follows with the same argument list,
    // reused by number.
    if (db_.customStatement(QStringLiteral("UPDATE folder_sync_states SET ") + column +
                                QStringLiteral(" = ?1, last_modified = ?2 WHERE id = ?3"),
                            {timeMs, now, kSingletonId}, table) > 0)
      return;
    db_.customStatement(QStringLiteral("INSERT INTO folder_sync_states (id, ") + column +
                            QStringLiteral(", last_modified) VALUES (?3, ?1, ?2)"),
                        {timeMs, now, kSingletonId}, table);
  });
}

void SyncStateDao::updateLastSaveTime(qint64 timeMs) { setTime(QStringLiteral("last_save_time"), timeMs); }
void SyncStateDao::updateLastLoadTime(qint64 timeMs) { setTime(QStringLiteral("last_load_time"), timeMs); }

}  // namespace cw
