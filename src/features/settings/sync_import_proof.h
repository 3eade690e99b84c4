#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/security/secure_bytes.h"

namespace cw {

class FileSystemPort;
class KnownFolders;

// An import file proven to be this account's data before anything local is
// replaced: a database that opens with the session key, or a bundle whose
// database does. The proof runs on copies in an owner-only temporary folder,
// so the chosen file itself is never opened (nor upgraded) in place.
class SyncImportProof {
 public:
  static constexpr char kNotThisAccount[] = "This file is not a Coinwren backup of this account.";

  SyncImportProof(const KnownFolders& folders, FileSystemPort& fs);
  ~SyncImportProof();

  // The path of a plain database holding the file's data (a proven copy in
  // the private folder, which lives as long as this object). Throws
  // SyncError(kNotThisAccount) for anything else.
  QString stage(const QString& path, const SecureBytes& key);

 private:
  const KnownFolders& folders_;
  FileSystemPort& fs_;
  std::unique_ptr<QTemporaryDir> temp_;
};

// Whether the plain database at `dbPath` opens with `key` (tried in place:
// give it a copy). Never throws.
bool databaseOpensWithKey(const QString& dbPath, const SecureBytes& key);

}  // namespace cw
