/*
 * Gives the fuzz programs a scratch folder on disk and a file system held in memory. The in-memory
 * streams work on the file table of MemoryFileSystem: a reader takes its bytes when opened, while
 * a writer changes the table directly with each write. Opening or renaming a missing file throws
 * FileSystemError.
 */
#include "support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "base/errors.h"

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

namespace cw::fuzz {

namespace {

class MemoryRead : public FileReadStream {
 public:
  explicit MemoryRead(QByteArray bytes) : bytes_(std::move(bytes)) {}
  qint64 read(char* data, qint64 max) override {
    // Cut to what is left, so a read at the end returns 0.
    const qint64 n = std::min<qint64>(max, bytes_.size() - pos_);
    std::memcpy(data, bytes_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }

 private:
  QByteArray bytes_;
  qint64 pos_ = 0;
};

class MemoryWrite : public FileWriteStream {
 public:
  // Clearing through operator[] also creates the entry, so a file exists, empty, before its first
  // write.
  MemoryWrite(MemoryFileSystem& fs, QString path) : fs_(fs), path_(std::move(path)) { fs_.files[path_].clear(); }
  void write(const char* data, qint64 size) override { fs_.files[path_].append(data, size); }
  void syncWritten() override {}
  void finish() override {}

 private:
  // A reference, so the file system must outlive its writers.
  MemoryFileSystem& fs_;
  QString path_;
};

}  // namespace

std::unique_ptr<FileReadStream> MemoryFileSystem::openRead(const QString& path) {
  if (!files.contains(path)) throw FileSystemError(QStringLiteral("No such file: ") + path);
  return std::make_unique<MemoryRead>(files.value(path));
}

std::unique_ptr<FileWriteStream> MemoryFileSystem::openWrite(const QString& path) {
  return std::make_unique<MemoryWrite>(*this, path);
}

void MemoryFileSystem::rename(const QString& from, const QString& to) {
  if (!files.contains(from)) throw FileSystemError(QStringLiteral("No such file: ") + from);
  // take() removes the old name, and insert() replaces a file already at the new one.
  files.insert(to, files.take(from));
}

}  // namespace cw::fuzz
