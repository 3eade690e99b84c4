/*
 * Streams a file through SHA-256 and, separately, test-opens a bundle through an extracted copy of
 * its database; LocationMigrator compares hashes before renaming the copy and test-opens it
 * afterwards.
 */
#include "core/database/location_verifier.h"

#include <vector>

#include "core/database/app_database.h"
#include "core/database/fidb_bundle.h"
#include "core/private_temp_dir.h"
#include "core/security/crypto.h"
#include "platform/known_folders.h"

namespace cw {

QByteArray LocationVerifier::sha256File(const QString& path) const {
  auto in = fs_->openRead(path);
  crypto::Sha256 hash;
  std::vector<char> buffer(static_cast<size_t>(chunk_));
  for (;;) {
    const qint64 n = in->read(buffer.data(), chunk_);
    if (n == 0) break;
    // Hashes n bytes, not chunk_: a short read leaves older bytes in the rest of the buffer.
    hash.addData(buffer.data(), n);
  }
  return hash.result();
}

bool LocationVerifier::canOpen(const QString& bundlePath, const SecureBytes& key) const {
  // A private folder of its own: removed with the copy on every path out.
  const QString tempDir = folders_->temporary();
  if (tempDir.isEmpty()) throw FileSystemError(QStringLiteral("No temporary folder"));
  fs_->makeDirs(tempDir);
  const PrivateTempDir temp(tempDir);
  const QString tempPath = temp.filePath(QStringLiteral("cw_loc_verify.db"));
  bool opened = false;
  try {
    FidbBundle(*fs_).extractDb(bundlePath, tempPath);
    QByteArray keyCopy = key.toByteArray();
    try {
      AppDatabase db(openEncryptedDatabaseAtPath(keyCopy, tempPath));
      wipeBytes(keyCopy);
      db.customSelect(QStringLiteral("SELECT 1"));
      opened = true;
      db.close();
    } catch (...) {
      wipeBytes(keyCopy);
      throw;
    }
  } catch (...) {
    // Matters when close() throws after opened was set to true: that counts as a failed check too,
    // and the exception goes no further.
    opened = false;
  }
  return opened;
}

}  // namespace cw
