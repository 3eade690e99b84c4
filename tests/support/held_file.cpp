#include "support/held_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cw::test {

HeldFile::HeldFile(QString path) : path_(std::move(path)) {
#ifdef Q_OS_UNIX
  made_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
#endif
}

HeldFile::~HeldFile() {
  // A reader still waiting is let go with an empty file; none waiting, nothing happens.
  if (made_ && !released_) (void)release({}, 0);
  if (made_) QFile::remove(path_);
}

bool HeldFile::release(const QByteArray& bytes, int limitMs) {
#ifdef Q_OS_UNIX
  if (!made_ || released_) return false;
  const QByteArray name = QFile::encodeName(path_);
  QElapsedTimer waited;
  waited.start();
  int fd = -1;
  // Opening for writing without waiting fails until a reader has it open.
  while ((fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK)) < 0 && waited.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (fd < 0) return false;
  released_ = true;
  ::fcntl(fd, F_SETFL, 0);  // the writes below may wait for the reader
  qint64 written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n <= 0) break;
    written += n;
  }
  ::close(fd);
  return written == bytes.size();
#else
  (void)bytes;
  (void)limitMs;
  return false;
#endif
}

}  // namespace cw::test
