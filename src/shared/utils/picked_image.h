#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

class KnownFolders;

// All bytes of the file an image picker returned. A copy the picker left in
// the temporary or cache folder is deleted afterwards (failures to delete are
// ignored). Throws FileSystemError when the file cannot be read.
[[nodiscard]] QByteArray readPickedImage(const QString& path, const KnownFolders& folders);

}  // namespace cw
