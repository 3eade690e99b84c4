#include "core/database/location_migrator.h"

#include <QDir>
#include <QFileInfo>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "core/error_logger.h"
#include "core/storage/chosen_folder.h"
#include "core/storage/data_keeper.h"

namespace cw {

std::atomic<bool> LocationMigrator::moveInProgress{false};

namespace {

const QString kBackupsFolder = QStringLiteral("auto_backups");

// Ends a move with the message of its failed event.
struct MoveFailure {
  QString message;
};

class MoveRun {
 public:
  MoveRun(const DbPaths& paths, const LocationPointer& pointer, const LocationMigrator::Checkpoint& checkpoint,
          DataKeeper& keeper, FileSystemPort& fs, const LocationMigrator::Logger& log, qint64 chunk,
          const LocationMigrator::EventSink& onEvent)
      : paths_(paths), pointer_(pointer), checkpoint_(checkpoint), keeper_(keeper), fs_(fs), log_(log), chunk_(chunk),
        onEvent_(onEvent) {}

  void run(bool returnToDefault, const SecureBytes& key, const QString& target) {
    verifyTarget(returnToDefault, target);
    refuseAnotherAccountsBundle(key);
    checkpointSource();
    if (!fs_.isFile(source_)) throw MoveFailure{QStringLiteral("No data file found to move.")};
    copyBundle();
    copyBackups();
    verifyHash();
    placeFinal(key);
    verifyOpen(key);
    recordFolder(returnToDefault);
    commitPointer(returnToDefault);
    report(MoveStage::notifyingClose);
    report(MoveStage::succeeded);
  }

  // The failure path's cleanup: no partial or unverified copy stays behind.
  void removeCopies() noexcept {
    if (!partial_.isEmpty()) fs_.removeQuietly(partial_);
    // The bundle this account had there comes back.
    if (finalPlaced_ || !setAside_.isEmpty()) keeper_.undoMovedBundle(final_, setAside_, finalPlaced_);
  }

 private:
  void report(MoveStage stage, qint64 done = 0, qint64 total = 0) { onEvent_(MoveProgress{stage, done, total, {}}); }

  [[noreturn]] void failLogged(const QString& context, const std::exception& error, const QString& message) {
    log_(context, error);
    throw MoveFailure{message};
  }

  void verifyTarget(bool returnToDefault, const QString& target) {
    report(MoveStage::verifyingTarget);
    try {
      primary_ = paths_.getPrimaryDbDirectory();
      target_ = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
      source_ = joinPath(primary_, QLatin1String(kBundleFileName));
      partial_ = joinPath(target_, QLatin1String(kBundleFileName) + QStringLiteral(".partial"));
      final_ = joinPath(target_, QLatin1String(kBundleFileName));
      if (canonicalFolderPath(target_) == canonicalFolderPath(primary_))
        throw MoveFailure{QStringLiteral("Target folder is the same as the current location.")};
      defaultDir_ = paths_.getDefaultDbDirectory();
      if (!returnToDefault && (isSameOrInside(target_, defaultDir_) || isSameOrInside(defaultDir_, target_)))
        throw MoveFailure{QStringLiteral("Cannot move data into or over the app's private storage.")};
      probeWrite();
    } catch (const MoveFailure&) {
      partial_.clear();  // nothing of ours exists in the target yet
      throw;
    } catch (const std::exception& e) {
      partial_.clear();
      failLogged(QStringLiteral("location_move: verifyingTarget failed"), e,
                 QStringLiteral("Target folder is not accessible."));
    }
  }

  void probeWrite() {
    if (!fs_.isDir(target_)) fs_.makeDirs(target_);
    const QString probe = joinPath(target_, QLatin1String(kProbeFileName));
    auto out = fs_.openWrite(probe);
    out->write("ok", 2);
    out->finish();
    out.reset();
    fs_.remove(probe);
    if (!fs_.isDir(target_)) fs_.makeDirs(target_);
  }

  // Before anything is copied: another account's bundle in the target is never replaced.
  void refuseAnotherAccountsBundle(const SecureBytes& key) {
    if (keeper_.bundleAlreadyAt(final_, key) == DataKeeper::BundleThere::otherAccount) {
      partial_.clear();  // nothing of ours exists in the target yet
      throw MoveFailure{DataKeeper::kOtherAccountsBundle};
    }
  }

  void checkpointSource() {
    report(MoveStage::checkpointingSource);
    const QString context = QStringLiteral("location_move: checkpointingSource failed");
    const QString message = QStringLiteral("Could not finalize current data before moving.");
    bool held = false;
    try {
      held = checkpoint_();
    } catch (const std::exception& e) {
      failLogged(context, e, message);
    }
    // A bundle behind the working file would make us copy stale data.
    if (!held) failLogged(context, StateError(QStringLiteral("The checkpoint did not complete")), message);
  }

  void copyBundle() {
    try {
      const qint64 total = fs_.fileSize(source_);
      report(MoveStage::copyingFidb, 0, total);
      fs_.copyFile(source_, partial_, chunk_, [&](qint64 done) { report(MoveStage::copyingFidb, done, total); });
    } catch (const std::exception& e) {
      failLogged(QStringLiteral("location_move: copyingFidb failed"), e,
                 QStringLiteral("Copy failed. The source is unchanged."));
    }
  }

  void copyBackups() {
    report(MoveStage::copyingBackups);
    const QString from = joinPath(primary_, kBackupsFolder);
    if (!fs_.isDir(from)) return;
    try {
      const qint64 cutoff = nowMs() - LocationMigrator::kBackupMaxAgeMs;
      const QStringList names = fs_.fileNames(from);
      const qint64 total = names.size();
      const QString to = joinPath(target_, kBackupsFolder);
      qint64 done = 0;
      for (const QString& name : names) {
        const QString file = joinPath(from, name);
        if (fs_.lastModifiedMs(file) < cutoff) continue;
        if (!fs_.isDir(to)) fs_.makeDirs(to);
        fs_.copyFile(file, joinPath(to, name), chunk_);
        report(MoveStage::copyingBackups, ++done, total);
      }
      // The pointer moves next: the copies' names must be on the disk first.
      if (done > 0) fs_.syncDir(to);
    } catch (const std::exception& e) {
      log_(QStringLiteral("location_move: copyingBackups partial failure"), e);
    }
  }

  void verifyHash() {
    report(MoveStage::hashVerify);
    const LocationVerifier verifier(paths_.folders(), fs_, chunk_);
    QByteArray a, b;
    try {
      a = verifier.sha256File(source_);
      b = verifier.sha256File(partial_);
    } catch (const std::exception& e) {
      failLogged(QStringLiteral("location_move: hashVerify failed"), e, QStringLiteral("Could not verify the copy."));
    }
    if (a != b) throw MoveFailure{QStringLiteral("Copied file did not match the original. The source is unchanged.")};
  }

  void placeFinal(const SecureBytes& key) {
    try {
      // The keeper looks again right before: the folder may have changed meanwhile.
      setAside_ = keeper_.placeMovedBundle(partial_, final_, key);
      finalPlaced_ = true;
    } catch (const StateError& e) {
      if (e.message() == DataKeeper::kOtherAccountsBundle) throw MoveFailure{e.message()};
      failLogged(QStringLiteral("location_move: rename partial failed"), e,
                 QStringLiteral("Could not finalize the file at the new location."));
    } catch (const std::exception& e) {
      failLogged(QStringLiteral("location_move: rename partial failed"), e,
                 QStringLiteral("Could not finalize the file at the new location."));
    }
  }

  void verifyOpen(const SecureBytes& key) {
    report(MoveStage::openVerify);
    const LocationVerifier verifier(paths_.folders(), fs_, chunk_);
    bool opened = false;
    try {
      opened = verifier.canOpen(final_, key);
    } catch (const std::exception& e) {
      failLogged(QStringLiteral("location_move: openVerify threw"), e,
                 QStringLiteral("Could not open the copy to verify it."));
    }
    if (!opened)
      throw MoveFailure{
          QStringLiteral("Verification failed: could not open the copied file. The source is unchanged.")};
  }

  // Before the next start looks there: a start that finds the folder empty
  // (a drive's mount point with the drive away) then knows it was the place.
  void recordFolder(bool returnToDefault) {
    if (returnToDefault) return;
    if (!ChosenFolder::noteBundleSeen(fs_, target_, defaultDir_))
      throw MoveFailure{QStringLiteral("Could not finalize the file at the new location.")};
  }

  void commitPointer(bool returnToDefault) {
    report(MoveStage::committingPointer);
    finalPlaced_ = false;  // verified: the copy stays whatever happens next
    setAside_.clear();     // and what it replaced stays aside
    partial_.clear();
    try {
      if (returnToDefault)
        pointer_.clear();
      else
        pointer_.write(target_, QLatin1String(LocationPointer::kSourceUserSelected));
    } catch (const std::exception& e) {
      log_(QStringLiteral("location_move: committingPointer partial failure"), e);
      followPointerAfterPartialCommit();
      return;
    }
    redirectCheckpoints();
    keeper_.retireMovedBundle(source_);
  }

  // From here on, checkpoints of this run go where the next start will look.
  void redirectCheckpoints() { DbPaths::primaryDbDirectory = target_; }

  // A commit that failed half way may still have moved the next start to the
  // target (the path written, its source not); follow it when it did.
  void followPointerAfterPartialCommit() noexcept {
    try {
      const std::optional<QString> stored = pointer_.load();
      const QString nextStart = stored ? *stored : defaultDir_;
      if (canonicalFolderPath(nextStart) == canonicalFolderPath(target_)) redirectCheckpoints();
    } catch (...) {
      // The store is unreachable: the pointer is taken to be unchanged.
    }
  }

  const DbPaths& paths_;
  const LocationPointer& pointer_;
  const LocationMigrator::Checkpoint& checkpoint_;
  DataKeeper& keeper_;
  FileSystemPort& fs_;
  const LocationMigrator::Logger& log_;
  qint64 chunk_;
  const LocationMigrator::EventSink& onEvent_;

  QString primary_, target_, defaultDir_, source_, partial_, final_;
  bool finalPlaced_ = false;
  // What the keeper set aside to place the copy.
  QStringList setAside_;
};

}  // namespace

LocationMigrator::LocationMigrator(const DbPaths& paths, const LocationPointer& pointer, Checkpoint checkpoint,
                                   DataKeeper& keeper, FileSystemPort& fs, Logger log, qint64 chunk)
    : paths_(&paths), pointer_(&pointer), checkpoint_(std::move(checkpoint)), keeper_(&keeper), fs_(&fs),
      log_(std::move(log)), chunk_(chunk) {
  if (!log_) log_ = [](const QString& context, const std::exception& e) { AppErrorLogger::log(context, e); };
}

void LocationMigrator::migrate(bool returnToDefault, const SecureBytes& masterKey, const QString& targetFolder,
                               const EventSink& onEvent) {
  if (moveInProgress.exchange(true)) {
    onEvent(MoveProgress{MoveStage::failed, 0, 0, QStringLiteral("A move is already in progress.")});
    return;
  }
  MoveRun run(*paths_, *pointer_, checkpoint_, *keeper_, *fs_, log_, chunk_, onEvent);
  try {
    run.run(returnToDefault, masterKey, targetFolder);
  } catch (const MoveFailure& failure) {
    run.removeCopies();
    moveInProgress = false;
    onEvent(MoveProgress{MoveStage::failed, 0, 0, failure.message});
    return;
  } catch (...) {
    run.removeCopies();  // the event consumer itself failed
    moveInProgress = false;
    throw;
  }
  moveInProgress = false;
}

}  // namespace cw
