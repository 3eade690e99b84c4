/*
 * Replaces a file in one step through QSaveFile, then syncs the parent folder once the rename has
 * succeeded.
 */
#include "shared/utils/atomic_file.h"

#include <QSaveFile>

#include "core/database/file_system_port.h"
#include "core/database/owner_only_files.h"
#include "base/errors.h"

namespace cw {

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Order matters: permissions are narrowed before any byte is written, and a short write stops
  // the chain before commit.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnlyFile) || file.write(bytes) != bytes.size() ||
      !file.commit())
    throw FileSystemError(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString());
  syncParentFolder(path);
}

}  // namespace cw
