#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/database/database_snapshot.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/security/secure_bytes.h"
#include "core/storage/storage_problem.h"

namespace cw {

class KeyManager;
class KnownFolders;

// The one keeper of the stored data: the working database file and the
// bundle. It alone places, checks, checkpoints, sets aside and removes the
// working file and writes the bundle; the unlock, the restores, the sync
// import, the folder move, the key changes and every way out of the program
// ask it.
//
// The rule: the working file is removed only when the bundle on disk holds
// its latest commit, as checked at that moment (the commit point the bundle's
// copy was taken at, against the connection's write counter now). Whether the
// bundle is behind is worked out, never stored.
//
// Everything runs on the thread that made it, except where a function says.
class DataKeeper {
 public:
  struct Services {
    const KnownFolders& knownFolders;
    FileSystemPort& fileSystem;
    const KeyManager& keys;
    const DbPaths& paths;
  };
  struct Options {
    int checkpointRetryDelayMs = 500;
    // How long the saves must pause before the checkpoint they asked for runs.
    int checkpointQuietMs = kCheckpointQuietMs;
  };

  static constexpr int kCheckpointAttempts = 4;
  static constexpr int kCheckpointQuietMs = 2000;
  // Checkpoints a close runs while saves keep landing before it keeps the file instead.
  static constexpr int kCloseRounds = 4;
  static const QString kCheckpointDeferredContext;

  DataKeeper(Services services, Options options);
  ~DataKeeper();
  DataKeeper(const DataKeeper&) = delete;
  DataKeeper& operator=(const DataKeeper&) = delete;

  const DbPaths& paths() const { return services_.paths; }
  const FidbBundle& bundle() const { return bundle_; }
  FileSystemPort& fileSystem() const { return services_.fileSystem; }

  // The working file at start ---------------------------------------------------
  // Finishes an interrupted bundle write and extracts the working file when
  // missing; answers the bundle's recovery salt when it extracted one. File
  // work only, safe on a worker.
  // `extracted` (when given) tells whether the working file was taken from the bundle.
  static std::optional<QString> placeWorkingDb(FileSystemPort& fs, const FidbBundle& bundle,
                                               const QString& workingPath, const QString& bundlePath,
                                               bool* extracted = nullptr);
  // The working file was just taken from the bundle, unopened: until either
  // changes, the bundle holds it (a close without a session may remove it).
  void noteExtracted();
  // The same from a worker: noted on this thread, before anything it posts later.
  void noteExtractedFromWorker();
  // A session just opened: when it opened the copy of the bundle unchanged
  // since its extraction, the bundle holds the file as of this commit point.
  void sessionOpened();
  // The same on this thread, after a bundle being packed has landed; a salt
  // extracted is stored.
  void ensureWorkingDb(const std::function<void(const QString&)>& storeSalt);
  // Whether every page of the file at `path` reads back sound under `rawKey`
  // (PRAGMA quick_check). Safe on a worker; never throws.
  struct FileCheck {
    bool opens = false;
    bool sound = false;
    QString problem;  // what the check answered when not sound
  };
  static FileCheck checkFile(const QString& path, const QByteArray& rawKey) noexcept;

  // A working file found at start that failed its check: set aside with its
  // journal (never deleted), the bundle's copy extracted in its place. Answers
  // where the damaged copy is kept; throws when it could not be moved (it
  // stays as it was).
  std::optional<QString> moveWorkingAside();
  void restoreAside(const QString& asidePath);
  // Removes the working file and side files unconditionally (a new account,
  // a reset, a failed unlock's leftovers). Never throws.
  void removeWorkingFiles();
  // The copies set aside: only a reset removes them.
  void removeAsideCopies();
  // A bundle another account or device wrote is never destroyed: it is
  // renamed to "<bundle>.replaced-<time>" (a name of its own). Answers that
  // name (empty without a bundle). Throws when it could not be moved (it
  // stays as it was). File work only, safe on a worker.
  QString setBundleAside(const QString& bundlePath);
  // The primary bundle goes (a reset, a failed account creation's own bundle).
  void removeBundle();
  // The working file replaced by a proven temporary database (a restore):
  // copied beside it and renamed into place, so a cut never leaves half a
  // file; side files of the old one never meet it. On this thread the
  // checkpoints end first; a worker's caller ends them (abortCheckpoints)
  // before the worker starts.
  void replaceWorkingFile(const QString& fromPath);
  // A bundle that cannot be read (an archive cut short or failing its CRC,
  // or a file of zeros) is never replaced by what a restore put in place: it
  // is renamed to "<bundle>.damaged-<time>" (a name of its own) once the
  // restored working file is in place, its bytes untouched. In a chosen data
  // folder (`defaultFolder` given) the bundle is then awaited there, so the
  // checkpoint that follows writes the restored data at once. Answers that
  // name, empty when the bundle is whole, absent or an older plain database.
  // File work only, safe on a worker; throws when it could not be moved.
  static QString setDamagedBundleAside(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath,
                                       const QString& defaultFolder = {});
  // Whether the file at `bundlePath` is a bundle that cannot be read: an
  // archive cut short or failing its CRC, or no archive and no database
  // either (its first page all zeros, as a power cut leaves some files).
  static bool isDamagedBundle(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath);

  // Imports and restores --------------------------------------------------------
  // The sync import: the open session's working file replaced by
  // `stagedPath`, a copy already proven to be this account's data. With the
  // session's connection lent to a worker (nothing writes the file, which
  // stands between two transactions), a safety copy of the working file is
  // written under a name no earlier import used ("<working>.bak",
  // "<working>.2.bak", ...) and the staged copy is copied beside the working
  // file; then, on this thread, the connection closes (the close that follows
  // ends the session) and the copy is renamed in. Answers the safety copy's
  // path. A missing or empty file fails with SyncError and the user's message
  // and touches nothing; a failed copy, or a copy that does not open under
  // the session's key with every page sound, fails with the session left
  // open and the working file as it was.
  QFuture<QString> importWorkingFile(const QString& stagedPath);
  // "<working>.bak", then "<working>.2.bak", ...: the first name not taken.
  static QString nextSafetyCopyPath(FileSystemPort& fs, const QString& workingPath);

  // The lock screen's restore from a picked file: a bundle replaces the
  // working file (its database) and the bundle, any other file is taken for
  // an older plain database and replaces the working file only. Whatever it
  // replaces is copied beside itself first, under a ".bak" name no earlier
  // attempt used, so a later attempt with a wrong file never overwrites the
  // only good copy; the recovery salt is left to the unlock, which keeps the
  // restored bundle's only when it opens the data. An unlock in flight ends
  // first; the file work runs on a worker, the future fails with its error
  // (when a copy aside fails nothing was replaced).
  QFuture<void> restorePickedFile(const QString& chosenPath);
  // The file work of restorePickedFile (`defaultFolder` as for
  // setDamagedBundleAside). Safe on a worker.
  static void placePickedFile(FileSystemPort& fs, const FidbBundle& bundle, const QString& workingPath,
                              const QString& bundlePath, const QString& chosenPath, const QString& defaultFolder = {});
  // `path` + ".bak", or + ".bak.2", ".bak.3"... when taken.
  static QString freeBackupPath(FileSystemPort& fs, const QString& path);
  // Settings' restore of the copy kept beside the bundle (proven by the
  // caller): once the session has ended and the working file is gone, the
  // copy is copied beside the bundle under a name of its own, that file is
  // checked (its database opens under `key` with every page sound), the
  // bundle is copied aside under a name no earlier restore used, and the
  // checked file is renamed over the bundle. The file work runs on a worker;
  // the future answers the aside path (empty without a bundle). Refused
  // (StateError) while a working file exists, which the next start would
  // open instead, and (FormatError) when the check fails; file errors
  // propagate with the bundle unchanged.
  QFuture<QString> replaceBundleWith(const QString& copyPath, const SecureBytes& key);
  // The file work of replaceBundleWith. Safe on a worker.
  static QString placeBundleCopy(FileSystemPort& fs, const FidbBundle& bundle, const QString& copyPath,
                                 const QString& bundlePath, const SecureBytes& key, const QString& tempRoot);
  // Whether the bundle at `bundlePath` is whole and its database, extracted
  // to a private folder under `tempRoot`, opens under `key` (and how its
  // pages read back). Safe on a worker; never throws.
  static FileCheck checkBundle(const FidbBundle& bundle, const QString& bundlePath, const SecureBytes& key,
                               const QString& tempRoot) noexcept;

  // A write that changes nothing the user saved (the planner's statistics),
  // run once, between two transactions, right before the next copy a
  // checkpoint takes of this session's file because something changed: it
  // reaches the bundle with that copy and never makes the bundle behind on
  // its own. A session that saves nothing never runs it. Failures are logged.
  void beforeNextCopy(std::weak_ptr<AppDatabase> session, std::function<void(AppDatabase&)> write);
  // The working file taken from the bundle again (the unlock's second chance).
  bool recoverWorkingDbFromBundle(const std::function<void(const QString&)>& storeSalt);

  // What the last start set aside and why, for the screen after the unlock;
  // taken once.
  struct SetAside {
    QString asidePath;
    QString problem;
    qint64 bundleWrittenMs = 0;  // when the copy opened instead was written
  };
  std::optional<SetAside> takeSetAside();
  void noteSetAside(SetAside aside) { setAside_ = std::move(aside); }

  // The folder move -------------------------------------------------------------
  // What lies where a folder move would put the bundle.
  enum class BundleThere { none, thisAccount, otherAccount };
  // Of `bundlePath` and a ".new" beside it (which a start would take over):
  // this account's when its database opens under `key`; anything else there
  // (another account's, a file that cannot be read) counts as another's.
  // File work only, safe on a worker.
  BundleThere bundleAlreadyAt(const QString& bundlePath, const SecureBytes& key) const;
  // The refusal of a folder that holds a bundle of another account.
  static const QString kOtherAccountsBundle;
  // The move's whole copy at `copyPath` renamed into place as the bundle at
  // `bundlePath`. Refused (StateError, kOtherAccountsBundle) while a bundle
  // of another account lies there, which stays untouched; this account's own
  // there (and a ".new" beside it) is set aside first under a name of its
  // own. Answers what it set aside. File work only, safe on a worker.
  QStringList placeMovedBundle(const QString& copyPath, const QString& bundlePath, const SecureBytes& key);
  // A failed move: the copy it placed (when `copyPlaced`) goes and what it
  // set aside comes back. Never throws (what cannot come back stays whole
  // under its aside name).
  void undoMovedBundle(const QString& bundlePath, const QStringList& setAside, bool copyPlaced) noexcept;
  // The old bundle once the move is committed: renamed to "<bundle>.moved",
  // removed when that fails. Never throws.
  void retireMovedBundle(const QString& bundlePath) noexcept;

  // Checkpoints ------------------------------------------------------------------
  // Never fails to its caller. A request while one runs is queued behind it
  // (one more run that picks up the latest writes); the future finishes when
  // the run that covers this request has ended.
  QFuture<void> checkpoint();
  // The checkpoint a save asks for: it runs once no save has asked for one
  // for the quiet period, so a burst of saves costs one checkpoint after it.
  // Safe from any thread.
  void checkpointAfterSaves();
  // Checkpoints until the bundle holds the working file's latest commit (or
  // a checkpoint failed, or saves kept landing for kCloseRounds); answers
  // whether it holds at the end.
  QFuture<bool> checkpointUntilHeld();
  bool isCheckpointRunning() const { return static_cast<bool>(running_); }
  bool isCheckpointDeferred() const { return quietTimer_.isActive(); }
  // The bundle on disk holds the latest commit of the working file, checked
  // now: the copy it was packed from was taken at the commit point the
  // session's connection still stands at, and the bundle is the very file
  // that landed then. True when there is no working file; false when no open
  // connection can tell.
  bool bundleHoldsWorkingFile() const;
  // Blocks until a bundle being packed on a worker has landed (or failed).
  void waitForPacking();
  // The packing in flight, for a worker that must wait for it.
  QFuture<std::exception_ptr> packingInFlight() const { return packing_; }
  // Ends every checkpoint at once: nothing packed after this lands.
  void abortCheckpoints();

  // The lasting notice of a failed checkpoint, none once one succeeded.
  const std::optional<QString>& checkpointNotice() const { return notice_; }
  // Called on this thread whenever the notice changes.
  void setNoticeListener(std::function<void(const std::optional<QString>&)> listener) {
    noticeListener_ = std::move(listener);
  }

  // Ways out --------------------------------------------------------------------
  // Every close of the session (the lock, the window's close, the exit):
  // checkpoints until the bundle holds the latest commit, ends the session
  // and removes the working file only if it does; otherwise the file stays
  // for the next start. Answers whether the file was removed.
  QFuture<bool> closeSession();
  // How long a close may take when the program must end (a quit from
  // outside, an end without the window's close).
  static constexpr int kEndingCloseLimitMs = 8000;
  // The same close, given up after `limitMs`: the session then ends as it
  // stands and the working file stays for the next start (answers false).
  QFuture<bool> closeSessionWithin(int limitMs);
  // The same, blocking (the program is ending without an event loop to wait in).
  void closeSessionNow(int limitMs = kEndingCloseLimitMs);
  // The program must end now: the session ends as it stands, nothing packed
  // after this lands, and the working file (which holds every save) stays.
  // A close in flight then answers soon.
  void abandonClose();

  // Hooks of the unlock flow: what must end before the files may change
  // (a background unlock in flight), and whether a worker holds the session
  // (a restore), when no checkpoint may touch it.
  void setBeforeFilesChange(std::function<void(std::function<void()>)> hook) { beforeFilesChange_ = std::move(hook); }
  void setSessionHeldElsewhere(std::function<bool()> held) { sessionHeldElsewhere_ = std::move(held); }

 private:
  struct Bundled;
  void runCheckpointAttempt();
  void packCheckpoint(QByteArray data, QByteArray meta, KeyBytes proveUnder, bool keyChange, Bundled target);
  // What a checkpoint reads of the credential store, kept as this session
  // last read it: a store that stops answering (the session bus gone) keeps
  // no save out of the bundle. Read again at each use while the store
  // answers; throws when it cannot and this session read nothing yet, or
  // the key manager wrote there since.
  struct StoreReads {
    std::weak_ptr<AppDatabase> session;
    quint64 revision = 0;
    std::optional<QByteArray> recoverySalt;
    bool keyChange = false;  // a pending key is stored
  };
  StoreReads storeReadsFor(const std::shared_ptr<AppDatabase>& session) const;
  void settlePendingKey(const KeyBytes& provenKey);
  void scheduleCheckpointRetry(int delayMs);
  void stopQuietTimer();
  bool holdsFor(const QString& workingPath, const QString& bundlePath, const std::optional<QByteArray>& salt,
                AppDatabase* writer) const;
  void settleCheckpointAttempt(std::exception_ptr failure);
  void finishCheckpoint(bool succeeded);
  void whenCheckpointIdle(std::function<void()> then);
  void setNotice(std::optional<QString> notice);
  void checkpointRound(const std::shared_ptr<QPromise<bool>>& promise, int round);
  void closeRound(const std::shared_ptr<QPromise<bool>>& promise, int round);
  void beforeFilesChange(std::function<void()> then);
  // This account's bundle lies at `bundlePath`: its folder is recorded as the place it is kept.
  void noteBundleFolder(const QString& bundlePath) const noexcept;
  void runBeforeCopy(const std::shared_ptr<AppDatabase>& writer);

  Services services_;
  Options options_;
  FidbBundle bundle_;
  QObject context_;
  QTimer retryTimer_;
  QTimer quietTimer_;

  std::shared_ptr<QPromise<void>> running_;
  std::shared_ptr<QPromise<void>> queued_;
  int attempt_ = 0;
  // The working file's copies of this attempt found written meanwhile.
  int copyTries_ = 0;
  // The packing on a worker; its answer is ignored once an abort raised the generation.
  QFuture<std::exception_ptr> packing_;
  // The key the copy being packed was proven to open under, when a key change was in play.
  KeyBytes packedUnder_;
  // What a bundle written by a checkpoint holds: the working file as of the
  // copy's commit point and the recovery salt then, and the bundle file as it
  // was right after its rename.
  struct Bundled {
    DatabaseSnapshot::CommitPoint copiedAt;
    QString bundlePath;
    std::optional<QByteArray> recoverySalt;
    qint64 bundleBytes = -1;
    qint64 bundleModifiedMs = 0;
    // Copied with no connection open on it: the working file as it was then.
    qint64 workingBytes = -1;
    qint64 workingModifiedMs = 0;
    // Set by a packing that failed in the temporary folder (the proof of the copy).
    QString failedInTemporary;
  };
  // The last checkpoint's (none once one failed or was aborted), and the one being packed.
  std::optional<Bundled> bundled_;
  std::shared_ptr<Bundled> landing_;
  int checkpointGeneration_ = 0;
  bool lastCheckpointFailed_ = false;
  // Why the last attempt failed, for the notice, and the temporary folder
  // when that was where it failed (else the data folder did).
  QString lastFailure_;
  QString lastFailureInTemporary_;
  // The chosen folder refused the last attempt's write (away, or holding no data).
  std::optional<StorageProblem> lastFolderRefusal_;
  bool destroying_ = false;
  std::vector<std::function<void()>> idleWaiters_;
  std::optional<QString> notice_;
  std::function<void(const std::optional<QString>&)> noticeListener_;
  std::function<void(std::function<void()>)> beforeFilesChange_;
  std::function<bool()> sessionHeldElsewhere_;
  std::optional<SetAside> setAside_;
  mutable std::mutex storeReadsMutex_;
  mutable std::optional<StoreReads> storeReads_;
  // The picked file's restore on a worker.
  QFuture<void> fileWork_;
  // Gone with the keeper: an answer posted to the application object looks first.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::weak_ptr<AppDatabase> beforeCopyFor_;
  std::function<void(AppDatabase&)> beforeCopy_;
  // The working file and the bundle as they were right after an extraction.
  struct Extracted {
    qint64 workingBytes = -1, workingMs = 0, bundleBytes = -1, bundleMs = 0;
    bool operator==(const Extracted&) const = default;
  };
  std::optional<Extracted> extracted_;
  std::optional<Extracted> filesNow() const;
};

}  // namespace cw
