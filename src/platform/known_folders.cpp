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
  if (appData.isEmpty()) return std::nullopt;
  return appData;
#else
  if (QDir::homePath().isEmpty() || QDir::homePath() == QStringLiteral("/")) {
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) return std::nullopt;
  }
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return std::nullopt;
  return data;
#endif
}

}  // namespace cw
