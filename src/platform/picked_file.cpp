#include "platform/picked_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cw {

namespace {

PickedFileRead judged(QByteArray bytes, qint64 maxBytes) {
  if (bytes.size() > maxBytes) return {{}, PickedFileProblem::tooLarge};
  if (bytes.isEmpty()) return {{}, PickedFileProblem::empty};
  return {std::move(bytes), PickedFileProblem::none};
}

#ifdef Q_OS_UNIX
std::function<void(const QString&)>& openedHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

// The one descriptor a read works on, closed when it ends.
class OpenedFile {
 public:
  // Without waiting for a writer (a pipe) and not inherited by a child.
  explicit OpenedFile(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0 && openedHook()) openedHook()(path);
  }
  ~OpenedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  int fd() const { return fd_; }
  // What the descriptor is; nothing when it cannot be told.
  std::optional<struct stat> info() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return st;
  }

 private:
  int fd_;
};

// A pipe or a device: read while bytes keep coming, up to one byte past the
// limit, and given up after `idleLimitMs` without any.
PickedFileRead readStream(int fd, qint64 maxBytes, int idleLimitMs) {
  QByteArray bytes;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  QElapsedTimer idle;
  idle.start();
  while (bytes.size() <= maxBytes) {
    pollfd watch{fd, POLLIN, 0};
    const int left = idleLimitMs - int(idle.elapsed());
    if (left <= 0) return {{}, PickedFileProblem::unreadable};
    const int ready = ::poll(&watch, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {{}, PickedFileProblem::unreadable};
    const qint64 want = std::min<qint64>(piece.size(), maxBytes + 1 - bytes.size());
    const ssize_t n = ::read(fd, piece.data(), static_cast<size_t>(want));
    if (n > 0) {
      bytes.append(piece.constData(), n);
      idle.restart();
    } else if (n == 0) {
      break;  // every writer has gone: the end
    } else if (errno != EAGAIN && errno != EINTR) {
      return {{}, PickedFileProblem::unreadable};
    }
  }
  return judged(std::move(bytes), maxBytes);
}

// A file on a disk, read from its descriptor in pieces (one read of the
// limit would reserve all of it for every file), `count` bytes at most.
std::optional<QByteArray> readUpTo(int fd, qint64 count, qint64 told) {
  constexpr qint64 kPiece = qint64(1) << 20;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(std::clamp<qint64>(told, 0, count)));
  QByteArray piece(static_cast<qsizetype>(std::min(kPiece, std::max<qint64>(count, 1))), Qt::Uninitialized);
  while (bytes.size() < count) {
    const qint64 want = std::min<qint64>(piece.size(), count - bytes.size());
    const ssize_t n = ::read(fd, piece.data(), static_cast<size_t>(want));
    if (n > 0) bytes.append(piece.constData(), n);
    else if (n == 0) break;
    else if (errno != EINTR) return std::nullopt;
  }
  return bytes;
}
#endif

}  // namespace

#ifdef Q_OS_UNIX
void setPickedFileOpenedHook(std::function<void(const QString& path)> hook) { openedHook() = std::move(hook); }

// Opened once: what is read is what was opened, even when the path is
// swapped for a pipe or a link meanwhile.
PickedFileRead readPickedFile(const QString& path, qint64 maxBytes, int idleLimitMs) {
  const OpenedFile file(path);
  const std::optional<struct stat> info = file.info();
  if (!info) return {{}, PickedFileProblem::unreadable};
  if (S_ISFIFO(info->st_mode) || S_ISCHR(info->st_mode) || S_ISSOCK(info->st_mode))
    return readStream(file.fd(), maxBytes, idleLimitMs);
  if (S_ISDIR(info->st_mode)) return {{}, PickedFileProblem::unreadable};
  const qint64 told = S_ISREG(info->st_mode) ? qint64(info->st_size) : 0;
  if (told > maxBytes) return {{}, PickedFileProblem::tooLarge};
  std::optional<QByteArray> bytes = readUpTo(file.fd(), maxBytes + 1, told);
  if (!bytes) return {{}, PickedFileProblem::unreadable};
  return judged(std::move(*bytes), maxBytes);
}

PickedFileRead readPickedFileStart(const QString& path, qint64 count) {
  const OpenedFile file(path);
  const std::optional<struct stat> info = file.info();
  if (!info || !S_ISREG(info->st_mode)) return {{}, PickedFileProblem::unreadable};
  std::optional<QByteArray> bytes = readUpTo(file.fd(), count, qint64(info->st_size));
  if (!bytes) return {{}, PickedFileProblem::unreadable};
  return {std::move(*bytes), PickedFileProblem::none};
}
#else
void setPickedFileOpenedHook(std::function<void(const QString& path)>) {}

PickedFileRead readPickedFile(const QString& path, qint64 maxBytes, int idleLimitMs) {
  (void)idleLimitMs;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  const qint64 told = file.size();
  if (told > maxBytes) return {{}, PickedFileProblem::tooLarge};
  constexpr qint64 kPiece = qint64(1) << 20;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(std::max<qint64>(told, 0)));
  while (bytes.size() <= maxBytes) {
    const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes.size()));
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  if (file.error() != QFileDevice::NoError) return {{}, PickedFileProblem::unreadable};
  return judged(std::move(bytes), maxBytes);
}

PickedFileRead readPickedFileStart(const QString& path, qint64 count) {
  if (!QFileInfo(path).isFile()) return {{}, PickedFileProblem::unreadable};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  QByteArray bytes = file.read(count);
  if (file.error() != QFileDevice::NoError) return {{}, PickedFileProblem::unreadable};
  return {std::move(bytes), PickedFileProblem::none};
}
#endif

QFuture<PickedFileRead> readPickedFileInBackground(const QString& path, qint64 maxBytes) {
  return QtConcurrent::run([path, maxBytes] { return readPickedFile(path, maxBytes); });
}

QFuture<PickedFileRead> readPickedFileStartInBackground(const QString& path, qint64 count) {
  return QtConcurrent::run([path, count] { return readPickedFileStart(path, count); });
}

}  // namespace cw
