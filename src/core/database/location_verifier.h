#pragma once

#include <QByteArray>
#include <QString>

#include "core/database/file_system_port.h"
#include "core/security/secure_bytes.h"

namespace cw {

class KnownFolders;

// The two proofs of a data-folder move: the copy is byte-identical, and its
// database opens with the master key.
class LocationVerifier {
 public:
  LocationVerifier(const KnownFolders& folders, FileSystemPort& fs = FileSystemPort::local(),
                   qint64 chunk = FileSystemPort::kDefaultChunk)
      : folders_(&folders), fs_(&fs), chunk_(chunk) {}

  // SHA-256 of the file, read as a stream. Throws FileSystemError.
  QByteArray sha256File(const QString& path) const;
  // Extracts the bundle's database to a temporary file, opens it with `key`
  // and runs "SELECT 1". False for any failure of those steps; throws only
  // when the temporary folder cannot be obtained. The temporary file is
  // always removed.
  bool canOpen(const QString& bundlePath, const SecureBytes& key) const;

 private:
  const KnownFolders* folders_;
  FileSystemPort* fs_;
  qint64 chunk_;
};

}  // namespace cw
