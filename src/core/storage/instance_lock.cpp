#include "core/storage/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace cw {

const QString InstanceLock::kAlreadyOpen = QStringLiteral("Coinwren is already open.");

namespace {
const QByteArray kRaiseAsk = QByteArrayLiteral("raise\n");
const QByteArray kRaiseAnswer = QByteArrayLiteral("ok\n");

// The folder in one spelling, whether or not it exists yet.
QString folderKey(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
}  // namespace

QString InstanceLock::defaultRuntimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

InstanceLock::InstanceLock(const QString& dataFolder, const QString& runtimeFolder) {
  const QByteArray digest =
      QCryptographicHash::hash(folderKey(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  base_ = QDir(runtimeFolder).filePath(QStringLiteral("coinwren-") + QString::fromLatin1(digest));
}

InstanceLock::~InstanceLock() {
  if (server_) server_->close();
  if (lock_) lock_->unlock();
}

bool InstanceLock::tryLock() {
  if (lock_ && lock_->isLocked()) return true;
  QDir().mkpath(QFileInfo(lockPath()).absolutePath());
  lock_ = std::make_unique<QLockFile>(lockPath());
  // Never stale by age: a lock whose process is gone (a crash) is taken
  // over, one whose holder still runs never is.
  lock_->setStaleLockTime(0);
  return lock_->tryLock(0);
}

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
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRaiseAsk);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.readAll().contains(kRaiseAnswer);
}

}  // namespace cw
