#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "core/database/file_system_port.h"
#include "core/database/location_verifier.h"
#include "core/security/secure_bytes.h"

namespace cw {

class DataKeeper;
class DbPaths;
class LocationPointer;

enum class MoveStage {
  idle,
  verifyingTarget,
  checkpointingSource,
  copyingFidb,
  copyingBackups,
  hashVerify,
  openVerify,
  committingPointer,
  notifyingClose,
  succeeded,
  failed,
};

struct MoveProgress {
  MoveStage stage = MoveStage::idle;
  qint64 done = 0;   // copyingFidb: bytes copied; copyingBackups: files copied
  qint64 total = 0;  // copyingFidb: bundle size; copyingBackups: files found
  std::optional<QString> error;  // the message of a failed event
};

// Moves the bundle (and the recent automatic backups) to another folder
// while unlocked: checkpoint, streamed copy to "coinwren.fidb.partial",
// SHA-256 comparison, rename, open test with the master key, and only then
// the pointer commit and the retirement of the old bundle to
// "coinwren.fidb.moved". Until the commit the source and the pointer are
// untouched, and a failure leaves no partial or final copy behind. The
// bundles themselves are placed, set aside and retired by the keeper: a
// folder holding another account's bundle is refused, this account's own
// older bundle there is set aside (and comes back when the move fails).
//
// Runs synchronously and reports every step to `onEvent` in order; callers
// that must keep a window responsive run it off the UI thread and pass a
// logger that is safe there.
class LocationMigrator {
 public:
  // The keeper's checkpoint of the working database into the current
  // bundle; answers whether the bundle then holds the working file's latest
  // commit. A throw or a false answer fails the move.
  using Checkpoint = std::function<bool()>;
  using Logger = std::function<void(const QString& context, const std::exception& error)>;
  using EventSink = std::function<void(const MoveProgress&)>;

  static constexpr qint64 kBackupMaxAgeMs = 2'592'000'000;  // 30 days

  LocationMigrator(const DbPaths& paths, const LocationPointer& pointer, Checkpoint checkpoint, DataKeeper& keeper,
                   FileSystemPort& fs = FileSystemPort::local(), Logger log = {},
                   qint64 chunk = FileSystemPort::kDefaultChunk);

  void migrate(bool returnToDefault, const SecureBytes& masterKey, const QString& targetFolder,
               const EventSink& onEvent);

  // Set while a move runs; one move at a time per process. Moves run on a
  // worker while screens read the flag.
  static std::atomic<bool> moveInProgress;

 private:
  const DbPaths* paths_;
  const LocationPointer* pointer_;
  Checkpoint checkpoint_;
  DataKeeper* keeper_;
  FileSystemPort* fs_;
  Logger log_;
  qint64 chunk_;
};

}  // namespace cw
