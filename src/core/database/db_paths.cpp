/*
 * Works out where the default folder, the working database and the bundle lie, and brings files
 * left under older names to those places. The path getters are not pure lookups: they may create
 * the default folder, rename a left-over working file or adopt a legacy database on the way. The
 * two static members carry the start-up decision for the whole process, and the canonical path
 * helpers let folders be compared however they are spelled.
 */
#include "core/database/db_paths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/known_folders.h"

namespace cw {

std::optional<QString> DbPaths::primaryDbDirectory;
bool DbPaths::locationFallbackPending = false;

namespace {

QString missingBaseMessage() {
#if defined(Q_OS_WIN)
  return QStringLiteral("APPDATA environment variable not set");
#else
  return QStringLiteral("HOME environment variable not set");
#endif
}

constexpr const char* kDbSideSuffixes[] = {"-wal", "-shm"};
const QString kAdoptingSuffix = QStringLiteral(".adopting");

}  // namespace

QString DbPaths::getDefaultDbDirectory() const {
  const std::optional<QString> base = folders_->appDataBase();
  if (!base || base->isEmpty()) throw StateError(missingBaseMessage());
  const QString dir = joinPath(*base, QLatin1String(kDefaultDataFolderName));
  fs_->makeDirs(dir);
  return dir;
}

QString DbPaths::getPrimaryDbDirectory() const {
  if (primaryDbDirectory) return *primaryDbDirectory;
  return getDefaultDbDirectory();
}

QString DbPaths::getWorkingDbPath() const {
  const QString dir = getDefaultDbDirectory();
  const QString working = joinPath(dir, QLatin1String(kWorkingDbFileName));
  const QString leftover = joinPath(dir, QLatin1String(kLeftoverWorkingDbFileName));
  // Renamed only when the working file is missing, so a left-over does not replace one that is
  // present.
  if (!fs_->isFile(working) && fs_->isFile(leftover)) fs_->rename(leftover, working);
  return working;
}

QString DbPaths::getLocalDbPath() const {
  const QString primary = getPrimaryDbDirectory();
  const QString bundle = joinPath(primary, QLatin1String(kBundleFileName));
  // Compared in canonical form, so a chosen folder that leads to the default one through a link
  // also counts. The path is returned whether or not a bundle exists there.
  if (canonicalFolderPath(primary) == canonicalFolderPath(getDefaultDbDirectory()) && !fs_->isFile(bundle))
    adoptLegacyDatabase(bundle);
  return bundle;
}

// Copies the first legacy database found (with its side files) next to the
// bundle name. Everything is copied under temporary names first and the main
// file is renamed into place last, so an adoption that stops half way leaves
// neither a truncated database at the bundle path nor a database without
// its write-ahead log; the sources are deleted only after that.
void DbPaths::adoptLegacyDatabase(const QString& bundlePath) const {
  QStringList candidates;
  for (const QString& folder : {folders_->applicationSupport(), folders_->documents()}) {
    if (folder.isEmpty()) continue;
    candidates << joinPath(folder, QStringLiteral("coinwren.fidb")) << joinPath(folder, QStringLiteral("coinwren.db"));
  }
  for (const QString& candidate : candidates) {
    if (!fs_->isFile(candidate)) continue;
    QStringList sides;
    for (const char* suffix : kDbSideSuffixes)
      if (fs_->isFile(candidate + QLatin1String(suffix))) sides << QLatin1String(suffix);
    // Side files already under their final names, so the catch block can take them back if a later
    // rename fails.
    QStringList placed;
    try {
      fs_->copyFile(candidate, bundlePath + kAdoptingSuffix);
      for (const QString& suffix : sides) fs_->copyFile(candidate + suffix, bundlePath + suffix + kAdoptingSuffix);
      for (const QString& suffix : sides) {
        fs_->rename(bundlePath + suffix + kAdoptingSuffix, bundlePath + suffix);
        placed << bundlePath + suffix;
      }
      fs_->rename(bundlePath + kAdoptingSuffix, bundlePath);
    } catch (const std::exception&) {
      fs_->removeQuietly(bundlePath + kAdoptingSuffix);
      for (const QString& suffix : sides) fs_->removeQuietly(bundlePath + suffix + kAdoptingSuffix);
      for (const QString& path : placed) fs_->removeQuietly(path);
      // The sources have not been deleted at this point and the main file was not put in place, so
      // a later getLocalDbPath can try again.
      return;
    }
    for (const QString& suffix : sides) fs_->removeQuietly(candidate + suffix);
    fs_->removeQuietly(candidate);
    return;  // only the first existing candidate is ever looked at
  }
}

bool DbPaths::isUsableDir(FileSystemPort& fs, const QString& dir) {
  try {
    if (!fs.isDir(dir)) return false;
    // A real write shows refusals that the folder's existence does not, such as a read-only mount.
    const QString probe = joinPath(dir, QLatin1String(kProbeFileName));
    auto out = fs.openWrite(probe);
    out->write("ok", 2);
    out->finish();
    fs.remove(probe);
    return true;
  } catch (...) {
    return false;
  }
}

QString canonicalFolderPath(const QString& path) {
  QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Resolve links on the longest existing prefix; keep the rest as written.
  QString existing = absolute;
  QString rest;
  // Moves missing parts from the end of `existing` to the front of `rest`. With /data/link
  // pointing to /mnt/x and /data/link/new/sub not there yet, `rest` grows from /sub to /new/sub
  // and the result is /mnt/x/new/sub.
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) {
      existing.clear();
      break;
    }
    rest = existing.mid(slash) + rest;
    existing = existing.left(slash);
  }
  QString resolved = absolute;
  if (!existing.isEmpty()) {
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (!canonical.isEmpty()) resolved = QDir::cleanPath(canonical + rest);
  }
  return QDir::toNativeSeparators(resolved);
}

bool isSameOrInside(const QString& inner, const QString& outer) {
#if defined(Q_OS_WIN)
  constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
  constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  // The closing separator keeps the prefix test on whole folder names: /data/foobar starts with
  // /data/foo, but /data/foobar/ does not start with /data/foo/.
  auto withSeparator = [](QString p) {
    if (!p.endsWith(QDir::separator())) p += QDir::separator();
    return p;
  };
  return withSeparator(canonicalFolderPath(inner)).startsWith(withSeparator(canonicalFolderPath(outer)), cs);
}

}  // namespace cw
