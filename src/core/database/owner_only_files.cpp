/*
 * Creates folders that only the owner can enter, and narrows existing files and folders to the
 * owner.
 */
#include "core/database/owner_only_files.h"

#include <QDir>
#include <QFileInfo>

namespace cw {

bool makeOwnerOnlyPath(const QString& dir) {
  const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
  // The folders still missing, outermost first.
  QStringList missing;
  // With only /a present, /a/b/c gives the list /a/b, /a/b/c, so each parent is made before its
  // child.
  for (QString at = clean; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
    missing.prepend(at);
    // A root is its own parent, so a missing root would loop forever.
    if (QFileInfo(at).absolutePath() == at) break;
  }
  for (const QString& folder : missing) {
    // A failed mkdir is accepted when the folder exists by now, for instance made by another
    // process.
    if (!QDir().mkdir(folder, kOwnerOnlyDir) && !QFileInfo(folder).isDir()) return false;
  }
  return QFileInfo(clean).isDir();
}

bool restrictToOwner(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || !info.exists()) return true;
#if defined(Q_OS_WIN)
  return true;
#else
  return QFile::setPermissions(path, info.isDir() ? kOwnerOnlyDir : kOwnerOnlyFile);
#endif
}

void restrictFolderToOwner(const QString& dir, const QStringList& patterns) {
  const QFileInfo info(dir);
  if (info.isSymLink() || !info.isDir()) return;
  restrictToOwner(dir);
  const QStringList names = QDir(dir).entryList(patterns, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) restrictToOwner(QDir(dir).filePath(name));
}

}  // namespace cw
