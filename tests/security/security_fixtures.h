#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "core/database/file_system_port.h"

namespace cw::test {

// The local file system with failures switched on by path fragment.
class FaultyFileSystem : public FileSystemPort {
 public:
  struct Faults {
    QString openWrite;       // opening for writing fails
    QString write;           // writing fails once `writeAfter` bytes went to the file
    qint64 writeAfter = 0;
    QString corruptWrite;    // the first byte written is flipped
    QString read;            // reading fails after the first chunk
    QString rename;          // renaming from a matching path fails
    QString remove;
    QString makeDirs;
    QString list;
  };
  Faults faults;

  bool isFile(const QString& path) const override { return base().isFile(path); }
  bool isDir(const QString& path) const override { return base().isDir(path); }
  qint64 fileSize(const QString& path) const override { return base().fileSize(path); }
  qint64 lastModifiedMs(const QString& path) const override { return base().lastModifiedMs(path); }
  QStringList fileNames(const QString& dir) const override;
  void makeDirs(const QString& dir) override;
  std::unique_ptr<FileReadStream> openRead(const QString& path) override;
  std::unique_ptr<FileWriteStream> openWrite(const QString& path) override;
  void rename(const QString& from, const QString& to) override;
  void remove(const QString& path) override;

 private:
  static FileSystemPort& base() { return FileSystemPort::local(); }
  static bool hit(const QString& pattern, const QString& path) { return !pattern.isEmpty() && path.contains(pattern); }
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// A ZIP made by libzip in memory, deflated entries in the given order.
QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>>& entries);
// The entry names in order, and one entry's content, read back with libzip.
QStringList zipEntryNames(const QByteArray& zip);
// Compression method of each entry, in order.
QList<int> zipEntryMethods(const QByteArray& zip);
QByteArray zipEntry(const QByteArray& zip, const QString& name);
// Rewrites the uncompressed size an entry declares (local and central header).
void patchDeclaredSize(QByteArray& zip, const QString& entryName, quint32 size);

// An encrypted database file with one table and a row, closed again.
void createEncryptedDb(const QString& path, const QByteArray& key, const QString& note = QStringLiteral("hello"));

// Collects every Qt log message while alive.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  const QStringList& messages() const;
};

}  // namespace cw::test
