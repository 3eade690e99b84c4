#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "base/errors.h"

namespace cw {

class AppDatabase;
class FileSystemPort;
class PrivateTempDir;

// An exported copy in its own owner-only folder under the temporary folder;
// the folder and the copy go when the last holder lets go of `folder`.
struct SyncTempFile {
  std::shared_ptr<PrivateTempDir> folder;
  QString path;
};

// A sync export or import that cannot go ahead; the message is for the user.
class SyncError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("SyncError"); }
};

// Where the sync file work happens.
struct SyncPaths {
  QString workingDbPath;    // the working database file
  QString temporaryFolder;  // the platform's temporary folder
};

// Writes the bundle of a working database file to a path (the data
// layer's checkpoint); throws on failure.
using BundleCheckpoint = std::function<void(const QString& workingDbPath, const QString& bundlePath)>;

// The exports of carrying the database between machines through a folder
// of the user's choice (the import, which replaces the working file, is the
// keeper's: DataKeeper::importWorkingFile). Synchronous, UI thread.
class SyncService {
 public:
  SyncService(AppDatabase& database, SyncPaths paths, BundleCheckpoint checkpoint,
              FileSystemPort& fs = defaultFileSystem());

  // "Coinwren_Backup_<local YYYY-MM-DD>.fidb" in a private folder of its
  // own under the temporary folder, written by the checkpoint. Nothing is
  // left behind when it fails.
  [[nodiscard]] SyncTempFile exportBackupBundle();
  // A consistent copy of the working file under `fileName` in a private
  // folder of its own under the temporary folder. Throws SyncError for a
  // name that is not a plain file name.
  [[nodiscard]] SyncTempFile exportToTemp(const QString& fileName);
  static bool checkFileExists(const QString& path);
  // The bundle's file name for today.
  QString bundleFileName() const;

 private:
  static FileSystemPort& defaultFileSystem();

  AppDatabase& database_;
  SyncPaths paths_;
  BundleCheckpoint checkpoint_;
  FileSystemPort& fs_;
};

// Copies `source` to `destination` through "<destination>.copying" renamed
// into place, so the destination is either the old file or the whole copy.
// Throws FileSystemError.
void copyFileReplacing(FileSystemPort& fs, const QString& source, const QString& destination);

// Copies the database file of `database` while it is between transactions,
// when its committed state is wholly in the file (as the checkpoint reads
// it). Throws StateError inside a transaction, FileSystemError when the copy
// fails.
void copyDatabaseFileConsistently(FileSystemPort& fs, AppDatabase& database, const QString& databasePath,
                                  const QString& destination);

}  // namespace cw
