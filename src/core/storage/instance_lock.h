#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace cw {

// One running instance per data folder: a lock file named after the folder,
// in the user's runtime folder (so a start that never gets as far as making
// the folder leaves nothing in it). A lock left by a process that is gone is
// taken over. The holder listens on a local socket of the same name, so a
// second start can ask it to bring its window forward.
class InstanceLock {
 public:
  static const QString kAlreadyOpen;  // "Coinwren is already open."

  // `dataFolder`: the folder the working file lives in (need not exist yet);
  // `runtimeFolder`: where the lock and the socket go.
  InstanceLock(const QString& dataFolder, const QString& runtimeFolder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock; false while another running instance holds it.
  bool tryLock();
  // The holder: runs `raise` on this thread whenever a second start asks.
  void listen(std::function<void()> raise);
  // The second start: asks the holder to bring its window forward; true
  // when it answered within `timeoutMs`.
  bool askHolderToRaise(int timeoutMs = 1000) const;

  QString lockPath() const { return base_ + QStringLiteral(".lock"); }
  QString socketPath() const { return base_ + QStringLiteral(".sock"); }

  // The runtime folder of this session (XDG_RUNTIME_DIR), else the temporary folder.
  static QString defaultRuntimeFolder();

 private:
  QString base_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  QObject context_;
};

}  // namespace cw
