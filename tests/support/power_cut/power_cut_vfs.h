#pragma once

#include "support/power_cut/power_cut_disk.h"

struct sqlite3_vfs;

namespace cw::powercut {

// A SQLite file layer over the default one, registered as the default while
// it lives: every write, truncation, sync, creation and deletion of a file
// under the disk's folders (the working database and its journal; SQLCipher
// hands it pages already encrypted) is reported to the disk, with the folder
// syncs the default layer makes (a new journal's first sync, a deletion
// asked to sync its folder).
class PowerCutVfs {
 public:
  explicit PowerCutVfs(PowerCutDisk& disk);
  ~PowerCutVfs();
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  PowerCutDisk& disk() { return disk_; }
  sqlite3_vfs* base() const { return base_; }

 private:
  PowerCutDisk& disk_;
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs* vfs_ = nullptr;
};

}  // namespace cw::powercut
