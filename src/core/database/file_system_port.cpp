#include "core/database/file_system_port.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/database/owner_only_files.h"
#endif

namespace cw {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason, int osError = 0) {
  throw FileSystemError(what + QStringLiteral(" failed, path = '") + path + QStringLiteral("': ") + reason, osError);
}

// A failure of the call just made: its error number travels with the error,
// and a reason the toolkit could not name is the system's own text.
[[noreturn]] void failNow(const QString& what, const QString& path, QString reason) {
  const int osError = errno;
  if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && osError != 0)
    reason = QString::fromLocal8Bit(std::strerror(osError));
  fail(what, path, reason, osError);
}

// The folders mkpath(dir) would create, outermost first.
QStringList missingFolders(const QString& dir) {
  QStringList missing;
  QString d = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
  while (!QFileInfo(d).exists()) {
    missing.prepend(d);
    const QString up = parentFolder(d);
    if (up == d) break;
    d = up;
  }
  return missing;
}

class LocalReadStream : public FileReadStream {
 public:
  explicit LocalReadStream(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) failNow(QStringLiteral("Cannot open file"), path, file_.errorString());
  }
  qint64 read(char* data, qint64 max) override {
    const qint64 n = file_.read(data, max);
    if (n < 0) failNow(QStringLiteral("Read"), file_.fileName(), file_.errorString());
    return n;
  }

 private:
  QFile file_;
};

class LocalWriteStream : public FileWriteStream {
 public:
  explicit LocalWriteStream(const QString& path) : file_(path) {
    // Owner-only when created, and an older file written over becomes so.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnlyFile))
      failNow(QStringLiteral("Cannot open file"), path, file_.errorString());
    restrictToOwner(path);
  }
  void write(const char* data, qint64 size) override {
    // A write cut short is tried on: the failure that ends it carries the
    // system's own cause (a full disk), never "Unknown error".
    while (size > 0) {
      errno = 0;
      const qint64 n = file_.write(data, size);
      if (n <= 0) failNow(QStringLiteral("Write"), file_.fileName(), file_.errorString());
      data += n;
      size -= n;
      written_ += n;
    }
  }
  void syncWritten() override {
    if (!file_.flush()) failNow(QStringLiteral("Flush"), file_.fileName(), file_.errorString());
#if defined(Q_OS_LINUX)
    // The data alone, written out and waited for: the size and the block map
    // are left to finish().
    if (written_ > synced_ &&
        ::sync_file_range(file_.handle(), synced_, written_ - synced_,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
        errno != ENOSYS && errno != EINVAL && errno != ESPIPE && errno != EOPNOTSUPP)
      failNow(QStringLiteral("Flush"), file_.fileName(), QString());
    // A file system that cannot sync a range leaves it all to finish().
    synced_ = written_;
#elif !defined(Q_OS_WIN)
    if (::fdatasync(file_.handle()) != 0) failNow(QStringLiteral("Flush"), file_.fileName(), QString());
#endif
  }
  void finish() override {
    if (!file_.flush()) failNow(QStringLiteral("Flush"), file_.fileName(), file_.errorString());
#if !defined(Q_OS_WIN)
    if (::fsync(file_.handle()) != 0) failNow(QStringLiteral("Flush"), file_.fileName(), QString());
#endif
    file_.close();
  }

 private:
  QFile file_;
  qint64 written_ = 0;
  qint64 synced_ = 0;  // written out by syncWritten() up to here
};

class LocalFileSystem : public FileSystemPort {
 public:
  bool isFile(const QString& path) const override { return QFileInfo(path).isFile(); }
  bool isDir(const QString& path) const override { return QFileInfo(path).isDir(); }
  qint64 fileSize(const QString& path) const override {
    QFileInfo info(path);
    if (!info.isFile()) fail(QStringLiteral("Stat"), path, QStringLiteral("no such file"), ENOENT);
    return info.size();
  }
  qint64 lastModifiedMs(const QString& path) const override {
    QFileInfo info(path);
    if (!info.exists()) fail(QStringLiteral("Stat"), path, QStringLiteral("no such file"), ENOENT);
    return info.lastModified().toMSecsSinceEpoch();
  }
  QStringList fileNames(const QString& dir) const override {
    QDir d(dir);
    if (!d.exists()) fail(QStringLiteral("Directory listing"), dir, QStringLiteral("no such folder"), ENOENT);
    return d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  }
  void makeDirs(const QString& dir) override {
    const QStringList created = missingFolders(dir);
    if (!makeOwnerOnlyPath(dir)) fail(QStringLiteral("Creation of folder"), dir, QStringLiteral("refused"));
    for (const QString& d : created) syncDir(parentFolder(d));
  }
  std::unique_ptr<FileReadStream> openRead(const QString& path) override {
    return std::make_unique<LocalReadStream>(path);
  }
  std::unique_ptr<FileWriteStream> openWrite(const QString& path) override {
    return std::make_unique<LocalWriteStream>(path);
  }
  void rename(const QString& from, const QString& to) override {
#if defined(Q_OS_WIN)
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail(QStringLiteral("Rename"), from, QStringLiteral("refused"));
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
      failNow(QStringLiteral("Rename"), from, QString());
#endif
    // The step after a rename counts on it: it must outlive a power cut.
    syncDir(parentFolder(to));
    if (parentFolder(from) != parentFolder(to)) syncDir(parentFolder(from));
  }
#if !defined(Q_OS_WIN)
  void renameReleasingInSteps(const QString& from, const QString& to) override {
    // The file replaced, held open: the rename then frees none of its space.
    struct Held {
      int fd;
      ~Held() {
        if (fd >= 0) ::close(fd);
      }
    } held{::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    rename(from, to);
    struct stat st {};
    // Only a regular file no name reaches any more is cut, and only while
    // nothing else holds it open (a write lease is granted only then, and no
    // one can open it again): a reader of the old copy reads it whole.
    if (held.fd < 0 || ::fstat(held.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 0) return;
#if defined(Q_OS_LINUX)
    if (::fcntl(held.fd, F_SETLEASE, F_WRLCK) != 0) return;
#else
    return;
#endif
    constexpr off_t kStep = 4 << 20;
    for (off_t size = st.st_size; size > 0;) {
      size = std::max<off_t>(0, size - kStep);
      // Each step's frees committed by themselves; what is left goes with the close.
      if (::ftruncate(held.fd, size) != 0 || ::fsync(held.fd) != 0) return;
    }
  }
#endif
  void remove(const QString& path) override {
    QFile f(path);
    if (!f.exists() && !QFileInfo(path).isSymLink()) return;
    if (!f.remove()) failNow(QStringLiteral("Deletion"), path, f.errorString());
    syncDir(parentFolder(path));
  }
};

}  // namespace

void FileSystemPort::syncDir(const QString& dir) { syncFolder(dir); }

std::optional<FolderIdentity> FileSystemPort::folderIdentity(const QString& dir) const {
#if defined(Q_OS_WIN)
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(dir).utf16()), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return FolderIdentity{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
  struct stat st {};
  if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return FolderIdentity{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

void syncFolder(const QString& dir) {
#if !defined(Q_OS_WIN)
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failNow(QStringLiteral("Folder sync"), dir, QString());
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; nothing more can be done there.
  if (rc != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
    fail(QStringLiteral("Folder sync"), dir, QString::fromLocal8Bit(std::strerror(error)), error);
#else
  Q_UNUSED(dir);  // no folder handle to sync there: the rename asks for write-through instead
#endif
}

void syncParentFolder(const QString& path) { syncFolder(parentFolder(path)); }

QString parentFolder(const QString& path) { return QFileInfo(path).absolutePath(); }

FileSystemPort& FileSystemPort::local() {
  static LocalFileSystem fs;
  return fs;
}

QByteArray FileSystemPort::readAll(const QString& path, qint64 chunk) {
  auto in = openRead(path);
  // Read straight into a buffer of the file's size: a growing buffer copies a
  // 30 MB database several times over and faults every page in again.
  qint64 expected = 0;
  try {
    expected = fileSize(path);
  } catch (const std::exception&) {
    expected = 0;
  }
  QByteArray out;
  qint64 used = 0;
  out.resize(std::max<qint64>(expected, 0) + 1);
  for (;;) {
    if (used == out.size()) out.resize(std::max<qint64>(out.size() * 2, used + chunk));
    const qint64 n = in->read(out.data() + used, std::min<qint64>(chunk, out.size() - used));
    if (n <= 0) break;
    used += n;
  }
  out.truncate(used);
  return out;
}

void FileSystemPort::writeReplacing(const QString& path, const QByteArray& bytes) {
  const QString tmp = path + QStringLiteral(".tmp");
  try {
    auto out = openWrite(tmp);
    out->write(bytes.constData(), bytes.size());
    out->finish();
    rename(tmp, path);
  } catch (...) {
    removeQuietly(tmp);
    throw;
  }
}

void FileSystemPort::copyFile(const QString& from, const QString& to, qint64 chunk,
                              const std::function<void(qint64)>& onChunk) {
  try {
    auto in = openRead(from);
    auto out = openWrite(to);
    std::vector<char> buffer(static_cast<size_t>(chunk));
    qint64 done = 0;
    for (;;) {
      const qint64 n = in->read(buffer.data(), chunk);
      if (n == 0) break;
      out->write(buffer.data(), n);
      done += n;
      if (onChunk) onChunk(done);
    }
    out->finish();
  } catch (...) {
    removeQuietly(to);
    throw;
  }
}

void FileSystemPort::removeQuietly(const QString& path) noexcept {
  try {
    remove(path);
  } catch (...) {
    // Best effort: the caller is already failing or cleaning up.
  }
}

QString joinPath(const QString& dir, const QString& name) {
  QString base = QDir::toNativeSeparators(dir);
  if (!base.endsWith(QDir::separator())) base += QDir::separator();
  return base + name;
}

}  // namespace cw
