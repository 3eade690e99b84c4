/*
 * Reads a picked file into memory and then deletes it if it lies in the temporary or cache folder.
 * A failed read throws before the deletion is reached.
 */
#include "shared/utils/picked_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/errors.h"
#include "platform/known_folders.h"

namespace cw {
namespace {

QString canonicalOrAbsolute(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // The canonical path is empty for a file that does not exist.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool liesInside(const QString& file, const QString& folder) {
  if (folder.isEmpty()) return false;
  QString root = canonicalOrAbsolute(folder);
  // Without the slash, "/tmp" would also match "/tmpdata/a.png".
  if (!root.endsWith(u'/')) root += u'/';
  return file.startsWith(root);
}

}  // namespace

QByteArray readPickedImage(const QString& path, const KnownFolders& folders) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileSystemError(QStringLiteral("Cannot open file: %1").arg(file.errorString()));
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw FileSystemError(QStringLiteral("Cannot read file: %1").arg(file.errorString()));
  }
  file.close();

  // File and folder are both resolved, so a folder reached through a symbolic link still matches.
  const QString resolved = canonicalOrAbsolute(path);
  if (liesInside(resolved, folders.temporary()) || liesInside(resolved, folders.cache())) {
    QFile::remove(path);  // clean-up only: a copy that stays behind does no harm
  }
  return bytes;
}

}  // namespace cw
