#pragma once

#include "core/database/file_system_port.h"
#include "support/power_cut/power_cut_disk.h"

namespace cw::powercut {

// The machine's file system with every change reported to a PowerCutDisk,
// syncing as the real port does. The faults make it a careless writer, for
// the negative controls: one that never fsyncs a file, one that never syncs
// the folder after a rename, creation or removal.
class RecordingFileSystem : public FileSystemPort {
 public:
  struct Faults {
    bool skipFileSync = false;
    bool skipFolderSync = false;
  };
  explicit RecordingFileSystem(PowerCutDisk& disk) : disk_(disk) {}
  RecordingFileSystem(PowerCutDisk& disk, Faults faults) : disk_(disk), faults_(faults) {}

  bool isFile(const QString& path) const override { return local().isFile(path); }
  bool isDir(const QString& path) const override { return local().isDir(path); }
  qint64 fileSize(const QString& path) const override { return local().fileSize(path); }
  qint64 lastModifiedMs(const QString& path) const override { return local().lastModifiedMs(path); }
  QStringList fileNames(const QString& dir) const override { return local().fileNames(dir); }
  std::unique_ptr<FileReadStream> openRead(const QString& path) override { return local().openRead(path); }

  void makeDirs(const QString& dir) override;
  std::unique_ptr<FileWriteStream> openWrite(const QString& path) override;
  void rename(const QString& from, const QString& to) override;
  void remove(const QString& path) override;
  void syncDir(const QString& dir) override;

 private:
  PowerCutDisk& disk_;
  Faults faults_;
};

}  // namespace cw::powercut
