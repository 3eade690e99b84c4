#pragma once

#include <QByteArray>
#include <QString>

namespace cw::fuzz {

// A private folder for the run, removed at exit.
const QString& scratchDir();
// Writes `bytes` to `name` inside the scratch folder and answers its path.
QString writeScratch(const QString& name, const QByteArray& bytes);
// The input as UTF-8 text (invalid sequences replaced, as a reader would).
inline QString text(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace cw::fuzz

#include <QHash>

#include "core/database/file_system_port.h"

namespace cw::fuzz {

// Files in memory: the readers meet the same bytes without a disk write
// (and its flush) per input.
class MemoryFileSystem : public FileSystemPort {
 public:
  QHash<QString, QByteArray> files;

  bool isFile(const QString& path) const override { return files.contains(path); }
  bool isDir(const QString&) const override { return true; }
  qint64 fileSize(const QString& path) const override { return files.value(path).size(); }
  qint64 lastModifiedMs(const QString&) const override { return 0; }
  QStringList fileNames(const QString&) const override { return files.keys(); }
  void makeDirs(const QString&) override {}
  std::unique_ptr<FileReadStream> openRead(const QString& path) override;
  std::unique_ptr<FileWriteStream> openWrite(const QString& path) override;
  void rename(const QString& from, const QString& to) override;
  void remove(const QString& path) override { files.remove(path); }
};

}  // namespace cw::fuzz
