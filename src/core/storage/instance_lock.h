#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace cw {

class FileSystemPort;

// One running instance per data folder: a lock file beside the data it
// guards (the working file's folder), held by the running process itself,
// so a lock left by a process that is gone (a crash, a power cut) never
// blocks the next start, whatever the file kept. The holder listens on a
// local socket in its runtime folder and names it in the lock file, so a
// second start, from any session, can ask it to bring its window forward.
class InstanceLock {
 public:
  static const QString kAlreadyOpen;  // "Coinwren is already open."
  static const QString kFileName;     // "coinwren.lock"

  enum class Result { taken, heldElsewhere, failed };

  // `dataFolder`: the folder the working file lives in (made when missing);
  // `runtimeFolder`: where the holder's socket goes. The lock file is
  // written and removed through `fs`.
  InstanceLock(const QString& dataFolder, const QString& runtimeFolder, FileSystemPort& fs);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock: `heldElsewhere` while another running instance holds
  // it; `failed` when the folder refused (problem() says what it met). A
  // start refused touches no file.
  Result tryLock();
  // What the folder met when tryLock failed, in the words of the storage problems.
  const QString& problem() const { return problem_; }
  bool isHeld() const { return held_; }
  // Lets go: the lock file goes, and so do the folders tryLock made when
  // nothing else was put in them.
  void release();

  // The holder: runs `raise` on this thread whenever a second start asks.
  void listen(std::function<void()> raise);
  // The second start: asks the holder to bring its window forward; true
  // when it answered within `timeoutMs`.
  bool askHolderToRaise(int timeoutMs = 1000) const;

  QString lockPath() const { return lockPath_; }
  QString socketPath() const { return socketPath_; }

  // The runtime folder of this session (XDG_RUNTIME_DIR), else the temporary folder.
  static QString defaultRuntimeFolder();

 private:
  Result fail(int osError, const QString& folder, const QString& what);
  bool stillTheFileAtThePath() const;
  void writeHolder();
  bool holderRunsElsewhere() const;

  FileSystemPort& fs_;
  QString folder_;
  QString lockPath_;
  QString socketPath_;
  QString problem_;
  QStringList created_;  // folders tryLock made, outermost first
  int fd_ = -1;
  bool held_ = false;
  std::unique_ptr<QLocalServer> server_;
  std::unique_ptr<QLockFile> winLock_;  // where the kernel offers no lock of this kind
  QObject context_;
};

}  // namespace cw
