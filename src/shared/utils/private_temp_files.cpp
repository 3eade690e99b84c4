/*
 * Keeps decrypted or otherwise short-lived copies out of shared view by writing them to one
 * randomly named folder per process, restricted to its owner. The first write creates the folder
 * and registers its removal with the session's clear hook; later writes reuse it. Folders left by
 * earlier runs are found by their name prefix and swept.
 */
#include "shared/utils/private_temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/app_session.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace cw {

namespace {

QString& rootOverride() {
  static QString r;
  return r;
}

QString& folder() {
  static QString f;
  return f;
}

QString safeName(const QString& fileName) {
  QString base = QFileInfo(fileName).fileName();
  QString out;
  for (QChar ch : base) out += (ch.isLetterOrNumber() || ch == '.' || ch == '-' || ch == '_' || ch == ' ') ? ch : '_';
  while (out.startsWith('.')) out.remove(0, 1);
  // Leading dots are gone by now, so "..." ends up empty and gets this name, while "../.env"
  // becomes "env".
  if (out.isEmpty()) out = QStringLiteral("attachment");
  return out.left(120);
}

constexpr QFile::Permissions kOwnerDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

QString PrivateTempFiles::safeFileName(const QString& fileName) { return safeName(fileName); }

QString PrivateTempFiles::root() { return rootOverride().isEmpty() ? QDir::tempPath() : rootOverride(); }

void PrivateTempFiles::setRootForTesting(const QString& r) {
  // Has to come before the switch, so that copies under the old root do not stay behind.
  removeAll();
  rootOverride() = r;
}

QString PrivateTempFiles::currentFolder() { return folder(); }

QString PrivateTempFiles::write(const QByteArray& bytes, const QString& fileName) {
  // The folder may have been deleted from outside; a new one is made then.
  if (folder().isEmpty() || !QDir(folder()).exists()) {
    const QString name = QString::fromLatin1(kFolderPrefix) +
                         QString::number(QRandomGenerator::system()->generate64(), 36);
    QDir base(root());
    // Fails when the name already exists, so a folder made by someone else is not taken over.
    if (!base.mkdir(name)) return {};
    const QString path = base.filePath(name);
    if (!QFile::setPermissions(path, kOwnerDir)) {
      QDir(path).removeRecursively();
      return {};
    }
    // Recorded only once the permissions are set; until then a failure leaves no folder in use.
    folder() = path;
    // Locking takes the copies with it.
    static const bool hooked = [] {
      // The static makes this run once, however often the folder is recreated.
      AppSession::addClearHook([] { PrivateTempFiles::removeAll(); });
      return true;
    }();
    (void)hooked;
  }
  // A sub-folder per file keeps the original name and avoids clashes.
  QDir dir(folder());
  const QString sub = QString::number(QRandomGenerator::system()->generate64(), 36);
  if (!dir.mkdir(sub) || !QFile::setPermissions(dir.filePath(sub), kOwnerDir)) return {};
  const QString path = QDir(dir.filePath(sub)).filePath(safeName(fileName));
  QFile file(path);
  // Created empty and owner-only before any byte goes in.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
  // Flushing here brings out write errors, such as a full disk, that buffering would hide until
  // closing. The partial file is then removed.
  if (!file.setPermissions(kOwnerFile) || file.write(bytes) != bytes.size() || !file.flush()) {
    file.close();
    QFile::remove(path);
    return {};
  }
  file.close();
  return path;
}

void PrivateTempFiles::removeAll() {
  // An empty path makes QDir mean the working directory, which would be deleted without this
  // check.
  if (!folder().isEmpty()) QDir(folder()).removeRecursively();
  folder().clear();
}

void PrivateTempFiles::sweepStale() {
  QDir base(root());
  const QStringList stale =
      base.entryList({QString::fromLatin1(kFolderPrefix) + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : stale) {
    const QString path = base.filePath(name);
    // The folder in use carries the same prefix and has to survive the sweep.
    if (path == folder()) continue;
    // Only folders of this user; symbolic links are not followed.
    const QFileInfo info(path);
    if (info.isSymLink()) continue;
#ifdef Q_OS_UNIX
    if (info.ownerId() != static_cast<uint>(::getuid())) continue;
#endif
    QDir(path).removeRecursively();
  }
}

}  // namespace cw
