#include "core/storage/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "core/database/file_system_port.h"
#include "core/storage/storage_problem.h"

#include <QLockFile>
#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cw {

const QString InstanceLock::kAlreadyOpen = QStringLiteral("Coinwren is already open.");
const QString InstanceLock::kFileName = QStringLiteral("coinwren.lock");

namespace {
const QByteArray kRaiseAsk = QByteArrayLiteral("raise\n");
const QByteArray kRaiseAnswer = QByteArrayLiteral("ok\n");
// Starts that find the lock file replaced under them try again this often.
constexpr int kLockTries = 5;

// The folder in one spelling, whether or not it exists yet.
QString folderKey(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The folders a creation of `dir` would make, outermost first.
QStringList missingFoldersOf(const QString& dir) {
  QStringList missing;
  for (QString d = dir; !QFileInfo::exists(d);) {
    missing.prepend(d);
    const QString up = QFileInfo(d).absolutePath();
    if (up == d) break;
    d = up;
  }
  return missing;
}

// The lock file's lines: the holder's process, its machine and its socket.
struct Holder {
  qint64 pid = 0;
  QString host;
  QString socket;
};

Holder holderIn(const QString& lockPath) {
  Holder h;
  QFile file(lockPath);
  if (!file.open(QIODevice::ReadOnly)) return h;
  const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
  if (!lines.isEmpty()) h.pid = lines.value(0).trimmed().toLongLong();
  h.host = lines.value(1).trimmed();
  h.socket = lines.value(2).trimmed();
  return h;
}

#if !defined(Q_OS_WIN)
bool fileSystemKeepsNoLocks(int osError) {
  return osError == ENOLCK || osError == EOPNOTSUPP || osError == ENOTSUP || osError == ENOSYS || osError == EINVAL;
}

QByteArray processName(const QString& pid) {
  QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
  return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}
#endif

}  // namespace

QString InstanceLock::defaultRuntimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

InstanceLock::InstanceLock(const QString& dataFolder, const QString& runtimeFolder, FileSystemPort& fs)
    : fs_(fs), folder_(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())) {
  lockPath_ = QDir(folder_).filePath(kFileName);
  const QByteArray digest =
      QCryptographicHash::hash(folderKey(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  socketPath_ =
      QDir(runtimeFolder).filePath(QStringLiteral("coinwren-") + QString::fromLatin1(digest) + QStringLiteral(".sock"));
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::fail(int osError, const QString& folder, const QString& what) {
  if (const auto problem = storageProblemOfOsError(osError, folder)) {
    problem_ = problem->message();
  } else {
    const QString cause = osError != 0 ? QString::fromLocal8Bit(std::strerror(osError)) : what;
    problem_ = QStringLiteral("Coinwren could not lock its data folder (%1): %2. Check the folder, then try again.")
                   .arg(QDir::toNativeSeparators(folder), cause);
  }
  return Result::failed;
}

#if defined(Q_OS_WIN)

InstanceLock::Result InstanceLock::tryLock() {
  if (held_) return Result::taken;
  problem_.clear();
  created_ = missingFoldersOf(folder_);
  if (!QDir().mkpath(folder_)) return fail(0, folder_, QStringLiteral("the folder could not be made"));
  winLock_ = std::make_unique<QLockFile>(lockPath_);
  winLock_->setStaleLockTime(0);
  if (winLock_->tryLock(0)) {
    held_ = true;
    return Result::taken;
  }
  const QLockFile::LockError error = winLock_->error();
  winLock_.reset();
  if (error == QLockFile::LockFailedError) return Result::heldElsewhere;
  return fail(error == QLockFile::PermissionError ? EACCES : 0, folder_, QStringLiteral("the lock was refused"));
}

bool InstanceLock::stillTheFileAtThePath() const { return true; }
void InstanceLock::writeHolder() {}
bool InstanceLock::holderRunsElsewhere() const { return true; }

void InstanceLock::release() {
  if (server_) server_->close();
  server_.reset();
  if (winLock_) winLock_->unlock();
  winLock_.reset();
  held_ = false;
  for (auto it = created_.crbegin(); it != created_.crend(); ++it)
    if (!QDir().rmdir(*it)) break;
  created_.clear();
}

#else

InstanceLock::Result InstanceLock::tryLock() {
  if (held_) return Result::taken;
  problem_.clear();
  // The folders on the way, owner-only, each made here so the error is the one met.
  for (const QString& d : missingFoldersOf(folder_)) {
    if (::mkdir(QFile::encodeName(d).constData(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      release();
      return fail(error, folder_, {});
    }
    created_ << d;
  }
  const QByteArray path = QFile::encodeName(lockPath_);
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    try {
      // Only a start that finds no lock file writes one.
      if (!fs_.isFile(lockPath_)) {
        auto out = fs_.openWrite(lockPath_);
        out->finish();
      }
    } catch (const FileSystemError& e) {
      release();
      return fail(e.osError(), folder_, errorMessage(e));
    } catch (const std::exception& e) {
      release();
      return fail(0, folder_, errorMessage(e));
    }
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT) continue;  // removed by a holder that just ended
      release();
      return fail(error, folder_, {});
    }
    // The kernel holds the lock for the process: it ends with the process,
    // whatever a crash or a power cut left in the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      // Without locks on this file system the note's process decides.
      const bool noLocks = fileSystemKeepsNoLocks(error);
      if (!noLocks || holderRunsElsewhere()) {
        ::close(fd);
        release();
        if (error == EWOULDBLOCK || noLocks) return Result::heldElsewhere;
        return fail(error, folder_, {});
      }
    }
    fd_ = fd;
    // A holder ending removes its file while it still holds it: a lock on
    // that removed file guards nothing.
    if (!stillTheFileAtThePath()) {
      ::close(fd_);
      fd_ = -1;
      continue;
    }
    held_ = true;
    writeHolder();
    return Result::taken;
  }
  release();
  return fail(EAGAIN, folder_, {});
}

bool InstanceLock::stillTheFileAtThePath() const {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd_, &held) == 0 && ::stat(QFile::encodeName(lockPath_).constData(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void InstanceLock::writeHolder() {
  // Written in place (never renamed over: the lock is on this file). Only
  // the raise and a folder without locks read it.
  const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' +
                          QFile::encodeName(socketPath_) + '\n';
  try {
    auto out = fs_.openWrite(lockPath_);
    out->write(text.constData(), text.size());
    out->finish();
  } catch (const std::exception&) {
    // The lock holds without its note; a second start then asks at its own socket path.
  }
}

bool InstanceLock::holderRunsElsewhere() const {
  const Holder holder = holderIn(lockPath_);
  if (holder.pid <= 0) return false;  // an empty or torn note: nobody
  // A process on another machine cannot be asked after: it holds.
  if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName()) return true;
  if (holder.pid == qint64(::getpid())) return true;
  if (::kill(pid_t(holder.pid), 0) != 0 && errno != EPERM) return false;
  // A number taken again by another program (after a restart) is no holder.
  const QByteArray theirs = processName(QString::number(holder.pid));
  return theirs.isEmpty() || theirs == processName(QStringLiteral("self"));
}

void InstanceLock::release() {
  if (server_) server_->close();
  server_.reset();
  if (held_) {
    // Removed while still held: a start that opened it meanwhile finds it
    // gone from the path and tries again.
    fs_.removeQuietly(lockPath_);
    held_ = false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Folders made only for the lock go again when nothing else was put in them.
  for (auto it = created_.crbegin(); it != created_.crend(); ++it)
    if (::rmdir(QFile::encodeName(*it).constData()) != 0) break;
  created_.clear();
}

#endif

void InstanceLock::listen(std::function<void()> raise) {
  // The lock is ours: a socket left by a crashed holder is stale.
  QLocalServer::removeServer(socketPath());
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath())) return;  // no raising then; the lock still holds
  QObject::connect(server_.get(), &QLocalServer::newConnection, &context_, [this, raise] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, &context_, [socket, raise] {
        if (!socket->readAll().contains(kRaiseAsk)) return;
        if (raise) raise();
        socket->write(kRaiseAnswer);
        socket->flush();
      });
    }
  });
}

bool InstanceLock::askHolderToRaise(int timeoutMs) const {
  // The holder may run in another session, with a runtime folder of its own.
  const QString named = holderIn(lockPath_).socket;
  QLocalSocket socket;
  socket.connectToServer(named.isEmpty() ? socketPath() : named);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRaiseAsk);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.readAll().contains(kRaiseAnswer);
}

}  // namespace cw
