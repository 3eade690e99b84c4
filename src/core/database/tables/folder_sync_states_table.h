/*
 * Declares the folder_sync_states table, recording a folder path with its last save and load
 * times.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

#define CW_COLUMNS_FolderSyncStates(C)            \
  C(id, id, Text, Req)                            \
  C(syncFolderPath, sync_folder_path, Text, Null) \
  C(lastSaveTime, last_save_time, Integer, Null)  \
  C(lastLoadTime, last_load_time, Integer, Null)  \
  C(schemaVersion, schema_version, Integer, Null) \
  C(lastModified, last_modified, Integer, Req)    \
  C(isHidden, is_hidden, Integer, Def("0"))       \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(FolderSyncStates, FolderSyncState, folder_sync_states, CW_COLUMNS_FolderSyncStates)

}  // namespace cw
