#pragma once

#include <QString>

#include "core/database/fidb_bundle.h"

namespace cw {

class DbPaths;
class FileSystemPort;

// Puts a chosen file in place of the data before an unlock with the
// recovery key. Whatever it replaces is first copied beside itself under a
// ".bak" name no earlier attempt used, so a later attempt with a wrong file
// never overwrites the only good copy. The recovery salt in the credential
// store is not touched here: the unlock takes the restored bundle's salt
// and keeps it only when it opens the data.
//
// The working and bundle paths are resolved when it is made (on the thread
// that owns the paths); restore() then touches files only, so a copy of it
// may run on a worker.
class BackupFileRestore {
 public:
  BackupFileRestore(const DbPaths& paths, FileSystemPort& fs, const FidbBundle& bundle);

  // A bundle replaces the working file (its database) and the bundle; any
  // other file is taken for an older plain database and replaces the
  // working file only. File errors propagate; when a copy aside fails,
  // nothing has been replaced.
  void restore(const QString& chosenPath) const;

  // `path` + ".bak", or + ".bak.2", ".bak.3"... when taken.
  static QString freeBackupPath(FileSystemPort& fs, const QString& path);

 private:
  // Copies an existing file (and the side files of the working file) aside.
  void copyAside(const QString& path, bool withSideFiles) const;
  void removeSideFiles(const QString& workingPath) const;

  QString workingPath_;
  QString bundlePath_;
  FileSystemPort& fs_;
  FidbBundle bundle_;
};

}  // namespace cw
