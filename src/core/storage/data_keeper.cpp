#include "core/storage/data_keeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <future>

#include "base/errors.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/lent_connection.h"
#include "core/database/sqlcipher_connection.h"
#include "core/error_logger.h"
#include "core/security/app_secure_storage.h"
#include "core/security/key_manager.h"
#include "core/storage/chosen_folder.h"
#include "core/storage/storage_problem.h"
#include "core/sync/sync_service.h"
#include "platform/known_folders.h"

namespace cw {

const QString DataKeeper::kCheckpointDeferredContext = QStringLiteral("checkpoint_failed");

// File-local names of their own (the sources compile in batches).
namespace keeper_files {
const QString kJournal = QStringLiteral("-journal");
const QString kAside = QStringLiteral(".aside-");
const QStringList kWorkingSuffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                   QStringLiteral("-shm")};

QString noticeText(const QString& folder, QString cause) {
  // The sentence ends once, whatever the cause's own text ends with.
  while (cause.endsWith(u'.')) cause.chop(1);
  return QStringLiteral(
             "Your last changes are kept on this computer but could not be written to %1: %2. Free space or check "
             "the folder; Coinwren will try again.")
      .arg(QDir::toNativeSeparators(folder), cause);
}

// A chosen folder no checkpoint may write into (away, or holding no data
// where none is awaited): its own words say what to do, not free space.
QString folderNoticeText(const StorageProblem& problem) {
  return QStringLiteral("Your last changes are kept on this computer. ") + problem.message();
}

// What refused a checkpoint's write into the chosen folder.
class FolderRefusal : public StateError {
 public:
  explicit FolderRefusal(StorageProblem p) : StateError(p.message()), problem(std::move(p)) {}
  StorageProblem problem;
};

// Only the temporary folder, where each copy proves it opens, refused.
QString temporaryNoticeText(const QString& folder, const QString& cause) {
  return QStringLiteral(
             "Your last changes are kept on this computer but not yet in your saved copy: the temporary folder "
             "Coinwren checks each copy in (%1) refused it: %2. Free space there or check the folder; Coinwren "
             "will try again.")
      .arg(QDir::toNativeSeparators(folder), cause);
}

// How long after a failed checkpoint the next one is tried while the session stays open.
constexpr int kRetryAfterFailureMs = 30'000;

// The file's first page (or all of a shorter one, or none) is zero bytes:
// an encrypted database starts with its random salt, a plain one with its
// header text, an archive with its signature.
bool holdsOnlyZerosAtStart(FileSystemPort& fs, const QString& path) {
  constexpr qint64 kFirstPage = 4096;
  auto in = fs.openRead(path);
  QByteArray head(kFirstPage, '\0');
  qint64 got = 0;
  while (got < kFirstPage) {
    const qint64 n = in->read(head.data() + got, kFirstPage - got);
    if (n <= 0) break;
    got += n;
  }
  return std::all_of(head.cbegin(), head.cbegin() + got, [](char c) { return c == '\0'; });
}
}  // namespace keeper_files

using namespace keeper_files;

DataKeeper::DataKeeper(Services services, Options options)
    : services_(services), options_(options), bundle_(services.fileSystem) {
  retryTimer_.setSingleShot(true);
  QObject::connect(&retryTimer_, &QTimer::timeout, &context_, [this] { runCheckpointAttempt(); });
  quietTimer_.setSingleShot(true);
  QObject::connect(&quietTimer_, &QTimer::timeout, &context_, [this] {
    // A worker holding the session (a restore): the saves' checkpoint waits for it.
    if (sessionHeldElsewhere_ && sessionHeldElsewhere_()) return quietTimer_.start(options_.checkpointQuietMs);
    (void)checkpoint();
  });
}

DataKeeper::~DataKeeper() {
  destroying_ = true;
  abortCheckpoints();
  // A restore's file work on a worker uses the file system port.
  fileWork_.waitForFinished();
}

// The working file at start ------------------------------------------------------------

std::optional<QString> DataKeeper::placeWorkingDb(FileSystemPort& fs, const FidbBundle& bundle,
                                                  const QString& workingPath, const QString& bundlePath,
                                                  bool* extracted) {
  if (extracted) *extracted = false;
  const QString newPath = FidbBundle::newFilePath(bundlePath);
  try {
    // Only a complete copy may replace the bundle; a cut-short one is ignored.
    if (fs.isFile(newPath) && bundle.isCompleteBundle(newPath)) fs.rename(newPath, bundlePath);
  } catch (const std::exception&) {
    // The bundle stays as it is.
  }
  if (fs.isFile(workingPath) || !fs.isFile(bundlePath)) return std::nullopt;
  const bool archive = bundle.isZipBundle(bundlePath);
  // Neither an archive nor a database: never taken for an older plain file
  // (it would open as an empty database).
  if (!archive && holdsOnlyZerosAtStart(fs, bundlePath))
    throw FormatError(QStringLiteral("The saved copy holds only zero bytes: it is no archive and no database"));
  // Side files of an older working file must never be played onto the fresh copy.
  for (const QString& suffix : kWorkingSuffixes.mid(1)) fs.remove(workingPath + suffix);
  std::optional<QString> salt;
  if (archive) salt = bundle.extractDbAndMeta(bundlePath, workingPath);
  else fs.copyFile(bundlePath, workingPath);
  if (extracted) *extracted = true;
  return salt;
}

void DataKeeper::ensureWorkingDb(const std::function<void(const QString&)>& storeSalt) {
  // A bundle still being packed must land before its ".new" is looked at.
  waitForPacking();
  bool extracted = false;
  const auto salt =
      placeWorkingDb(services_.fileSystem, bundle_, paths().getWorkingDbPath(), paths().getLocalDbPath(), &extracted);
  if (extracted) noteExtracted();
  if (salt && storeSalt) storeSalt(*salt);
}

std::optional<DataKeeper::Extracted> DataKeeper::filesNow() const {
  try {
    FileSystemPort& fs = services_.fileSystem;
    const QString working = paths().getWorkingDbPath();
    const QString bundlePath = paths().getLocalDbPath();
    if (!fs.isFile(working) || !fs.isFile(bundlePath)) return std::nullopt;
    for (const QString& suffix : kWorkingSuffixes.mid(1))
      if (fs.isFile(working + suffix)) return std::nullopt;
    return Extracted{fs.fileSize(working), fs.lastModifiedMs(working), fs.fileSize(bundlePath),
                     fs.lastModifiedMs(bundlePath)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void DataKeeper::noteExtracted() { extracted_ = filesNow(); }

void DataKeeper::sessionOpened() {
  try {
    noteBundleFolder(paths().getLocalDbPath());
  } catch (const std::exception&) {
  }
  // Unchanged since the extraction (no write moved its time or size, no journal): the bundle is the file.
  if (!extracted_ || filesNow() != extracted_) return;
  try {
    AppSession* session = AppSession::current();
    if (!session || session->database().isClosed()) return;
    const QString workingPath = paths().getWorkingDbPath();
    Bundled held{DatabaseSnapshot::commitPoint(services_.fileSystem, workingPath, &session->database()),
                 paths().getLocalDbPath(), storeReadsFor(session->databasePtr()).recoverySalt,
                 extracted_->bundleBytes, extracted_->bundleMs};
    // Checked again after the point was taken: nothing wrote in between.
    if (filesNow() == extracted_) bundled_ = held;
  } catch (const std::exception&) {
    // Unknown: the next close checkpoints.
  }
}

void DataKeeper::noteBundleFolder(const QString& bundlePath) const noexcept {
  try {
    if (services_.fileSystem.isFile(bundlePath))
      ChosenFolder::noteBundleSeen(services_.fileSystem, parentFolder(bundlePath), paths().getDefaultDbDirectory());
  } catch (const std::exception&) {
    // Recorded at the next landing.
  }
}

void DataKeeper::noteExtractedFromWorker() {
  QMetaObject::invokeMethod(&context_, [this] { noteExtracted(); }, Qt::QueuedConnection);
}

DataKeeper::FileCheck DataKeeper::checkFile(const QString& path, const QByteArray& rawKey) noexcept {
  FileCheck check;
  try {
    // The key's hex text in one buffer of its own, wiped when the check ends.
    const WipedBytes hexKey{rawKeyHex(rawKey)};
    std::unique_ptr<SqlCipherConnection> conn = SqlCipherConnection::open(path, hexKey.bytes, true);
    check.opens = true;
    const QueryRows rows = conn->query(QStringLiteral("PRAGMA quick_check"));
    conn->close();
    check.sound = rows.size() == 1 && rows.front().at(0).toText() == QLatin1String("ok");
    if (!check.sound && !rows.empty()) check.problem = rows.front().at(0).toText();
  } catch (const std::exception& e) {
    check.sound = false;
    check.problem = errorMessage(e);
  }
  return check;
}

bool DataKeeper::recoverWorkingDbFromBundle(const std::function<void(const QString&)>& storeSalt) {
  try {
    removeWorkingFiles();
    ensureWorkingDb(storeSalt);
    return services_.fileSystem.isFile(paths().getWorkingDbPath());
  } catch (const std::exception&) {
    return false;
  }
}

void DataKeeper::removeWorkingFiles() {
  QString workingPath;
  try {
    workingPath = paths().getWorkingDbPath();
  } catch (const std::exception&) {
    return;
  }
  for (const QString& suffix : kWorkingSuffixes) services_.fileSystem.removeQuietly(workingPath + suffix);
}

std::optional<QString> DataKeeper::moveWorkingAside() {
  FileSystemPort& fs = services_.fileSystem;
  const QString workingPath = paths().getWorkingDbPath();
  if (!fs.isFile(workingPath)) return std::nullopt;
  // Never over an earlier copy set aside: it may hold what neither the bundle nor this one does.
  QString aside = workingPath + kAside + QString::number(nowMs());
  for (int n = 1; fs.isFile(aside) || fs.isFile(aside + kJournal); ++n)
    aside = workingPath + kAside + QString::number(nowMs()) + QLatin1Char('-') + QString::number(n);
  // The journal travels with its file: it belongs to that file only.
  const bool journal = fs.isFile(workingPath + kJournal);
  if (journal) fs.rename(workingPath + kJournal, aside + kJournal);
  try {
    fs.rename(workingPath, aside);
  } catch (...) {
    if (journal) {
      try {
        fs.rename(aside + kJournal, workingPath + kJournal);
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Putting the working database's journal back failed"), e);
      }
    }
    throw;
  }
  return aside;
}

void DataKeeper::restoreAside(const QString& asidePath) {
  FileSystemPort& fs = services_.fileSystem;
  try {
    const QString workingPath = paths().getWorkingDbPath();
    fs.rename(asidePath, workingPath);
    if (fs.isFile(asidePath + kJournal)) fs.rename(asidePath + kJournal, workingPath + kJournal);
  } catch (const std::exception&) {
    // The aside copy stays where it is, untouched.
  }
}

void DataKeeper::removeAsideCopies() {
  FileSystemPort& fs = services_.fileSystem;
  try {
    const QFileInfo working(paths().getWorkingDbPath());
    const QString prefix = working.fileName() + kAside;
    for (const QString& name : fs.fileNames(working.absolutePath()))
      if (name.startsWith(prefix)) fs.removeQuietly(joinPath(working.absolutePath(), name));
  } catch (const std::exception&) {
    // Removed after a later reset.
  }
}

QString DataKeeper::setBundleAside(const QString& bundlePath) {
  FileSystemPort& fs = services_.fileSystem;
  if (!fs.isFile(bundlePath)) return {};
  QString aside = bundlePath + QStringLiteral(".replaced-") + QString::number(nowMs());
  for (int n = 1; fs.isFile(aside); ++n)
    aside = bundlePath + QStringLiteral(".replaced-") + QString::number(nowMs()) + QLatin1Char('-') + QString::number(n);
  fs.rename(bundlePath, aside);
  return aside;
}

void DataKeeper::removeBundle() {
  const QString bundlePath = paths().getLocalDbPath();
  if (services_.fileSystem.isFile(bundlePath)) services_.fileSystem.remove(bundlePath);
}

namespace keeper_files {

// The side files of the working file at `path` go (an older file's journal
// must never be played onto the one renamed in).
void removeSideFiles(FileSystemPort& fs, const QString& path) {
  for (const QString& suffix : kWorkingSuffixes.mid(1))
    if (fs.isFile(path + suffix)) fs.remove(path + suffix);
}

// `from` in place of the working file at `workingPath`: a complete copy
// beside it first, then the side files go, then the rename.
void placeWorkingCopy(FileSystemPort& fs, const QString& from, const QString& workingPath) {
  const QString partial = workingPath + QStringLiteral(".copying");
  try {
    fs.copyFile(from, partial);
    removeSideFiles(fs, workingPath);
    fs.rename(partial, workingPath);
  } catch (...) {
    fs.removeQuietly(partial);
    throw;
  }
}

bool samePath(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// An existing file (and, for the working file, its side files) copied
// beside itself under a name no earlier attempt used.
void copyAside(FileSystemPort& fs, const QString& path, bool withSideFiles) {
  if (!fs.isFile(path)) return;  // nothing there, nothing to keep
  const QString aside = DataKeeper::freeBackupPath(fs, path);
  fs.copyFile(path, aside);
  if (!withSideFiles) return;
  for (const QString& suffix : kWorkingSuffixes.mid(1))
    if (fs.isFile(path + suffix)) fs.copyFile(path + suffix, aside + suffix);
}

}  // namespace keeper_files

void DataKeeper::replaceWorkingFile(const QString& fromPath) {
  if (QThread::currentThread() == context_.thread()) {
    abortCheckpoints();
    extracted_.reset();
  } else {
    // What was extracted no longer stands; noted before anything the worker posts later.
    QMetaObject::invokeMethod(&context_, [this] { extracted_.reset(); }, Qt::QueuedConnection);
  }
  placeWorkingCopy(services_.fileSystem, fromPath, paths().getWorkingDbPath());
  // Once the restored data are in place (no moment without them): the
  // checkpoint that follows never lands over a damaged bundle.
  setDamagedBundleAside(services_.fileSystem, bundle_, paths().getLocalDbPath(), paths().getDefaultDbDirectory());
}

bool DataKeeper::isDamagedBundle(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath) {
  if (!fs.isFile(bundlePath)) return false;
  if (bundle.isZipBundle(bundlePath)) return !bundle.isCompleteBundle(bundlePath);
  return holdsOnlyZerosAtStart(fs, bundlePath);
}

QString DataKeeper::setDamagedBundleAside(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath,
                                          const QString& defaultFolder) {
  if (!isDamagedBundle(fs, bundle, bundlePath)) return {};
  QString aside = bundlePath + QStringLiteral(".damaged-") + QString::number(nowMs());
  for (int n = 1; fs.isFile(aside); ++n)
    aside = bundlePath + QStringLiteral(".damaged-") + QString::number(nowMs()) + u'-' + QString::number(n);
  fs.rename(bundlePath, aside);
  AppErrorLogger::log(QStringLiteral("The damaged saved copy was set aside"), QStringLiteral("FormatError"), aside);
  if (!defaultFolder.isEmpty()) {
    try {
      // The restored data go to the same place: the folder is not emptied.
      ChosenFolder::noteBundleAwaited(fs, parentFolder(bundlePath), defaultFolder);
    } catch (const std::exception& e) {
      // The next start asks whether it was emptied; nothing is lost.
      AppErrorLogger::log(QStringLiteral("Recording the data folder failed"), e);
    }
  }
  return aside;
}

// Imports and restores -------------------------------------------------------------------

QString DataKeeper::nextSafetyCopyPath(FileSystemPort& fs, const QString& workingPath) {
  QString candidate = workingPath + QStringLiteral(".bak");
  for (int n = 2; fs.isFile(candidate) || fs.isDir(candidate); ++n)
    candidate = workingPath + u'.' + QString::number(n) + QStringLiteral(".bak");
  return candidate;
}

QFuture<QString> DataKeeper::importWorkingFile(const QString& stagedPath) {
  try {
    FileSystemPort& fs = services_.fileSystem;
    if (!fs.isFile(stagedPath))
      throw SyncError(QStringLiteral("Import file not found. Check that the file still exists and try again."));
    if (fs.fileSize(stagedPath) == 0)
      throw SyncError(QStringLiteral("Import file is empty. Select a valid backup file and try again."));
    AppSession* session = AppSession::current();
    if (!session || session->database().isClosed()) throw StateError(QStringLiteral("Please unlock the app first."));
    if (session->database().connectionLent())
      throw StateError(QStringLiteral("The database is busy. Try again in a moment."));
    if (!session->key()) throw StateError(QStringLiteral("Please unlock the app first."));
    const KeyBytes key = copyOfKey(*session->key());
    const QString workingPath = paths().getWorkingDbPath();
    const QString safetyCopy = nextSafetyCopyPath(fs, workingPath);
    const QString partial = workingPath + QStringLiteral(".copying");
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    const std::shared_ptr<AppDatabase> lent = session->databasePtr();
    // Refused inside a transaction: the file then may not hold what was written yet.
    runOnLentConnection(
        lent,
        [fs = &fs, workingPath, safetyCopy, stagedPath, partial, key](DatabaseExecutor&) {
          copyFileReplacing(*fs, workingPath, safetyCopy);
          try {
            fs->copyFile(stagedPath, partial);
            // The copy that is renamed in is the one checked: it replaces the
            // working file and, at the next checkpoint, the bundle.
            WipedBytes raw{key->toByteArray()};
            const FileCheck check = checkFile(partial, raw.bytes);
            if (!check.sound)
              throw SyncError(QStringLiteral("The import file is damaged and was not imported; your data is "
                                             "unchanged. Export it again on the other computer and try again."));
          } catch (...) {
            fs->removeQuietly(partial);
            throw;
          }
        },
        [this, life = std::weak_ptr<int>(life_), fs = &fs, promise, workingPath, safetyCopy, partial,
         weakLent = std::weak_ptr<AppDatabase>(lent)](std::exception_ptr failure) {
          try {
            if (failure) std::rethrow_exception(failure);
            if (life.expired()) throw StateError(QStringLiteral("The program is ending"));
            // Only into the session the import began in (a reset meanwhile leaves nothing behind).
            const std::shared_ptr<AppDatabase> db = weakLent.lock();
            AppSession* now = AppSession::current();
            if (!db || db->isClosed() || !now || now->databasePtr() != db)
              throw StateError(QStringLiteral("Please unlock the app first."));
            // From here the file is no longer the session's: a checkpoint in
            // flight that lands packed the file before the import, and the
            // bundle holds the imported file only once a copy of it has landed.
            db->close();
            extracted_.reset();
            removeSideFiles(*fs, workingPath);
            fs->rename(partial, workingPath);
            promise->addResult(safetyCopy);
          } catch (...) {
            fs->removeQuietly(partial);
            promise->setException(std::current_exception());
          }
          promise->finish();
        });
    return future;
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QString>(std::current_exception());
  }
}

QString DataKeeper::freeBackupPath(FileSystemPort& fs, const QString& path) {
  const QString base = path + QStringLiteral(".bak");
  QString candidate = base;
  for (int n = 2; fs.isFile(candidate); ++n) candidate = base + QLatin1Char('.') + QString::number(n);
  return candidate;
}

void DataKeeper::placePickedFile(FileSystemPort& fs, const FidbBundle& bundle, const QString& workingPath,
                                 const QString& bundlePath, const QString& chosenPath, const QString& defaultFolder) {
  if (!fs.isFile(chosenPath)) throw FileSystemError(QStringLiteral("The chosen file does not exist"));
  const bool isBundle = bundle.isZipBundle(chosenPath);

  copyAside(fs, workingPath, true);
  if (isBundle) copyAside(fs, bundlePath, false);

  removeSideFiles(fs, workingPath);
  if (isBundle) {
    // The salt is read from the bundle by the unlock, and stored only when it works.
    (void)bundle.extractDbAndMeta(chosenPath, workingPath);
    // Copied aside and renamed in: a cut-short copy never stands in for the file.
    if (!samePath(chosenPath, bundlePath)) copyFileReplacing(fs, chosenPath, bundlePath);
  } else if (!samePath(chosenPath, workingPath)) {
    copyFileReplacing(fs, chosenPath, workingPath);
    setDamagedBundleAside(fs, bundle, bundlePath, defaultFolder);
  }
}

QFuture<void> DataKeeper::restorePickedFile(const QString& chosenPath) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  // An unlock in flight ends before the files change; nothing it extracted stands.
  beforeFilesChange([this, promise, chosenPath] {
    try {
      abortCheckpoints();
      extracted_.reset();
      // The paths are resolved here; the picked file is read and copied on a worker.
      const QString workingPath = paths().getWorkingDbPath();
      const QString bundlePath = paths().getLocalDbPath();
      const QString defaultFolder = paths().getDefaultDbDirectory();
      fileWork_ = QtConcurrent::run([fs = &services_.fileSystem, bundle = bundle_, workingPath, bundlePath, chosenPath,
                                     defaultFolder, promise] {
        try {
          placePickedFile(*fs, bundle, workingPath, bundlePath, chosenPath, defaultFolder);
        } catch (...) {
          promise->setException(std::current_exception());
        }
        promise->finish();
      });
    } catch (...) {
      promise->setException(std::current_exception());
      promise->finish();
    }
  });
  return future;
}

DataKeeper::FileCheck DataKeeper::checkBundle(const FidbBundle& bundle, const QString& bundlePath,
                                              const SecureBytes& key, const QString& tempRoot) noexcept {
  FileCheck check;
  try {
    if (tempRoot.isEmpty()) throw FileSystemError(QStringLiteral("No temporary folder"));
    QDir().mkpath(tempRoot);
    QTemporaryDir temp(QDir(tempRoot).filePath(QStringLiteral("cw-proof-XXXXXX")));  // owner-only
    if (!temp.isValid()) throw FileSystemError(QStringLiteral("Cannot create a private temporary folder"));
    const QString dbPath = temp.filePath(QStringLiteral("proof.db"));
    try {
      bundle.extractDb(bundlePath, dbPath);
      WipedBytes raw{key.toByteArray()};
      check = checkFile(dbPath, raw.bytes);
    } catch (const std::exception& e) {
      check.problem = errorMessage(e);
    }
    for (const QString& suffix : kWorkingSuffixes) QFile::remove(dbPath + suffix);
  } catch (const std::exception& e) {
    check.problem = errorMessage(e);
  }
  return check;
}

QString DataKeeper::placeBundleCopy(FileSystemPort& fs, const FidbBundle& bundle, const QString& copyPath,
                                    const QString& bundlePath, const SecureBytes& key, const QString& tempRoot) {
  if (!fs.isFile(copyPath)) throw FileSystemError(QStringLiteral("No backup file found."));
  // A name nothing takes over at a start (a complete ".new" would be): a cut
  // before the rename leaves the bundle as it was.
  const QString staged = bundlePath + QStringLiteral(".restoring");
  try {
    fs.copyFile(copyPath, staged);
    // The file renamed over the bundle is the one checked.
    if (!checkBundle(bundle, staged, key, tempRoot).sound)
      throw FormatError(QStringLiteral("The backup file is damaged and was not restored; your data is unchanged."));
    QString aside;
    if (fs.isFile(bundlePath)) {
      aside = freeBackupPath(fs, bundlePath);
      fs.copyFile(bundlePath, aside);
    }
    fs.rename(staged, bundlePath);
    return aside;
  } catch (...) {
    fs.removeQuietly(staged);
    throw;
  }
}

QFuture<QString> DataKeeper::replaceBundleWith(const QString& copyPath, const SecureBytes& key) {
  try {
    FileSystemPort& fs = services_.fileSystem;
    // The next start would open a working file instead of the restored bundle.
    if (fs.isFile(paths().getWorkingDbPath()))
      throw StateError(QStringLiteral("The current data could not be saved first."));
    abortCheckpoints();
    extracted_.reset();
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    fileWork_.waitForFinished();
    fileWork_ = QtConcurrent::run([fs = &fs, bundle = bundle_, copyPath, bundlePath = paths().getLocalDbPath(),
                                   key = copyOfKey(key), tempRoot = services_.knownFolders.temporary(), promise] {
      try {
        promise->addResult(placeBundleCopy(*fs, bundle, copyPath, bundlePath, *key, tempRoot));
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QString>(std::current_exception());
  }
}

// The folder move ---------------------------------------------------------------------------

const QString DataKeeper::kOtherAccountsBundle = QStringLiteral(
    "The chosen folder already holds Coinwren data that is not this account's. Choose another folder; nothing was "
    "moved.");

DataKeeper::BundleThere DataKeeper::bundleAlreadyAt(const QString& bundlePath, const SecureBytes& key) const {
  FileSystemPort& fs = services_.fileSystem;
  BundleThere found = BundleThere::none;
  for (const QString& path : {bundlePath, FidbBundle::newFilePath(bundlePath)}) {
    bool there = true;
    try {
      there = fs.isFile(path);
    } catch (const std::exception&) {
      // What cannot be looked at is never taken for nothing.
    }
    if (!there) continue;
    if (!checkBundle(bundle_, path, key, services_.knownFolders.temporary()).opens) return BundleThere::otherAccount;
    found = BundleThere::thisAccount;
  }
  return found;
}

QStringList DataKeeper::placeMovedBundle(const QString& copyPath, const QString& bundlePath, const SecureBytes& key) {
  if (bundleAlreadyAt(bundlePath, key) == BundleThere::otherAccount) throw StateError(kOtherAccountsBundle);
  QStringList aside;
  try {
    // The ".new" first: a start would take it over the copy placed here.
    for (const QString& path : {FidbBundle::newFilePath(bundlePath), bundlePath})
      if (const QString moved = setBundleAside(path); !moved.isEmpty()) aside << moved;
    services_.fileSystem.rename(copyPath, bundlePath);
  } catch (...) {
    undoMovedBundle(bundlePath, aside, false);
    throw;
  }
  return aside;
}

void DataKeeper::undoMovedBundle(const QString& bundlePath, const QStringList& setAside, bool copyPlaced) noexcept {
  FileSystemPort& fs = services_.fileSystem;
  if (copyPlaced) fs.removeQuietly(bundlePath);
  const QString newPath = FidbBundle::newFilePath(bundlePath);
  for (const QString& aside : setAside) {
    // "<bundle>.new.replaced-…" goes back to the ".new", "<bundle>.replaced-…" to the bundle.
    const QString original = aside.startsWith(newPath + QStringLiteral(".replaced-")) ? newPath : bundlePath;
    try {
      if (!fs.isFile(original)) fs.rename(aside, original);
    } catch (const std::exception&) {
      // It stays whole under its aside name.
    }
  }
}

void DataKeeper::retireMovedBundle(const QString& bundlePath) noexcept {
  FileSystemPort& fs = services_.fileSystem;
  try {
    fs.rename(bundlePath, bundlePath + QStringLiteral(".moved"));
  } catch (const std::exception&) {
    fs.removeQuietly(bundlePath);
  }
}

std::optional<DataKeeper::SetAside> DataKeeper::takeSetAside() { return std::exchange(setAside_, std::nullopt); }

// Checkpoints -------------------------------------------------------------------------------

void DataKeeper::checkpointAfterSaves() {
  if (destroying_) return;
  // Every save starts the quiet period again: a burst ends in one checkpoint.
  if (QThread::currentThread() == quietTimer_.thread()) {
    quietTimer_.start(options_.checkpointQuietMs);
    return;
  }
  QMetaObject::invokeMethod(&context_, [this] { checkpointAfterSaves(); }, Qt::QueuedConnection);
}

void DataKeeper::stopQuietTimer() {
  if (QThread::currentThread() == quietTimer_.thread()) quietTimer_.stop();
  else QMetaObject::invokeMethod(&context_, [this] { quietTimer_.stop(); }, Qt::QueuedConnection);
}

bool DataKeeper::holdsFor(const QString& workingPath, const QString& bundlePath,
                          const std::optional<QByteArray>& salt, AppDatabase* writer) const {
  if (!bundled_ || !writer || !bundled_->copiedAt.hasWriter || bundled_->bundlePath != bundlePath ||
      bundled_->recoverySalt != salt)
    return false;
  FileSystemPort& fs = services_.fileSystem;
  // The bundle must still be the file written then (a sync client may have replaced it).
  if (!fs.isFile(bundlePath) || fs.isFile(FidbBundle::newFilePath(bundlePath)) ||
      fs.fileSize(bundlePath) != bundled_->bundleBytes || fs.lastModifiedMs(bundlePath) != bundled_->bundleModifiedMs)
    return false;
  return DatabaseSnapshot::unchangedSince(bundled_->copiedAt, fs, workingPath, writer);
}

bool DataKeeper::bundleHoldsWorkingFile() const {
  try {
    const QString workingPath = paths().getWorkingDbPath();
    if (!services_.fileSystem.isFile(workingPath)) return true;
    AppSession* session = AppSession::current();
    // Without a connection: an unopened copy of the bundle, or a file copied
    // with no connection on it and unchanged since, is held.
    if (!session || session->database().isClosed()) {
      if (extracted_ && filesNow() == extracted_) return true;
      const QString bundlePath = paths().getLocalDbPath();
      FileSystemPort& fs = services_.fileSystem;
      if (!bundled_ || bundled_->copiedAt.hasWriter || bundled_->workingBytes < 0 || bundled_->bundlePath != bundlePath)
        return false;
      const std::optional<Extracted> now = filesNow();
      return now && now->workingBytes == bundled_->workingBytes && now->workingMs == bundled_->workingModifiedMs &&
             now->bundleBytes == bundled_->bundleBytes && now->bundleMs == bundled_->bundleModifiedMs &&
             !fs.isFile(FidbBundle::newFilePath(bundlePath));
    }
    if (session->database().connectionBackPending()) return false;
    const std::optional<QByteArray> salt = storeReadsFor(session->databasePtr()).recoverySalt;
    return holdsFor(workingPath, paths().getLocalDbPath(), salt, &session->database());
  } catch (const std::exception&) {
    return false;  // what cannot be checked is not held
  }
}

QFuture<void> DataKeeper::checkpoint() {
  // Asked for by a continuation of the destructor's abort: nothing may start.
  if (destroying_) return QtFuture::makeReadyFuture();
  // This run covers what the saves asked for.
  stopQuietTimer();
  if (running_) {
    if (!queued_) {
      queued_ = std::make_shared<QPromise<void>>();
      queued_->start();
    }
    return queued_->future();
  }
  running_ = std::make_shared<QPromise<void>>();
  running_->start();
  QFuture<void> future = running_->future();
  attempt_ = 0;
  copyTries_ = 0;
  runCheckpointAttempt();
  return future;
}

void DataKeeper::runCheckpointAttempt() {
  AppSession* session = AppSession::current();
  if (session && session->database().inTransaction()) {
    // Only a database between transactions is copied; try again next turn.
    scheduleCheckpointRetry(0);
    return;
  }
  if (session && session->database().connectionBackPending()) {
    // A worker holds the connection (a re-key) and may be writing the file,
    // or what waited for its return (a quit's drafts) has yet to write.
    scheduleCheckpointRetry(AppDatabase::kLentConnectionPollMs);
    return;
  }
  // The working file is copied on a worker and the copy kept only when no
  // transaction ended meanwhile (else copied again; the last try copies here,
  // between transactions); the check of the copy, the packing, flush and
  // rename run on a worker.
  QString workingPath;
  QByteArray meta;
  QString bundlePath;
  std::shared_ptr<AppDatabase> writer;
  DatabaseSnapshot::CommitPoint point;
  KeyBytes proveUnder;
  bool keyChange = false;
  const bool onThisThread =
      QThread::currentThread() != context_.thread() || copyTries_ >= DatabaseSnapshot::kWorkerCopyTries;
  QByteArray data;
  std::optional<QByteArray> salt;
  bool nothingNew = false;
  qint64 workingBytes = -1;
  qint64 workingMs = 0;
  try {
    workingPath = paths().getWorkingDbPath();
    if (!services_.fileSystem.isFile(workingPath)) {
      bundled_.reset();
      settleCheckpointAttempt(nullptr);
      return;
    }
    if (session && !session->database().isClosed()) writer = session->databasePtr();
    // A copy proves it opens under the session's key, every page sound,
    // before it may replace the bundle; around a key change that proof
    // settles the change.
    if (writer) {
      // What the store told this session: a store that stopped answering keeps no save out.
      const StoreReads reads = storeReadsFor(writer);
      if (session->key()) {
        proveUnder = copyOfKey(*session->key());
        keyChange = reads.keyChange;
      }
      salt = reads.recoverySalt ? reads.recoverySalt : services_.keys.getOrCreateRecoverySalt();
      meta = FidbBundle::metaFor(*salt);
    } else {
      meta = bundle_.checkpointMeta(services_.keys);
      salt = services_.keys.storage().readBytes(SecureKey::recoverySalt);
    }
    bundlePath = paths().getLocalDbPath();
    // A chosen folder that held the bundle and holds none is written to only
    // once it is shown to be the same place (an empty mount point is not).
    const ChosenFolder::Look folder =
        ChosenFolder::look(services_.fileSystem, parentFolder(bundlePath), paths().getDefaultDbDirectory());
    if (folder.blocksWrites() && folder.state != ChosenFolder::State::unreachable)
      throw FolderRefusal(*folder.problem);
    // A lock right after the saves' checkpoint, or a pause and its lock, rewrite nothing.
    nothingNew = !keyChange && holdsFor(workingPath, bundlePath, salt, writer.get());
    if (!nothingNew) {
      // The copy is taken because something changed: what rides along goes first.
      runBeforeCopy(writer);
      point = DatabaseSnapshot::commitPoint(services_.fileSystem, workingPath, writer.get());
      if (!writer) {
        workingBytes = services_.fileSystem.fileSize(workingPath);
        workingMs = services_.fileSystem.lastModifiedMs(workingPath);
      }
      if (onThisThread) data = services_.fileSystem.readAll(workingPath);
    }
  } catch (...) {
    settleCheckpointAttempt(std::current_exception());
    return;
  }
  if (nothingNew) return settleCheckpointAttempt(nullptr);
  const Bundled target{point, bundlePath, salt, -1, 0, workingBytes, workingMs};
  if (onThisThread) return packCheckpoint(std::move(data), std::move(meta), proveUnder, keyChange, target);
  const int generation = checkpointGeneration_;
  std::weak_ptr<AppDatabase> weakWriter = writer;
  // Like the packing below, the answer is always posted.
  packing_ = QtConcurrent::run([this, generation, workingPath, point, meta, bundlePath, salt, weakWriter, proveUnder,
                                keyChange, target]() {
    std::exception_ptr failure;
    QByteArray copy;
    try {
      copy = services_.fileSystem.readAll(workingPath);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, workingPath, point, meta, bundlePath, salt, weakWriter, proveUnder, keyChange, failure,
         target, copy = std::move(copy)]() mutable {
          if (generation != checkpointGeneration_) return;
          if (failure) return settleCheckpointAttempt(failure);
          bool unchanged = false;
          try {
            const std::shared_ptr<AppDatabase> now = weakWriter.lock();
            // Lent since: copied again once it is back, without counting a try.
            if (now && !now->isClosed() && now->connectionBackPending())
              return scheduleCheckpointRetry(AppDatabase::kLentConnectionPollMs);
            unchanged = DatabaseSnapshot::unchangedSince(point, services_.fileSystem, workingPath,
                                                         now && !now->isClosed() ? now.get() : nullptr);
          } catch (...) {
            return settleCheckpointAttempt(std::current_exception());
          }
          if (!unchanged) {
            // Written while it was read: copied again once the writes pause.
            return scheduleCheckpointRetry(DatabaseSnapshot::retryDelayMs(copyTries_++));
          }
          packCheckpoint(std::move(copy), std::move(meta), proveUnder, keyChange, target);
        },
        Qt::QueuedConnection);
    return std::exception_ptr();
  });
}

void DataKeeper::packCheckpoint(QByteArray data, QByteArray meta, KeyBytes proveUnder, bool keyChange,
                                Bundled target) {
  copyTries_ = 0;
  packedUnder_ = keyChange ? proveUnder : nullptr;
  const QString bundlePath = target.bundlePath;
  auto landed = std::make_shared<Bundled>(std::move(target));
  landing_ = landed;
  auto pack = [bundle = bundle_, data = std::move(data), meta = std::move(meta), bundlePath,
               proveUnder = std::move(proveUnder), tempRoot = services_.knownFolders.temporary(),
               fs = &services_.fileSystem, landed]() -> std::exception_ptr {
    try {
      // A copy that does not open under its key, or reads back damaged,
      // never replaces the bundle. The proof runs beside the packing (both
      // read the same bytes), and the new bundle is placed only once it holds.
      std::future<void> proof;
      if (proveUnder)
        proof = std::async(std::launch::async,
                           [&data, &proveUnder, &tempRoot] { DatabaseSnapshot::proveOpens(data, *proveUnder, tempRoot); });
      // Its failure is the one told, as when it ran before the packing.
      const auto proofHolds = [&proof, &landed, &tempRoot] {
        if (!proof.valid()) return;
        try {
          proof.get();
        } catch (const FormatError&) {
          throw;  // the copy itself is unsound
        } catch (...) {
          landed->failedInTemporary = tempRoot;
          throw;
        }
      };
      try {
        bundle.writeBundle(data, meta, bundlePath, proofHolds);
      } catch (...) {
        // The proof reads `data`: it ends before the bytes go.
        proofHolds();
        throw;
      }
      try {
        landed->bundleBytes = fs->fileSize(bundlePath);
        landed->bundleModifiedMs = fs->lastModifiedMs(bundlePath);
      } catch (const std::exception&) {
        landed->bundleBytes = -1;  // unknown: the next checkpoint rewrites it
      }
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  };
  if (QThread::currentThread() != context_.thread()) {
    // Already off the window's thread (a restore's worker): packed here.
    settleCheckpointAttempt(pack());
    return;
  }
  const int generation = checkpointGeneration_;
  // The answer is always posted, never run inside this call: a pack that ends
  // before a continuation is attached would otherwise settle here, and the
  // next checkpoint it starts would replace `packing_` under our feet. The
  // destructor and every abort wait for the worker before `context_` goes.
  packing_ = QtConcurrent::run([this, generation, pack = std::move(pack)]() {
    std::exception_ptr failure = pack();
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, failure] {
          // An abort in the meantime already ended this checkpoint.
          if (generation == checkpointGeneration_) settleCheckpointAttempt(failure);
        },
        Qt::QueuedConnection);
    return failure;
  });
}

void DataKeeper::settleCheckpointAttempt(std::exception_ptr failure) {
  if (!failure) {
    finishCheckpoint(true);
    return;
  }
  // What that attempt was packing never landed, nor was its key proven in a bundle.
  lastFailureInTemporary_ = landing_ ? landing_->failedInTemporary : QString();
  landing_.reset();
  packedUnder_.reset();
  QString folder = lastFailureInTemporary_;
  try {
    if (folder.isEmpty()) folder = paths().getPrimaryDbDirectory();
  } catch (const std::exception&) {
  }
  lastFolderRefusal_.reset();
  try {
    std::rethrow_exception(failure);
  } catch (const FolderRefusal& e) {
    lastFailure_ = e.message();
    lastFolderRefusal_ = e.problem;
    AppErrorLogger::log(kCheckpointDeferredContext + QStringLiteral(": folder=") + folder +
                            QStringLiteral(" cause=") + lastFailure_,
                        e);
    finishCheckpoint(false);
  } catch (const FileSystemError& e) {
    if (attempt_ >= kCheckpointAttempts - 1) {
      lastFailure_ = storageCauseOf(e);
      AppErrorLogger::log(kCheckpointDeferredContext + QStringLiteral(": folder=") + folder +
                              QStringLiteral(" attempts=") + QString::number(kCheckpointAttempts) +
                              QStringLiteral(" cause=") + lastFailure_,
                          e);
      finishCheckpoint(false);
    } else {
      ++attempt_;
      scheduleCheckpointRetry(options_.checkpointRetryDelayMs);
    }
  } catch (const std::exception& e) {
    lastFailure_ = storageCauseOf(e);
    AppErrorLogger::log(kCheckpointDeferredContext + QStringLiteral(": folder=") + folder +
                            QStringLiteral(" cause=") + lastFailure_,
                        e);
    finishCheckpoint(false);
  } catch (...) {
    lastFailure_ = QStringLiteral("unknown error");
    finishCheckpoint(false);
  }
}

void DataKeeper::waitForPacking() { packing_.waitForFinished(); }

void DataKeeper::scheduleCheckpointRetry(int delayMs) {
  if (QThread::currentThread() == retryTimer_.thread()) {
    retryTimer_.start(delayMs);
    return;
  }
  QMetaObject::invokeMethod(&context_, [this, delayMs] { retryTimer_.start(delayMs); }, Qt::QueuedConnection);
}

void DataKeeper::setNotice(std::optional<QString> notice) {
  if (notice == notice_) return;
  notice_ = std::move(notice);
  if (!noticeListener_) return;
  if (QThread::currentThread() == context_.thread()) noticeListener_(notice_);
  else QMetaObject::invokeMethod(&context_, [this, n = notice_] { if (noticeListener_) noticeListener_(n); });
}

void DataKeeper::finishCheckpoint(bool succeeded) {
  lastCheckpointFailed_ = !succeeded;
  KeyBytes provenKey = std::move(packedUnder_);
  const std::shared_ptr<Bundled> landed = std::move(landing_);
  if (succeeded) {
    // Kept only when it can be recognised again; a run that packed nothing leaves it as it was.
    if (landed && landed->bundleBytes >= 0 && (landed->copiedAt.hasWriter || landed->workingBytes >= 0))
      bundled_ = *landed;
    else if (landed) bundled_.reset();
    if (landed) noteBundleFolder(landed->bundlePath);
    // Before the waiters hear of it: a key change waits for this.
    settlePendingKey(provenKey);
    setNotice(std::nullopt);
  } else {
    bundled_.reset();
    QString folder;
    try {
      folder = paths().getPrimaryDbDirectory();
    } catch (const std::exception&) {
    }
    setNotice(!lastFailureInTemporary_.isEmpty() ? temporaryNoticeText(lastFailureInTemporary_, lastFailure_)
              : lastFolderRefusal_                 ? folderNoticeText(*lastFolderRefusal_)
                                                   : noticeText(folder, lastFailure_));
    // Tried again later while the session stays open (a save tries sooner).
    if (AppSession::isUnlocked() && !destroying_ && QThread::currentThread() == quietTimer_.thread() && !queued_)
      quietTimer_.start(kRetryAfterFailureMs);
  }
  // The queued run takes over before anyone hears of the end: a
  // continuation runs inside finish() and may ask for a checkpoint, which
  // must queue behind it rather than start beside it.
  std::shared_ptr<QPromise<void>> done = std::move(running_);
  std::shared_ptr<QPromise<void>> next = std::move(queued_);
  if (next) {
    running_ = next;
    attempt_ = 0;
    copyTries_ = 0;
  }
  if (done) done->finish();
  if (next) {
    // An abort meanwhile ended it already.
    if (running_ == next) runCheckpointAttempt();
    return;
  }
  // One asked for while this one was answered: the waiters wait for it.
  if (running_) return;
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  for (auto& waiter : waiters) waiter();
}

DataKeeper::StoreReads DataKeeper::storeReadsFor(const std::shared_ptr<AppDatabase>& session) const {
  const std::lock_guard lock(storeReadsMutex_);
  const quint64 revision = services_.keys.revision();
  try {
    StoreReads reads{session, revision, services_.keys.storage().readBytes(SecureKey::recoverySalt),
                     services_.keys.storage().contains(SecureKey::pendingMasterKey)};
    storeReads_ = reads;
    return reads;
  } catch (const std::exception&) {
    // The store cannot answer (the session bus gone): what it told this
    // session stands, unless the key manager wrote there since.
    if (storeReads_ && storeReads_->session.lock() == session && storeReads_->revision == revision) return *storeReads_;
    throw;
  }
}

void DataKeeper::settlePendingKey(const KeyBytes& provenKey) {
  // Without a key change in play at the copy, nothing was proven.
  if (!provenKey) return;
  AppSession* session = AppSession::current();
  // The key changed after the copy was taken: the bundle is not the file now.
  if (!session || !session->key() || !sameKeyBytes(*session->key(), *provenKey)) return;
  const KeyManager& keys = services_.keys;
  try {
    const KeyBytes pending = keys.loadPendingMasterKey();
    if (!pending) return;
    if (sameKeyBytes(*pending, *provenKey)) {
      // Without an unwrapped key to replace it stays: it may be the only stored way in.
      if (!keys.hasRawMasterKey()) return;
      // The re-keyed file is in a bundle that opens: the new key becomes the stored one.
      keys.saveRawMasterKey(*pending);
    }
    // Else the file and the bundle are under the session's key: one the re-key never reached opens neither.
    keys.deletePendingMasterKey();
  } catch (const std::exception& e) {
    // Tried again after the next checkpoint; until then both keys are tried at a start.
    AppErrorLogger::log(QStringLiteral("Settling the database key failed"), e);
  }
}

void DataKeeper::abortCheckpoints() {
  retryTimer_.stop();
  stopQuietTimer();
  bundled_.reset();
  landing_.reset();
  // A bundle packed for the ended checkpoint must not land after the abort.
  ++checkpointGeneration_;
  waitForPacking();
  packedUnder_.reset();
  // Everything ends before anyone hears of it (continuations run inside finish()).
  std::shared_ptr<QPromise<void>> queued = std::move(queued_);
  std::shared_ptr<QPromise<void>> running = std::move(running_);
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  if (queued) queued->finish();
  if (running) running->finish();
  for (auto& waiter : waiters) waiter();
}

void DataKeeper::whenCheckpointIdle(std::function<void()> then) {
  if (running_) idleWaiters_.push_back(std::move(then));
  else then();
}

QFuture<bool> DataKeeper::checkpointUntilHeld() {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  checkpointRound(promise, 0);
  return future;
}

void DataKeeper::checkpointRound(const std::shared_ptr<QPromise<bool>>& promise, int round) {
  auto answer = [promise](bool held) {
    promise->addResult(held);
    promise->finish();
  };
  if (destroying_) return answer(false);
  // One in flight (the pause's, the saves') ends first; then it is judged.
  if (running_) return whenCheckpointIdle([this, promise, round] { checkpointRound(promise, round); });
  AppSession* session = AppSession::current();
  // Judged only once what waits for the connection (a quit's drafts) has written.
  if (session && !session->database().isClosed() && session->database().connectionBackPending()) {
    session->database().whenConnectionBack(&context_, [this, promise, round] { checkpointRound(promise, round); });
    return;
  }
  if (bundleHoldsWorkingFile()) return answer(true);
  // A failure, or saves landing round after round: the working file keeps what the bundle lacks.
  if (round >= kCloseRounds || (round > 0 && lastCheckpointFailed_) || !session) return answer(false);
  (void)checkpoint();
  whenCheckpointIdle([this, promise, round] { checkpointRound(promise, round + 1); });
}

void DataKeeper::beforeNextCopy(std::weak_ptr<AppDatabase> session, std::function<void(AppDatabase&)> write) {
  beforeCopyFor_ = std::move(session);
  beforeCopy_ = std::move(write);
}

void DataKeeper::runBeforeCopy(const std::shared_ptr<AppDatabase>& writer) {
  if (!beforeCopy_ || !writer || QThread::currentThread() != context_.thread()) return;
  const std::shared_ptr<AppDatabase> due = beforeCopyFor_.lock();
  // Another session's write never runs on this one.
  if (due != writer) {
    if (!due) beforeCopy_ = nullptr;
    return;
  }
  std::function<void(AppDatabase&)> write = std::exchange(beforeCopy_, nullptr);
  beforeCopyFor_.reset();
  if (writer->isClosed() || writer->inTransaction() || writer->connectionLent()) return;
  try {
    write(*writer);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("A write before the checkpoint's copy failed"), e);
  }
}

void DataKeeper::beforeFilesChange(std::function<void()> then) {
  if (beforeFilesChange_) beforeFilesChange_(std::move(then));
  else then();
}

QFuture<bool> DataKeeper::closeSession() {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  // An unlock in flight opens nothing; its extraction ends before the files go.
  beforeFilesChange([this, promise] { closeRound(promise, 0); });
  return future;
}

void DataKeeper::closeRound(const std::shared_ptr<QPromise<bool>>& promise, int round) {
  // The checkpoints run with the session open: only its connection can tell
  // which commit the bundle holds. The check and the end of the session
  // follow each other in one turn, so no save comes between them.
  checkpointUntilHeld().then(&context_, [this, promise, round](bool held) {
    const bool heldNow = held && bundleHoldsWorkingFile();
    // A save landed between the answer and this turn: one more round.
    if (held && !heldNow && round < kCloseRounds) return closeRound(promise, round + 1);
    held = heldNow;
    stopQuietTimer();
    retryTimer_.stop();
    AppSession::clear();
    if (held) removeWorkingFiles();
    promise->addResult(held);
    promise->finish();
  });
}

QFuture<bool> DataKeeper::closeSessionWithin(int limitMs) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  auto answered = std::make_shared<bool>(false);
  auto answer = [promise, answered](bool removed) {
    if (std::exchange(*answered, true)) return;
    promise->addResult(removed);
    promise->finish();
  };
  closeSession().then(&context_, answer);
  QTimer::singleShot(limitMs, &context_, [this, answered, answer] {
    if (*answered) return;
    abandonClose();
    answer(false);
  });
  return future;
}

void DataKeeper::abandonClose() {
  if (AppSession::isUnlocked())
    AppErrorLogger::log(QStringLiteral("The close did not finish in time"), QStringLiteral("Timeout"),
                        QStringLiteral("the working file is kept for the next start"));
  stopQuietTimer();
  retryTimer_.stop();
  AppSession::clear();
  abortCheckpoints();
}

void DataKeeper::closeSessionNow(int limitMs) {
  QFuture<bool> done = closeSessionWithin(limitMs);
  while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace cw
