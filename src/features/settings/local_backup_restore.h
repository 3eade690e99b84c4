#pragma once

#include <QString>
#include <optional>

#include "core/security/secure_bytes.h"

namespace cw {

class DbPaths;
class FileSystemPort;
class KnownFolders;

// The copy of the bundle kept beside it ("coinwren.fidb.bak"): where it is,
// its label, and its proof before the keeper puts it in place of the bundle
// (which it keeps aside under a name no earlier restore used).
class LocalBackupRestore {
 public:
  static constexpr char kNoBackup[] = "No backup file found.";
  static constexpr char kNotThisAccount[] = "The backup file is damaged or belongs to another account.";

  LocalBackupRestore(const DbPaths& paths, const KnownFolders& folders, FileSystemPort& fs);

  QString backupPath() const;
  bool hasBackup() const;
  // "Restore from Backup (2026-03-05, 2 days ago)"; the plain label without a file.
  static QString label(std::optional<qint64> modifiedMs, qint64 nowMs);
  QString label(qint64 nowMs) const;

  // Throws FileSystemError(kNoBackup) without a backup, and StateError
  // (kNotThisAccount) unless it is a whole bundle whose database opens with
  // `key`, tried on an extracted copy in an owner-only temporary folder.
  void prove(const SecureBytes& key) const;
  // The same for the copy at `copyPath`, resolved beforehand. Safe on a worker.
  static void proveCopy(const QString& copyPath, const SecureBytes& key, const KnownFolders& folders,
                        FileSystemPort& fs);
  // The bundle is replaced by the keeper (DataKeeper::replaceBundleWith).

 private:
  const DbPaths& paths_;
  const KnownFolders& folders_;
  FileSystemPort& fs_;
};

// Whether the bundle at `bundlePath` is whole and its database opens with
// `key` with every page sound, proven on a copy in an owner-only temporary
// folder. Never throws.
bool bundleOpensWithKey(const QString& bundlePath, const SecureBytes& key, const KnownFolders& folders,
                        FileSystemPort& fs);

}  // namespace cw
