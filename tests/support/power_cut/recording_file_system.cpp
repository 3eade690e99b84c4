/*
 * Carries out file and folder changes with system calls, each run as a callback inside the
 * PowerCutDisk so that the model follows the real result. openWrite() returns a stream that
 * appends through its own descriptor and makes its data durable in finish(). The file's name is a
 * separate matter and stays unsynced until syncDir() runs on its folder, which makeDirs(),
 * rename() and remove() do themselves. Failures are thrown as FileSystemError.
 */
#include "support/power_cut/recording_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace cw::powercut {

namespace {

[[noreturn]] void failed(const QString& what, const QString& path) {
  throw FileSystemError(what + QStringLiteral(" failed, path = '") + path + QStringLiteral("': ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
}

class RecordingWriteStream : public FileWriteStream {
 public:
  RecordingWriteStream(PowerCutDisk& disk, int fd, int id, QString path, bool skipSync)
      : disk_(disk), fd_(fd), id_(id), path_(std::move(path)), skipSync_(skipSync) {}
  // Closes a stream that never got through finish(). No sync happens here, so the data stays as
  // durable as it was.
  ~RecordingWriteStream() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(const char* data, qint64 size) override {
    const bool ok = disk_.write(id_, offset_, data, size, [&] {
      qint64 done = 0;
      // pwrite may take only part of the data: of 1000 bytes it may write 600, and the next round
      // writes 400 at `offset_` + 600. The model sees one change of 1000 bytes either way.
      while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, static_cast<size_t>(size - done), offset_ + done);
        if (n <= 0) return false;
        done += n;
      }
      return true;
    });
    if (!ok) failed(QStringLiteral("Write"), path_);
    offset_ += size;
  }
  // As the machine's stream does: the data written since, waited for.
  void syncWritten() override {
    // An empty range must not go further, since sync_file_range takes a length of 0 as everything
    // to the end of the file.
    if (skipSync_ || offset_ == synced_) return;
    if (!disk_.syncRange(id_, synced_, offset_ - synced_, [&] {
          return ::sync_file_range(fd_, synced_, offset_ - synced_,
                                   SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) ==
                 0;
        }))
      failed(QStringLiteral("Flush"), path_);
    synced_ = offset_;
  }
  void finish() override {
    if (!skipSync_ && !disk_.sync(id_, [&] { return ::fsync(fd_) == 0; })) failed(QStringLiteral("Flush"), path_);
    ::close(fd_);
    // Keeps the destructor from closing the descriptor twice. If the fsync fails, the throw comes
    // before this and the destructor closes it.
    fd_ = -1;
  }

 private:
  PowerCutDisk& disk_;
  int fd_;
  int id_;
  QString path_;
  bool skipSync_;
  qint64 offset_ = 0;
  qint64 synced_ = 0;
};

}  // namespace

void RecordingFileSystem::makeDirs(const QString& dir) {
  QStringList missing;
  // Collects missing folders outermost first: for /a/b/c with only /a present, /a/b and then
  // /a/b/c. The parent check stops the walk at the root.
  for (QString d = cleanPath(dir); !QFileInfo(d).exists() && parentOf(d) != d; d = parentOf(d)) missing.prepend(d);
  for (const QString& d : missing) {
    if (!disk_.makeDir(d, [&] { return QDir().mkdir(d); })) failed(QStringLiteral("Creation of folder"), d);
    if (!faults_.skipFolderSync) syncDir(parentOf(d));
  }
  // Also catches a path that exists but is not a folder, for which the loop finds nothing to
  // create.
  if (!QFileInfo(dir).isDir()) failed(QStringLiteral("Creation of folder"), dir);
}

std::unique_ptr<FileWriteStream> RecordingFileSystem::openWrite(const QString& path) {
  int fd = -1;
  const QByteArray native = QFile::encodeName(path);
  const int id = disk_.open(path, true, [&] {
    fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd >= 0;
  });
  if (id < 0 || fd < 0) failed(QStringLiteral("Cannot open file"), path);
  return std::make_unique<RecordingWriteStream>(disk_, fd, id, path, faults_.skipFileSync);
}

void RecordingFileSystem::rename(const QString& from, const QString& to) {
  if (!disk_.rename(from, to, [&] {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
      }))
    failed(QStringLiteral("Rename"), from);
  if (faults_.skipFolderSync) return;
  syncDir(parentOf(to));
  if (parentOf(from) != parentOf(to)) syncDir(parentOf(from));
}

void RecordingFileSystem::remove(const QString& path) {
  // A missing file is not an error. exists() follows links, so the second test lets a dangling
  // link still be deleted.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return;
  if (!disk_.remove(path, [&] { return ::unlink(QFile::encodeName(path).constData()) == 0; }))
    failed(QStringLiteral("Deletion"), path);
  if (!faults_.skipFolderSync) syncDir(parentOf(path));
}

void RecordingFileSystem::syncDir(const QString& dir) {
  // A folder outside the model is synced directly, and its exception reaches the caller unchanged.
  if (!disk_.tracks(dir)) return syncFolder(dir);
  if (!disk_.syncDir(dir, [&] {
        try {
          syncFolder(dir);
          return true;
        } catch (const std::exception&) {
          return false;
        }
      }))
    failed(QStringLiteral("Folder sync"), dir);
}

}  // namespace cw::powercut
