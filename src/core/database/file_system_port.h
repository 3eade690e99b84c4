#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "base/errors.h"

namespace cw {

class FileReadStream {
 public:
  virtual ~FileReadStream() = default;
  // Up to `max` bytes into `data`; 0 at the end. Throws FileSystemError.
  virtual qint64 read(char* data, qint64 max) = 0;
};

class FileWriteStream {
 public:
  virtual ~FileWriteStream() = default;
  virtual void write(const char* data, qint64 size) = 0;
  // Writes the bytes written so far out to the disk and waits for them, so
  // a long file reaches the disk in steps as it is written: the flush in
  // finish() is then short, and no other file's sync waits in the file
  // system's journal behind the whole file. Makes nothing durable on its own
  // (neither the size nor the name): finish() does. Throws FileSystemError.
  virtual void syncWritten() = 0;
  // Flushes to disk and closes. Throws FileSystemError.
  virtual void finish() = 0;
};

// Where a folder is: its device (volume) and its number on it.
struct FolderIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// The file operations of the data-folder code, behind one seam so tests can
// make any of them fail (a write after N bytes, a rename, a probe).
// Failures throw FileSystemError.
class FileSystemPort {
 public:
  virtual ~FileSystemPort() = default;
  // The machine's own file system.
  static FileSystemPort& local();

  virtual bool isFile(const QString& path) const = 0;
  virtual bool isDir(const QString& path) const = 0;
  virtual qint64 fileSize(const QString& path) const = 0;
  virtual qint64 lastModifiedMs(const QString& path) const = 0;
  // Names of the plain files directly inside `dir`, in listing order.
  virtual QStringList fileNames(const QString& dir) const = 0;
  // The folder's device and number, none when it cannot be read. A folder
  // on another device than its parent is a mount point.
  virtual std::optional<FolderIdentity> folderIdentity(const QString& dir) const;
  // Creates the folder with its parents; an existing folder is fine.
  virtual void makeDirs(const QString& dir) = 0;
  virtual std::unique_ptr<FileReadStream> openRead(const QString& path) = 0;
  // Creates or truncates.
  virtual std::unique_ptr<FileWriteStream> openWrite(const QString& path) = 0;
  // Replaces an existing `to`.
  virtual void rename(const QString& from, const QString& to) = 0;
  // rename(), and then the space of the file it replaced given back a few
  // megabytes at a time: a file system that discards what it frees holds
  // every other file's sync behind the discard of a long file freed at
  // once. The names change exactly as rename() changes them.
  virtual void renameReleasingInSteps(const QString& from, const QString& to) { rename(from, to); }
  // Deleting an absent file is no error.
  virtual void remove(const QString& path) = 0;
  // Makes the names inside `dir` durable: a rename, creation or removal there
  // survives a power cut once this returns. The machine's rename, remove and
  // makeDirs call it themselves before returning.
  virtual void syncDir(const QString& dir);

  // Built on the operations above.
  QByteArray readAll(const QString& path, qint64 chunk = kDefaultChunk);
  // Writes `bytes` to `path` + ".tmp", then renames it over `path`.
  void writeReplacing(const QString& path, const QByteArray& bytes);
  // Streams `from` into `to` (created or truncated); `onChunk` gets the bytes
  // copied so far after every chunk. A failed copy removes `to`.
  void copyFile(const QString& from, const QString& to, qint64 chunk = kDefaultChunk,
                const std::function<void(qint64)>& onChunk = {});
  // remove() that never throws.
  void removeQuietly(const QString& path) noexcept;

  static constexpr qint64 kDefaultChunk = 1 << 20;
};

// fsync of a folder, so the renames, creations and removals inside it are on
// the disk. Throws FileSystemError. For writers outside the port (QSaveFile
// users call syncParentFolder(path) after commit()).
void syncFolder(const QString& dir);
void syncParentFolder(const QString& path);
QString parentFolder(const QString& path);

// Path text joined with the platform's separator.
QString joinPath(const QString& dir, const QString& name);

}  // namespace cw
