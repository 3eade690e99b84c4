/*
 * Gives the object a private folder for its lifetime, makes owner-only files in it, and clears
 * folders that earlier runs left behind. The QTemporaryDir member owns the folder and deletes it
 * when destroyed, so paths handed out by path, filePath and createFile stop being valid with the
 * object.
 */
#include "core/private_temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/database/owner_only_files.h"
#include "base/errors.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace cw {

PrivateTempDir::PrivateTempDir(const QString& parentFolder) {
  if (parentFolder.isEmpty() || !makeOwnerOnlyPath(parentFolder))
    throw FileSystemError(QStringLiteral("No temporary folder"));
  // QTemporaryDir makes the folder 0700 under a name nobody could guess.
  dir_ = std::make_unique<QTemporaryDir>(QDir(parentFolder).filePath(QString::fromLatin1(kPrefix) + "XXXXXX"));
  if (!dir_->isValid()) throw FileSystemError(QStringLiteral("Cannot create a private temporary folder"));
}

// Defined here because the header merely forward-declares QTemporaryDir, and unique_ptr needs the
// full type to delete it.
PrivateTempDir::~PrivateTempDir() = default;

QString PrivateTempDir::path() const { return dir_->path(); }

QString PrivateTempDir::filePath(const QString& name) const { return dir_->filePath(name); }

QString PrivateTempDir::createFile(const QString& name) const {
  const QString path = filePath(name);
  QFile file(path);
  // The permissions go in with the open call, so the file is not there with wider ones first.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
    throw FileSystemError(QStringLiteral("Cannot create ") + path + QStringLiteral(": ") + file.errorString());
  return path;
}

// Matches by name, not by age, so a folder in live use would be deleted too.
void PrivateTempDir::sweepStale(const QString& parentFolder) {
  if (parentFolder.isEmpty()) return;
  QDir base(parentFolder);
  const QStringList stale = base.entryList({QString::fromLatin1(kPrefix) + QStringLiteral("*")},
                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& name : stale) {
    const QString path = base.filePath(name);
    const QFileInfo info(path);
    if (info.isSymLink()) continue;
#ifdef Q_OS_UNIX
    // In a shared parent, another user's folder can carry the same prefix; it is left alone.
    if (info.ownerId() != static_cast<uint>(::getuid())) continue;
#endif
    QDir(path).removeRecursively();
  }
}

}  // namespace cw
