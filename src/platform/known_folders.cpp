/*
 * Resolves the system folders through Qt, except the default data base, which comes from APPDATA
 * on Windows and from XDG rules elsewhere, and may be absent.
 */
#include "platform/known_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace cw {

QString SystemKnownFolders::applicationSupport() const {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
QString SystemKnownFolders::documents() const {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
QString SystemKnownFolders::cache() const { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
QString SystemKnownFolders::temporary() const { return QDir::tempPath(); }

std::optional<QString> SystemKnownFolders::appDataBase() const {
#if defined(Q_OS_WIN)
  const QString appData = qEnvironmentVariable("APPDATA");
  // An unset variable and an empty one both end here.
  if (appData.isEmpty()) return std::nullopt;
  return appData;
#else
  // The XDG data folder; without a home (and no absolute XDG_DATA_HOME)
  // there is none.
  const QString home = QDir::homePath();
  // QDir::homePath falls back to the root path when HOME is unset, so "/" counts as no home.
  const bool hasHome = !home.isEmpty() && home != QDir::rootPath();
  const bool hasXdg = QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME"));
  if (!hasHome && !hasXdg) return std::nullopt;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // With XDG_DATA_HOME=/srv/data/ this returns /srv/data, even without a home.
  if (!data.isEmpty() && QDir::isAbsolutePath(data)) return QDir::cleanPath(data);
  // A relative XDG_DATA_HOME is invalid; the standard default applies.
  if (!hasHome) return std::nullopt;
  return home + QStringLiteral("/.local/share");
#endif
}

}  // namespace cw
