#include "support.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace cw::fuzz {

const QString& scratchDir() {
  static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
  static const QString path = dir->path();
  return path;
}

QString writeScratch(const QString& name, const QByteArray& bytes) {
  const QString path = scratchDir() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
  file.write(bytes);
  return path;
}

}  // namespace cw::fuzz
