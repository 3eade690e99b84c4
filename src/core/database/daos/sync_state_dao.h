#pragma once

#include <QString>
#include <optional>

#include "core/database/tables/folder_sync_states_table.h"

namespace cw {

class AppDatabase;

// The one row that remembers when data was last saved to and loaded from the
// sync folder.
class SyncStateDao {
 public:
  static inline const QString kSingletonId = QStringLiteral("sync-state-singleton");

  explicit SyncStateDao(AppDatabase& db) : db_(db) {}

  std::optional<FolderSyncState> getState();
  void updateLastSaveTime(qint64 timeMs);
  void updateLastLoadTime(qint64 timeMs);

 private:
  void setTime(const QString& column, qint64 timeMs);

  AppDatabase& db_;
};

}  // namespace cw
