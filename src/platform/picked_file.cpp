#include "platform/picked_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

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
// A pipe or a device: opened without waiting for a writer, then read while
// bytes keep coming, up to one byte past the limit.
PickedFileRead readStream(const QString& path, qint64 maxBytes, int idleLimitMs) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {{}, PickedFileProblem::unreadable};
  QByteArray bytes;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  QElapsedTimer idle;
  idle.start();
  bool failed = false;
  while (bytes.size() <= maxBytes) {
    pollfd watch{fd, POLLIN, 0};
    const int left = idleLimitMs - int(idle.elapsed());
    if (left <= 0) {
      failed = true;
      break;
    }
    const int ready = ::poll(&watch, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      failed = true;
      break;
    }
    const qint64 want = std::min<qint64>(piece.size(), maxBytes + 1 - bytes.size());
    const ssize_t n = ::read(fd, piece.data(), static_cast<size_t>(want));
    if (n > 0) {
      bytes.append(piece.constData(), n);
      idle.restart();
    } else if (n == 0) {
      break;  // every writer has gone: the end
    } else if (errno != EAGAIN && errno != EINTR) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (failed) return {{}, PickedFileProblem::unreadable};
  return judged(std::move(bytes), maxBytes);
}
#endif

}  // namespace

PickedFileRead readPickedFile(const QString& path, qint64 maxBytes, int idleLimitMs) {
#ifdef Q_OS_UNIX
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
    return readStream(path, maxBytes, idleLimitMs);
#else
  (void)idleLimitMs;
#endif
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  const qint64 told = file.size();
  if (told > maxBytes) return {{}, PickedFileProblem::tooLarge};
  // In pieces: one read of the limit would reserve all of it for every file.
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

QFuture<PickedFileRead> readPickedFileInBackground(const QString& path, qint64 maxBytes) {
  return QtConcurrent::run([path, maxBytes] { return readPickedFile(path, maxBytes); });
}

PickedFileRead readPickedFileStart(const QString& path, qint64 count) {
  if (!QFileInfo(path).isFile()) return {{}, PickedFileProblem::unreadable};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  QByteArray bytes = file.read(count);
  if (file.error() != QFileDevice::NoError) return {{}, PickedFileProblem::unreadable};
  return {std::move(bytes), PickedFileProblem::none};
}

QFuture<PickedFileRead> readPickedFileStartInBackground(const QString& path, qint64 count) {
  return QtConcurrent::run([path, count] { return readPickedFileStart(path, count); });
}

}  // namespace cw
