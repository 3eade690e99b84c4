#pragma once

#include <QFuture>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/security/secure_bytes.h"

namespace cw {

class FileSystemPort;

// An import file proven to be this account's data before anything local is
// replaced: a database that opens with the session key, or a bundle whose
// database does. The proof runs on copies in an owner-only temporary folder,
// so the chosen file itself is never opened (nor upgraded) in place.
class SyncImportProof {
 public:
  static constexpr char kNotThisAccount[] = "This file is not a Coinwren backup of this account.";

  // `temporaryFolder` is the platform's temporary folder, resolved by the caller.
  SyncImportProof(QString temporaryFolder, FileSystemPort& fs);
  ~SyncImportProof();

  // The path of a plain database holding the file's data (a proven copy in
  // the private folder, which lives as long as this object). Throws
  // SyncError(kNotThisAccount) for anything else.
  QString stage(const QString& path, const SecureBytes& key);

 private:
  QString temporaryFolder_;
  FileSystemPort& fs_;
  std::unique_ptr<QTemporaryDir> temp_;
};

// A proven import waiting for its hand-over: the staged copy already holds
// the time of the import as its last load time.
struct StagedSyncImport {
  std::shared_ptr<SyncImportProof> proof;  // the private folder goes with it
  QString path;
};

// Proves and stages `path` (SyncImportProof::stage), then writes
// `loadedAtMs` as the staged copy's last load time, the copy upgraded to
// this version's schema. Touches only the picked file and copies in a
// private folder, never the working file, so a worker may run it.
[[nodiscard]] StagedSyncImport stageSyncImport(const QString& path, const QString& temporaryFolder,
                                               const SecureBytes& key, qint64 loadedAtMs);
// The same on a worker; the future fails with what stageSyncImport throws.
[[nodiscard]] QFuture<StagedSyncImport> stageSyncImportInBackground(const QString& path, const QString& temporaryFolder,
                                                                    KeyBytes key, qint64 loadedAtMs);

// Whether the plain database at `dbPath` opens with `key` and every page
// reads back sound (tried in place: give it a copy). Never throws.
bool databaseOpensWithKey(const QString& dbPath, const SecureBytes& key);

}  // namespace cw
