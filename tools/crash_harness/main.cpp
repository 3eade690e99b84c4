// Crash-safety harness: runs a real operation in a child process on a
// private data folder, kills it with SIGKILL at a random moment, then starts
// the app's real code on what is left and checks that nothing committed is
// lost and nothing half-written is taken for data.
//
// With --power the child runs over a power-cut simulator instead (our files
// through a recording FileSystemPort, the database through a SQLite file
// layer): at a random change it stops, and the data folders are rebuilt as a
// disk could have kept them (unsynced data and renames may be lost), which a
// kill never shows because the page cache outlives the process.
//
//   coinwren_crash_test [--power [--control skip-file-sync|skip-folder-sync]]
//                       [--trials N] [--seed S] [--only OP[,OP...]] [--keep] [--verbose]
//
// Prints trials, losses, corrupt files and half-applied changes per
// operation; exits 1 when any trial lost data or took a damaged or half-done
// state for data. A negative control (--control) exits 0 only when the
// simulator caught the careless writer.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/lent_connection.h"
#include "core/database/location_migrator.h"
#include "core/database/location_pointer.h"
#include "core/database/migrations.h"
#include "core/database/sqlcipher_connection.h"
#include "core/security/crypto.h"
#include "core/security/key_manager.h"
#include "core/security/recovery_key.h"
#include "core/storage/chosen_folder.h"
#include "core/storage/data_keeper.h"
#include "core/storage/instance_lock.h"
#include "core/sync/sync_service.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_service.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/security/key_wrappings.h"
#include "features/security/security_upgrade.h"
#include "features/settings/sync_import_proof.h"
#include "file_secure_storage.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/quit_requests.h"
#include "support/power_cut/power_cut_disk.h"
#include "support/power_cut/power_cut_vfs.h"
#include "support/power_cut/recording_file_system.h"

using namespace cw;
using cw::harness::FileSecureStorage;
using namespace cw::powercut;

namespace {

// Low on purpose: the harness measures file handling, not key stretching.
constexpr int kIterations = 1000;
constexpr int kRowsPerBatch = 20;
constexpr int kFixtureBatches = 10;
constexpr int kBackupBatches = 30;
constexpr int kCheckpointEvery = 4;
constexpr int kCheckpointBatches = 6;
const QString kBackupPassword = QStringLiteral("harness backup password");
// The PIN of a fixture and the one a key change sets.
const QString kOldPin = QStringLiteral("246810");
const QString kNewPin = QStringLiteral("135799");
// Batches a key-change operation commits just before the change.
constexpr int kSavesBeforeKeyChange = 3;
const QString kLive = QStringLiteral("W");      // the data the user has
const QString kRestored = QStringLiteral("R");  // the data inside the backup file

QString ackPath(const QString& root) { return root + QStringLiteral("/acks.log"); }
QString dataDir(const QString& root) { return root + QStringLiteral("/appdata/.coinwren"); }
QString targetDir(const QString& root) { return root + QStringLiteral("/target"); }
QString backupFile(const QString& root) { return root + QStringLiteral("/incoming.cwbackup"); }
QString incomingBundle(const QString& root) { return root + QStringLiteral("/incoming.fidb"); }
QString unseenLog(const QString& root) { return root + QStringLiteral("/unseen.log"); }

// The child's power-cut simulator: the data folders the cut rebuilds (the key
// store stands in for the OS keyring, a service of its own, and stays as it is).
struct PowerChild {
  PowerChild(const QString& dataRoot, qint64 cut, quint64 cutSeed, RecordingFileSystem::Faults faults)
      : root(dataRoot),
        cutAfterReady(cut),
        seed(cutSeed),
        disk({dataRoot + QStringLiteral("/appdata"), targetDir(dataRoot)}),
        vfs(disk),
        fs(disk, faults) {}
  QString root;
  qint64 cutAfterReady;  // 0: only at the end
  quint64 seed;
  qint64 readyAt = -1;
  PowerCutDisk disk;
  PowerCutVfs vfs;
  RecordingFileSystem fs;
};
PowerChild* gPower = nullptr;
bool gKeepTrials = false;

// While set, the data folder is full: every write through the port fails
// as the disk would (ENOSPC), a write already under way included.
std::atomic<bool> gDiskFull{false};
// When not negative: the writes through the port left before the folder is full.
std::atomic<int> gWritesUntilFull{-1};

class FillingFileSystem : public FileSystemPort {
 public:
  explicit FillingFileSystem(FileSystemPort& base) : base_(base) {}
  bool isFile(const QString& p) const override { return base_.isFile(p); }
  bool isDir(const QString& p) const override { return base_.isDir(p); }
  qint64 fileSize(const QString& p) const override { return base_.fileSize(p); }
  qint64 lastModifiedMs(const QString& p) const override { return base_.lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base_.fileNames(d); }
  void makeDirs(const QString& d) override { base_.makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override { return base_.openRead(p); }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override {
    refuseWhenFull(p);
    return std::make_unique<Write>(base_.openWrite(p), p);
  }
  void rename(const QString& from, const QString& to) override { base_.rename(from, to); }
  void renameReleasingInSteps(const QString& from, const QString& to) override {
    base_.renameReleasingInSteps(from, to);
  }
  void remove(const QString& p) override { base_.remove(p); }
  void syncDir(const QString& d) override { base_.syncDir(d); }
  // A drive's root holds its volume file: mounted there, the folder is on a
  // device of its own; with the drive away, its mount point is a plain
  // empty folder on its parent's device.
  std::optional<FolderIdentity> folderIdentity(const QString& d) const override {
    std::optional<FolderIdentity> id = base_.folderIdentity(d);
    if (id && QFileInfo::exists(d + QLatin1Char('/') + QLatin1String(kVolumeFile))) id->device = kDriveDevice;
    return id;
  }
  static constexpr char kVolumeFile[] = ".volume";

 private:
  static constexpr quint64 kDriveDevice = 0xD21;
  static void refuseWhenFull(const QString& path) {
    if (gWritesUntilFull.load() >= 0 && gWritesUntilFull.fetch_sub(1) == 0) gDiskFull = true;
    if (gDiskFull)
      throw FileSystemError(QStringLiteral("Write failed, path = '") + path + QStringLiteral("': No space left on device"),
                            ENOSPC);
  }
  class Write : public FileWriteStream {
   public:
    Write(std::unique_ptr<FileWriteStream> inner, QString path) : inner_(std::move(inner)), path_(std::move(path)) {}
    void write(const char* data, qint64 size) override {
      refuseWhenFull(path_);
      inner_->write(data, size);
    }
    // A full disk refuses the data it holds only in memory when they go out.
    void syncWritten() override {
      refuseWhenFull(path_);
      inner_->syncWritten();
    }
    void finish() override {
      refuseWhenFull(path_);
      inner_->finish();
    }

   private:
    std::unique_ptr<FileWriteStream> inner_;
    QString path_;
  };
  FileSystemPort& base_;
};

FileSystemPort& childFileSystem() {
  static FillingFileSystem filling(gPower ? static_cast<FileSystemPort&>(gPower->fs) : FileSystemPort::local());
  return filling;
}

// One data root with the app's real services on it.
struct Env {
  explicit Env(const QString& r)
      : root(r),
        folders(r),
        store(r + QStringLiteral("/store.json")),
        provider({store, prefs, folders, childFileSystem()}, options()) {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    bootstrapDbLocation(provider.paths(), LocationPointer(store));
  }
  ~Env() { AppSession::clear(); }
  static OnboardingProvider::Options options() {
    OnboardingProvider::Options o;
    o.keyDerivationIterations = kIterations;
    o.checkpointRetryDelayMs = 20;
    o.checkpointQuietMs = 20;
    return o;
  }

  QString root;
  RootedKnownFolders folders;
  FileSecureStorage store;
  InMemoryPreferences prefs;
  OnboardingProvider provider;
};

void ack(const QString& root, const QString& line);

// As the app builds it: the restore's commit starts the checkpoint. With
// `commitAck` the commit is acknowledged first.
BackupService backupService(Env& env, bool commitAck = false) {
  BackupService::Options o;
  o.keyDerivationIterations = kIterations;
  o.afterCommit = [&env, commitAck] {
    if (commitAck) ack(env.root, QStringLiteral("R 1"));
    (void)env.provider.keeper().checkpoint();
  };
  o.hasWrappedMasterKey = [&env] { return env.provider.keys().hasWrappedMasterKey(); };
  return BackupService(env.folders, o);
}

// Lets a checkpoint in flight (and its retries) end.
bool waitCheckpoint(OnboardingProvider& provider, int timeoutMs = 20'000) {
  QElapsedTimer timer;
  timer.start();
  while (provider.keeper().isCheckpointRunning() || provider.keeper().isCheckpointDeferred()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(500);
  }
  QCoreApplication::processEvents();
  // The last one landed (a failure leaves its notice).
  return !provider.keeper().checkpointNotice();
}

QStringList acks(const QString& root);

template <class T>
T answerOf(const QFuture<T>& future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return future.result();
}

// Waits for work on a worker, rethrowing its error.
void waitDone(QFuture<void> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  future.waitForFinished();
}

// The recovery key the user wrote down: the fixture's, or the last one the
// child acknowledged ("K <key>") before a key change used it.
QString knownRecoveryKey(const QString& root) {
  QString key;
  QFile file(root + QStringLiteral("/recovery.txt"));
  if (file.open(QIODevice::ReadOnly)) key = QString::fromUtf8(file.readAll()).trimmed();
  for (const QString& line : acks(root))
    if (line.startsWith(QLatin1String("K "))) key = line.mid(2);
  return key;
}

// The start-up unlock as the lock screen runs it: the stored key of an
// account without security; else the PIN pad, where the user types the PINs
// they set, the newest first; else the recovery key.
std::optional<QString> unlock(Env& env) {
  KeyBytes key;
  bool pinStored = false;
  try {
    key = env.provider.keys().loadRawMasterKey();
    pinStored = env.provider.keys().hasWrappedMasterKey();
  } catch (const std::exception& e) {
    return QStringLiteral("stored key unreadable: ") + QString::fromUtf8(e.what());
  }
  std::optional<QString> failed = QStringLiteral("no stored key, PIN or recovery key");
  // As the lock screen runs them: the extraction on a worker.
  if (key && !(failed = answerOf(env.provider.unlockWithKeyInBackground(std::move(key))))) return failed;
  if (pinStored) {
    for (const QString& pin : {kNewPin, kOldPin})
      if (!(failed = answerOf(env.provider.unlockInBackground(pin)))) return failed;
  }
  const QString recoveryKey = knownRecoveryKey(env.root);
  if (!recoveryKey.isEmpty()) failed = env.provider.unlockWithRecoveryKey(recoveryKey);
  return failed;
}

// The raw key kept in a store file (the key before an operation changed it).
KeyBytes storedKeyOf(const QString& root) {
  FileSecureStorage store(root + QStringLiteral("/store.json"));
  return KeyManager(store, nullptr, 1).loadRawMasterKey();
}

AppDatabase& sessionDb() { return AppSession::current()->database(); }

// One batch: its rows and the set's marker commit together.
void writeBatch(AppDatabase& db, const QString& set, int batch) {
  const qint64 now = nowMs();
  db.transaction([&] {
    for (int i = 0; i < kRowsPerBatch; ++i) {
      db.customStatement(QStringLiteral("INSERT INTO tags (id, name, last_modified) VALUES (?, ?, ?)"),
                         {QStringLiteral("h-%1-%2-%3").arg(set).arg(batch).arg(i),
                          QStringLiteral("%1:%2").arg(set).arg(batch), now},
                         {QStringLiteral("tags")});
    }
    // The set's marker row names its last batch; a backup carries it too.
    db.customStatement(QStringLiteral("INSERT OR REPLACE INTO tags (id, name, color, last_modified) VALUES (?, ?, ?, ?)"),
                       {QString(QStringLiteral("m-") + set), QString(QStringLiteral("marker ") + set),
                        QString::number(batch), now},
                       {QStringLiteral("tags")});
  });
}

void armPowerCut();

// Acknowledgements reach the file with one write() each, so a kill leaves
// whole lines only.
void ack(const QString& root, const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  const int fd = ::open(QFile::encodeName(ackPath(root)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) std::abort();
  ::close(fd);
  if (gPower && line == QLatin1String("ready")) armPowerCut();
}

QStringList acks(const QString& root) {
  QFile file(ackPath(root));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The highest number acknowledged under `tag` ("B 7"), or 0.
int lastAck(const QStringList& lines, const QString& tag) {
  int last = 0;
  for (const QString& l : lines)
    if (l.startsWith(tag + QLatin1Char(' '))) last = std::max(last, l.mid(tag.size() + 1).toInt());
  return last;
}

// What the data file holds ------------------------------------------------------------

struct Seen {
  std::map<QString, std::map<int, int>> batches;  // set -> batch -> rows
  std::map<QString, int> markers;                 // set -> marker value
  bool integrityOk = false;
  int schemaVersion = 0;
  QStringList tables;
};

Seen readSeen(AppDatabase& db) {
  Seen seen;
  const QueryRows check = db.customSelect(QStringLiteral("PRAGMA integrity_check"));
  seen.integrityOk = check.size() == 1 && check.front().at(0).toText() == QLatin1String("ok");
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT name, count(*) FROM tags WHERE id LIKE 'h-%' GROUP BY name"))) {
    const QStringList parts = r.at(0).toText().split(QLatin1Char(':'));
    if (parts.size() == 2) seen.batches[parts[0]][parts[1].toInt()] = static_cast<int>(r.at(1).toInteger());
  }
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT id, color FROM tags WHERE id LIKE 'm-%'")))
    seen.markers[r.at(0).toText().mid(2)] = r.at(1).toText().toInt();
  seen.schemaVersion = static_cast<int>(db.customSelect(QStringLiteral("PRAGMA user_version")).front().at(0).toInteger());
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
    seen.tables << r.at(0).toText();
  return seen;
}

// One acceptable state: each named set holds between min and max whole batches
// and no other set holds any.
struct Outcome {
  std::map<QString, std::pair<int, int>> sets;
};

struct Verdict {
  int losses = 0;
  int corrupt = 0;
  int half = 0;  // a state between two allowed ones (part of a restore, of a move)
  QStringList notes;
};

void judge(const Seen& seen, const std::vector<Outcome>& allowed, const QStringList& expectedTables,
           const QString& where, Verdict& v) {
  bool whole = seen.integrityOk;
  if (!seen.integrityOk) v.notes << where + QStringLiteral(": integrity check failed");
  for (const auto& [set, batches] : seen.batches) {
    int expect = 1;
    for (const auto& [batch, rows] : batches) {
      if (batch != expect++ || rows != kRowsPerBatch) {
        whole = false;
        v.notes << where + QStringLiteral(": set %1 batch %2 has %3 rows or is out of order").arg(set).arg(batch).arg(rows);
      }
    }
    const int top = batches.empty() ? 0 : batches.rbegin()->first;
    const auto marker = seen.markers.find(set);
    if (marker == seen.markers.end() || marker->second != top) {
      whole = false;
      v.notes << where + QStringLiteral(": set %1 marker disagrees with its %2 batches").arg(set).arg(top);
    }
  }
  if (!expectedTables.isEmpty() && (seen.tables != expectedTables || seen.schemaVersion != AppDatabase::kSchemaVersion)) {
    whole = false;
    v.notes << where + QStringLiteral(": schema version %1 with %2 tables, expected %3 with %4")
                           .arg(seen.schemaVersion).arg(seen.tables.size()).arg(AppDatabase::kSchemaVersion)
                           .arg(expectedTables.size());
  }
  auto count = [&](const QString& set) {
    const auto it = seen.batches.find(set);
    return it == seen.batches.end() ? 0 : static_cast<int>(it->second.size());
  };
  bool matched = false;
  bool short_ = false;
  for (const Outcome& o : allowed) {
    bool ok = true;
    for (const auto& [set, range] : o.sets) {
      const int n = count(set);
      if (n < range.first) short_ = true;
      if (n < range.first || n > range.second) ok = false;
    }
    for (const auto& [set, batches] : seen.batches)
      if (!o.sets.count(set) && !batches.empty()) ok = false;
    matched = matched || ok;
  }
  if (!matched) {
    QStringList found;
    for (const auto& [set, batches] : seen.batches) found << QStringLiteral("%1=%2").arg(set).arg(batches.size());
    v.notes << where + QStringLiteral(": unexpected data (%1)").arg(found.join(QLatin1Char(' ')));
    // Fewer batches than every allowed state asks for is a loss; anything
    // else (a mix, extra rows) is damaged data taken for real.
    if (short_ && whole) ++v.losses;
    else if (short_) ++v.losses, ++v.corrupt;
    else if (whole)
      ++v.half;
    else ++v.corrupt;
  } else if (!whole) {
    ++v.corrupt;
  }
}

// Card money the start must keep: each card's owed figure as the fixture
// wrote it ("card-figures.txt", one "id owed" a line, when the fixture has
// cards), and every paid amount and paid status explained by the payments'
// placements, each once.
QString cardFiguresPath(const QString& root) { return root + QStringLiteral("/card-figures.txt"); }

QString cardFigures(AppDatabase& db) {
  QStringList lines;
  for (const CreditCardWithStats& c : CreditCardsDao(db).cardsWithStats())
    lines << c.id + QLatin1Char(' ') + QString::number(c.pendingBilledTotal, 'f', 2);
  lines.sort();
  return lines.join(QLatin1Char('\n'));
}

void judgeCards(const QString& root, AppDatabase& db, const QString& where, Verdict& v) {
  QFile expected(cardFiguresPath(root));
  if (expected.open(QIODevice::ReadOnly)) {
    const QString want = QString::fromUtf8(expected.readAll());
    const QString seen = cardFigures(db);
    if (seen != want) {
      ++v.corrupt;
      v.notes << where + QStringLiteral(": card figures changed: ") + seen + QStringLiteral(" (was ") + want + u')';
    }
  }
  if (db.customSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'cc_payment_placements'")).empty())
    return;
  const qint64 unexplained =
      db.customSelect(
            QStringLiteral("SELECT COUNT(*) FROM cc_charges ch WHERE ch.is_hidden = 0 AND ABS(CASE WHEN ch.status = "
                           "'paid' THEN ch.amount ELSE COALESCE(ch.paid_amount, 0) END - (COALESCE((SELECT SUM(amount) "
                           "FROM cc_payment_placements p WHERE p.charge_id = ch.id AND p.kind = 'charge' AND "
                           "p.is_hidden = 0), 0) - COALESCE((SELECT SUM(amount) FROM cc_payment_placements p WHERE "
                           "p.source_charge_id = ch.id AND p.is_hidden = 0), 0))) > 0.001"))
          .front()
          .at(0)
          .toInteger();
  if (unexplained != 0) {
    ++v.corrupt;
    v.notes << where + QStringLiteral(": %1 charges' paid amounts are not their placements").arg(unexplained);
  }
}

// Starts the real app code on `root` and judges what it opened. With
// `previousKey` a file still under the key the operation replaced counts as
// whole; `lockAfter` ends the session with the app's lock (checkpoint, then
// the working file removed).
void checkStart(const QString& root, const std::vector<Outcome>& allowed, const QStringList& expectedTables,
                const QString& where, Verdict& v, KeyBytes previousKey = {}, bool lockAfter = false) {
  Env env(root);
  // A bundle in place must be whole; a left-over ".new" may be partial.
  const QString bundle = env.provider.paths().getLocalDbPath();
  if (QFile::exists(bundle) && !FidbBundle().isCompleteBundle(bundle)) {
    ++v.corrupt;
    v.notes << where + QStringLiteral(": the bundle in place is not complete");
  }
  std::optional<QString> failed = unlock(env);
  if (failed && previousKey) failed = env.provider.unlockWithKey(std::move(previousKey));
  if (failed) {
    ++v.losses;
    v.notes << where + QStringLiteral(": unlock failed: ") + *failed;
    return;
  }
  try {
    judge(readSeen(sessionDb()), allowed, expectedTables, where, v);
    judgeCards(root, sessionDb(), where, v);
  } catch (const std::exception& e) {
    ++v.losses;
    v.notes << where + QStringLiteral(": reading failed: ") + QString::fromUtf8(e.what());
  }
  // The start's own checkpoint (the working file outlived the kill) must
  // succeed, or the bundle stays behind the data.
  if (!answerOf(env.provider.keeper().checkpointUntilHeld())) {
    ++v.corrupt;
    v.notes << where + QStringLiteral(": the start's checkpoint into the bundle failed");
  }
  if (lockAfter && !answerOf(env.provider.keeper().closeSession())) {
    ++v.corrupt;
    v.notes << where + QStringLiteral(": the lock kept the working file (the bundle lacks its last commit)");
  }
  AppSession::clear();
}

// Files -----------------------------------------------------------------------------------

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(from).relativeFilePath(path);
    if (it.fileInfo().isDir()) QDir().mkpath(to + QLatin1Char('/') + rel);
    else if (!QFile::copy(path, to + QLatin1Char('/') + rel)) throw Error(QStringLiteral("copy failed: ") + path);
  }
}

// `root` copied to `copy`, its key store naming the copy's folders (a data
// folder chosen inside it) instead of the original's.
void copyRoot(const QString& root, const QString& copy) {
  copyTree(root, copy);
  QFile store(copy + QStringLiteral("/store.json"));
  if (store.open(QIODevice::ReadOnly)) {
    QByteArray text = store.readAll();
    store.close();
    text.replace(QByteArray(root.toUtf8() + '/'), QByteArray(copy.toUtf8() + '/'));
    text.replace(QByteArray(root.toUtf8() + '"'), QByteArray(copy.toUtf8() + '"'));
    store.open(QIODevice::WriteOnly | QIODevice::Truncate);
    store.write(text);
  }
  // The record of where the bundle was kept names the copy's folder; its
  // identity stays the original's (a copied folder is another place).
  QFile record(dataDir(copy) + QLatin1Char('/') + QLatin1String(ChosenFolder::kRecordFileName));
  if (record.open(QIODevice::ReadOnly)) {
    QByteArray text = record.readAll();
    record.close();
    text.replace(QByteArray(root.toUtf8() + '/'), QByteArray(copy.toUtf8() + '/'));
    record.open(QIODevice::WriteOnly | QIODevice::Truncate);
    record.write(text);
  }
}

// A copy of `root` as a later start finds it after the lock removed the
// working file: only the bundle (and its left-overs) remain.
QString bundleOnlyCopy(const QString& root) {
  const QString copy = root + QStringLiteral("-bundle");
  copyRoot(root, copy);
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    QFile::remove(dataDir(copy) + QLatin1Char('/') + QLatin1String(kWorkingDbFileName) + QLatin1String(suffix));
  return copy;
}

QByteArray fileDigest(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? crypto::sha256(f.readAll()) : QByteArray();
}

// The operations -----------------------------------------------------------------------

struct Operation {
  QString name;
  // Builds the data folder every trial starts from (in the parent).
  std::function<void(const QString& root)> fixture;
  // The child's work after "ready"; acknowledges what it completed.
  std::function<void(Env& env)> run;
  bool endless = false;  // runs until killed
  // What a start after the kill must find.
  std::function<void(const QString& root, const QStringList& acks, Verdict& v)> verify;
  // When set, every trial's kill comes as soon as this line is acknowledged.
  QString killOnAck;
};

QStringList gReferenceTables;

void liveAccount(const QString& root, int batches, bool lockAfter, const std::function<void(AppDatabase&)>& more = {}) {
  QDir().mkpath(root);
  Env env(root);
  if (const auto failed = env.provider.initializeAccount()) throw Error(QStringLiteral("account: ") + *failed);
  for (int b = 1; b <= batches; ++b) writeBatch(sessionDb(), kLive, b);
  if (more) more(sessionDb());
  (void)env.provider.keeper().checkpoint();
  if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("fixture checkpoint did not finish"));
  if (gReferenceTables.isEmpty()) gReferenceTables = readSeen(sessionDb()).tables;
  if (lockAfter && !answerOf(env.provider.keeper().closeSession()))
    throw Error(QStringLiteral("fixture lock kept the working file"));
  AppSession::clear();
}

void childUnlock(Env& env) {
  if (const auto failed = unlock(env)) throw Error(QStringLiteral("child unlock: ") + *failed);
  if (!waitCheckpoint(env.provider)) {
    const auto& notice = env.provider.keeper().checkpointNotice();
    throw Error(QStringLiteral("child checkpoint did not finish") +
                (notice ? QStringLiteral(": ") + *notice : QStringLiteral(" (no failure)")));
  }
}

// Two cards paid as the payment screens and the statement import pay them.
void writeCardPayments(AppDatabase& db) {
  CreditCardsDao cards(db);
  const qint64 day = 24LL * 3600 * 1000;
  const qint64 start = nowMs() - 40 * day;
  const auto charge = [&](const QString& cardId, double amount, qint64 date) {
    NewCcCharge c;
    c.cardId = cardId;
    c.merchant = QStringLiteral("Shop");
    c.amount = amount;
    c.chargeDate = date;
    c.status = QStringLiteral("billed");
    cards.insertCharge(c);
  };
  const auto statement = [&](const QString& cardId, double amount, qint64 date) {
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = amount;
    p.paymentDate = date;
    const QString id = cards.insertPayment(p);
    cards.linkPaymentToCharges(id, cardId, amount, date);
    return id;
  };
  NewCreditCard travel;
  travel.name = QStringLiteral("Travel");
  const QString a = cards.insertCard(travel);
  charge(a, 50, start);
  charge(a, 100, start + day);
  cards.confirmPayment(a, false, start + 2 * day, 80);
  statement(a, 100, start + 3 * day);
  charge(a, 40, start + 4 * day);
  statement(a, 10, start + 5 * day);
  NewCreditCard everyday;
  everyday.name = QStringLiteral("Everyday");
  const QString b = cards.insertCard(everyday);
  charge(b, 100, start);
  cards.confirmPayment(b, false, start + day, 30);
  const QString undone = statement(b, 30, start + 2 * day);
  statement(b, 25, start + 3 * day);
  cards.revertBankPayment(undone);
}

// Three starts: from the bundle alone as the kill left it (`bundleOnly`),
// the next real start (which reuses the working file), and the start after
// that session was locked (from the bundle it rewrote).
void verifyStarts(const QString& root, const std::vector<Outcome>& working, const std::vector<Outcome>& bundleOnly,
                  const QStringList& tables, Verdict& v, KeyBytes previousKey = {}) {
  const QString copy = bundleOnlyCopy(root);
  checkStart(copy, bundleOnly, tables, QStringLiteral("bundle after kill"), v, std::move(previousKey));
  checkStart(root, working, tables, QStringLiteral("next start"), v, {}, true);
  checkStart(root, working, tables, QStringLiteral("start after lock"), v);
}

Outcome only(const QString& set, int min, int max) { return Outcome{{{set, {min, max}}}}; }

// Changes the fixture's working file by hand, then packs it into the bundle,
// so both hold what an older build left.
void changeFixtureFiles(const QString& root, const std::function<void(SqlCipherConnection&)>& change) {
  Env env(root);
  KeyBytes key = env.provider.keys().loadRawMasterKey();
  const QString working = env.provider.paths().getWorkingDbPath();
  {
    std::unique_ptr<DatabaseExecutor> exec = openEncryptedDatabaseAtPath(key->toByteArray(), working);
    change(exec->connection());
    exec->close();
  }
  FidbBundle().checkpoint(working, env.provider.paths().getLocalDbPath(), env.provider.keys());
}

// A child that only unlocks: the open does the work.
void unlockOnly(Env& env) {
  ack(env.root, QStringLiteral("ready"));
  childUnlock(env);
  ack(env.root, QStringLiteral("D 1"));
}

// Every start finds the fixture's batches.
void startsWithTheFixture(const QString& root, const QStringList&, Verdict& v) {
  const std::vector<Outcome> allowed{only(kLive, kFixtureBatches, kFixtureBatches)};
  verifyStarts(root, allowed, allowed, gReferenceTables, v);
}

// A live account of kLive rows beside a backup file from another account
// holding kRestored rows.
void restoreFixture(const QString& root) {
  // The backup comes from another account with other data.
  const QString source = root + QStringLiteral("-source");
  QDir().mkpath(source);
  {
    Env env(source);
    if (const auto failed = env.provider.initializeAccount()) throw Error(*failed);
    for (int b = 1; b <= kBackupBatches; ++b) writeBatch(sessionDb(), kRestored, b);
    const QByteArray bytes = backupService(env).exportBackup(sessionDb(), kBackupPassword);
    waitCheckpoint(env.provider);
    AppSession::clear();
    QDir().mkpath(root);
    QFile out(backupFile(root));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
      throw Error(QStringLiteral("backup file not written"));
  }
  QDir(source).removeRecursively();
  liveAccount(root, kFixtureBatches, false);
}

// Beside the account at `root`, a bundle of its own data (its key and
// salt) holding kRestored rows only, as its other device would export it.
// Noise at a page past the first of the plain database at `path`, tried
// until the file still opens under `rawKey` but its pages read back damaged.
void damageButKeepOpening(const QString& path, const QByteArray& rawKey) {
  const QString sound = path + QStringLiteral(".sound");
  if (!QFile::copy(path, sound)) throw Error(QStringLiteral("copy of the database not made"));
  bool opensButDamaged = false;
  for (int tries = 0; tries < 50 && !opensButDamaged; ++tries) {
    QFile::remove(path);
    if (!QFile::copy(sound, path)) throw Error(QStringLiteral("copy of the database not made"));
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) throw Error(QStringLiteral("database missing"));
    const int pages = int(f.size() / 4096);
    QByteArray noise(4096, '\0');
    for (char& c : noise) c = char(QRandomGenerator::global()->bounded(256));
    f.seek(qint64(1 + QRandomGenerator::global()->bounded(std::max(pages - 1, 1))) * 4096);
    f.write(noise);
    f.close();
    const DataKeeper::FileCheck check = DataKeeper::checkFile(path, rawKey);
    opensButDamaged = check.opens && !check.sound;
  }
  QFile::remove(sound);
  if (!opensButDamaged) throw Error(QStringLiteral("no damage that still opens"));
}

// With `damaged`, noise at pages of its database past the first: it still
// opens under the key (the staging's proof passes) but its pages read back
// damaged.
void accountBundleFixture(const QString& root, bool damaged = false) {
  Env env(root);
  childUnlock(env);
  const QString copy = root + QStringLiteral("/incoming.db");
  copyDatabaseFileConsistently(FileSystemPort::local(), sessionDb(), env.provider.paths().getWorkingDbPath(), copy);
  WipedBytes raw{AppSession::current()->key()->toByteArray()};
  {
    AppDatabase other(openEncryptedDatabaseAtPath(raw.bytes, copy), defaultMigration());
    other.customStatement(QStringLiteral("DELETE FROM tags"), {}, {QStringLiteral("tags")});
    for (int b = 1; b <= kBackupBatches; ++b) writeBatch(other, kRestored, b);
    other.close();
  }
  if (damaged) damageButKeepOpening(copy, raw.bytes);
  FidbBundle().checkpoint(copy, incomingBundle(root), env.provider.keys());
  QFile::remove(copy);
  AppSession::clear();
}

// After an operation that takes the bundle of accountBundleFixture: every
// start finds the account's data or, once it was done, the bundle's; the
// picked bundle is only read.
void verifyBundleTaken(const QString& root, const QStringList& a, Verdict& v) {
  std::vector<Outcome> allowed{only(kRestored, kBackupBatches, kBackupBatches)};
  if (lastAck(a, QStringLiteral("D")) == 0) allowed.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
  verifyStarts(root, allowed, allowed, {}, v);
  const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
  if (fileDigest(incomingBundle(root)) != fileDigest(incomingBundle(templ))) {
    ++v.corrupt;
    v.notes << QStringLiteral("the picked bundle changed");
  }
}

// What protects the fixture account's key.
enum class Protection { none, recoveryKey, recoveryKeyAndPin };

// kFixtureBatches in the working file and the bundle, under `protection`;
// the recovery key is kept beside the data, where the user wrote it down.
void protectedAccount(const QString& root, Protection protection) {
  if (protection == Protection::none) return liveAccount(root, kFixtureBatches, false);
  QDir().mkpath(root);
  Env env(root);
  const QString recoveryKey = generateRecoveryKey();
  if (const auto failed = env.provider.completeRecoverySetup(recoveryKey)) throw Error(QStringLiteral("account: ") + *failed);
  if (protection == Protection::recoveryKeyAndPin) {
    if (const auto failed = env.provider.completePinSetup(kOldPin)) throw Error(QStringLiteral("PIN: ") + *failed);
  }
  QFile file(root + QStringLiteral("/recovery.txt"));
  if (!file.open(QIODevice::WriteOnly) || file.write(recoveryKey.toUtf8()) <= 0) throw Error(QStringLiteral("recovery key not kept"));
  file.close();
  for (int b = 1; b <= kFixtureBatches; ++b) writeBatch(sessionDb(), kLive, b);
  (void)env.provider.keeper().checkpoint();
  if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("fixture checkpoint did not finish"));
  if (gReferenceTables.isEmpty()) gReferenceTables = readSeen(sessionDb()).tables;
  AppSession::clear();
}

// A locked account with PIN and recovery key, and its bundle beside it
// (accountBundleFixture), as the lock screen's restores find them.
void lockedAccountWithBundleBeside(const QString& root) {
  protectedAccount(root, Protection::recoveryKeyAndPin);
  accountBundleFixture(root);
  Env env(root);
  childUnlock(env);
  if (!answerOf(env.provider.keeper().closeSession())) throw Error(QStringLiteral("lock checkpoint did not finish"));
}

// Commits batches one by one just before `change` (each acknowledged when
// its save returned), then changes the key or its wrapping, which may commit
// `savesDuring` more. Every start after a cut must find every acknowledged
// batch; the bundle alone holds them all once a change that
// `checkpointsBeforeDone` reported done.
Operation keyChangeOperation(const QString& name, Protection protection, bool checkpointsBeforeDone,
                             std::function<void(Env&)> change, int savesDuring = 0) {
  return {name, [protection](const QString& root) { protectedAccount(root, protection); },
          [change](Env& env) {
            childUnlock(env);
            ack(env.root, QStringLiteral("ready"));
            for (int b = kFixtureBatches + 1; b <= kFixtureBatches + kSavesBeforeKeyChange; ++b) {
              writeBatch(sessionDb(), kLive, b);
              ack(env.root, QStringLiteral("B %1").arg(b));
            }
            change(env);
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [checkpointsBeforeDone, savesDuring](const QString& root, const QStringList& a, Verdict& v) {
            const int all = kFixtureBatches + kSavesBeforeKeyChange + savesDuring;
            const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
            const bool done = lastAck(a, QStringLiteral("D")) > 0;
            const int inBundle = checkpointsBeforeDone && done ? all : kFixtureBatches;
            verifyStarts(root, {only(kLive, saved, all)}, {only(kLive, inBundle, all)}, {}, v);
          }};
}

// The security upgrade as its screen runs it: the recovery key shown (and
// written down), the re-key, then the PIN and the unwrapped key's removal.
// One more save lands between the re-key and its checkpoint (a write the
// window's other work makes meanwhile).
void runSecurityUpgrade(Env& env) {
  const QString recoveryKey = generateRecoveryKey();
  ack(env.root, QStringLiteral("K ") + recoveryKey);
  SecurityUpgradeSteps steps;
  steps.keys = &env.provider.keys();
  steps.checkpointToFidb = [&env] { return env.provider.keeper().checkpoint(); };
  steps.wireRecoveryKey = [&env](const QString& key, const SecureBytes& masterKey, const SecureBytes& phraseKey) {
    const int during = kFixtureBatches + kSavesBeforeKeyChange + 1;
    writeBatch(sessionDb(), kLive, during);
    ack(env.root, QStringLiteral("B %1").arg(during));
    env.provider.wireRecoveryKey(key, masterKey, phraseKey);
  };
  const KeyBytes newKey = answerOf(rekeySessionToRecoveryKey(steps, recoveryKey));
  completeSecurityUpgrade(env.provider.keys(), sessionDb(), *newKey, kNewPin);
}

// The security upgrade while the window's other work goes on saving: a
// timer tries the next batch every few milliseconds; one refused while the
// re-key holds the connection is tried again later, and only a committed one
// is acknowledged. After the upgrade the saves stop, and a checkpoint
// acknowledged as "C n" holds the n batches saved by then.
void runSecurityUpgradeWithSaves(Env& env) {
  const QString recoveryKey = generateRecoveryKey();
  ack(env.root, QStringLiteral("K ") + recoveryKey);
  int next = kFixtureBatches + 1;
  int refused = 0;
  QTimer saves;
  saves.setInterval(2);
  QObject::connect(&saves, &QTimer::timeout, [&] {
    try {
      writeBatch(sessionDb(), kLive, next);
    } catch (const DatabaseBusyError&) {
      ++refused;
      return;
    }
    ack(env.root, QStringLiteral("B %1").arg(next++));
  });
  saves.start();
  SecurityUpgradeSteps steps;
  steps.keys = &env.provider.keys();
  steps.checkpointToFidb = [&env] { return env.provider.keeper().checkpoint(); };
  steps.wireRecoveryKey = [&env](const QString& key, const SecureBytes& masterKey, const SecureBytes& phraseKey) {
    env.provider.wireRecoveryKey(key, masterKey, phraseKey);
  };
  const KeyBytes newKey = answerOf(rekeySessionToRecoveryKey(steps, recoveryKey));
  saves.stop();
  (void)env.provider.keeper().checkpoint();
  if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
  ack(env.root, QStringLiteral("C %1").arg(next - 1));
  // How many tries the re-key refused (for a kept trial's reader).
  ack(env.root, QStringLiteral("X %1").arg(refused));
  completeSecurityUpgrade(env.provider.keys(), sessionDb(), *newKey, kNewPin);
}

// The ways out after saves: each ends in the keeper's close. `quitRequest`
// is the desktop's log-out: SIGTERM through the quit watch, the close given
// its time limit while the saves go on landing.
enum class WayOut { lock, pausedThenClosed, exit, quitRequest };

// A screen that stays live: a batch saved every few milliseconds on the
// window's thread, each acknowledged once its save returned and followed by
// the saves' checkpoint request; none once the session has ended.
class LiveSaves {
 public:
  LiveSaves(Env& env, int first, int intervalMs) : env_(env), next_(first) {
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!AppSession::isUnlocked()) return;
      try {
        writeBatch(sessionDb(), kLive, next_);
      } catch (const std::exception&) {
        return;  // refused (the session ending, a lent connection): not acknowledged
      }
      ack(env_.root, QStringLiteral("B %1").arg(next_++));
      env_.provider.keeper().checkpointAfterSaves();
    });
    timer_.start();
  }
  void stop() { timer_.stop(); }

 private:
  Env& env_;
  int next_;
  QTimer timer_;
};

void pumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every acknowledged save is in the next start; in the bundle alone too
// when the close removed the working file.
void verifySavesKept(const QString& root, const QStringList& a, Verdict& v) {
  const int saved = lastAck(a, QStringLiteral("B"));
  // One more batch may have committed just before a cut took its acknowledgement.
  const std::vector<Outcome> working{only(kLive, saved, saved + 1)};
  const bool removed = lastAck(a, QStringLiteral("R")) > 0;
  verifyStarts(root, working, removed ? working : std::vector<Outcome>{only(kLive, 0, saved + 1)}, {}, v);
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Operation savesThenOut(const QString& name, WayOut way) {
  return {name, [](const QString& root) { liveAccount(root, 0, false); },
          [way](Env& env) {
            childUnlock(env);
            ack(env.root, QStringLiteral("ready"));
            // Saves at a pace that lands some inside a checkpoint and lets others finish between them.
            const int intervalMs = 2 + int(QRandomGenerator::global()->bounded(18));
            LiveSaves saves(env, 1, intervalMs);
            for (int i = 0; i < 4; ++i) {
              pumpFor(30);
              (void)env.provider.keeper().checkpoint();
            }
            bool removed = false;
            switch (way) {
              case WayOut::lock:
                removed = answerOf(env.provider.keeper().closeSession());
                break;
              case WayOut::pausedThenClosed:
                // The pause's checkpoint runs on; the saves' quiet period runs while the window closes.
                (void)env.provider.keeper().checkpoint();
                pumpFor(5);
                removed = answerOf(env.provider.keeper().closeSession());
                break;
              case WayOut::exit:
                env.provider.keeper().closeSessionNow();
                waitForLentConnections();
                removed = !QFile::exists(env.provider.paths().getWorkingDbPath());
                break;
              case WayOut::quitRequest: {
                std::optional<QFuture<bool>> closing;
                QuitRequests quit(
                    [&] { closing = env.provider.keeper().closeSessionWithin(DataKeeper::kEndingCloseLimitMs); });
                std::raise(SIGTERM);
                while (!closing || !closing->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                removed = closing->result();
                break;
              }
            }
            saves.stop();
            ack(env.root, QStringLiteral("R %1").arg(removed ? 1 : 0));
            ack(env.root, QStringLiteral("D 1"));
          },
          false, verifySavesKept};
}

// The start's instance lock beside the data, taken while the saves land and
// given back after the lock of the session; a kill or a cut at any moment.
Operation instanceLock() {
  return {QStringLiteral("instance lock"), [](const QString& root) { liveAccount(root, 0, false); },
          [](Env& env) {
            childUnlock(env);
            ack(env.root, QStringLiteral("ready"));
            // Written through the same files a cut rebuilds.
            InstanceLock lock(dataDir(env.root), env.root + QStringLiteral("/run"), childFileSystem());
            if (lock.tryLock() != InstanceLock::Result::taken) throw Error(QStringLiteral("lock: ") + lock.problem());
            ack(env.root, QStringLiteral("L 1"));
            {
              LiveSaves saves(env, 1, 2 + int(QRandomGenerator::global()->bounded(10)));
              pumpFor(120);
              saves.stop();
            }
            const bool removed = answerOf(env.provider.keeper().closeSession());
            ack(env.root, QStringLiteral("R %1").arg(removed ? 1 : 0));
            lock.release();
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [](const QString& root, const QStringList& a, Verdict& v) {
            // The next start takes the lock whatever the end left of its
            // file; a second start beside it is refused and changes nothing.
            InstanceLock next(dataDir(root), root + QStringLiteral("/run-next"), FileSystemPort::local());
            if (next.tryLock() != InstanceLock::Result::taken) {
              ++v.losses;
              v.notes << QStringLiteral("the next start was refused: ") + next.problem();
              return;
            }
            const QByteArray note = fileBytes(next.lockPath());
            InstanceLock second(dataDir(root), root + QStringLiteral("/run-second"), FileSystemPort::local());
            if (second.tryLock() != InstanceLock::Result::heldElsewhere) {
              ++v.corrupt;
              v.notes << QStringLiteral("a second start ran beside the first");
            }
            if (fileBytes(next.lockPath()) != note) {
              ++v.corrupt;
              v.notes << QStringLiteral("a refused start changed the lock file");
            }
            verifySavesKept(root, a, v);
          }};
}

// Noise at two random pages of the fixture's working file (the bundle untouched).
void damageWorkingFile(const QString& root) {
  QFile f(dataDir(root) + QLatin1Char('/') + QLatin1String(kWorkingDbFileName));
  if (!f.open(QIODevice::ReadWrite)) throw Error(QStringLiteral("working file missing"));
  const qint64 pages = f.size() / 4096;
  for (int i = 0; i < 2; ++i) {
    QByteArray noise(4096, '\0');
    for (char& c : noise) c = char(QRandomGenerator::global()->bounded(256));
    f.seek(qint64(QRandomGenerator::global()->bounded(int(std::max<qint64>(pages, 1)))) * 4096);
    f.write(noise);
  }
}

int asideCopiesIn(const QString& root) {
  return int(QDir(dataDir(root)).entryList({QLatin1String(kWorkingDbFileName) + QStringLiteral(".aside-*")},
                                           QDir::Files | QDir::Hidden)
                 .size());
}

// The folder fills after a random number of writes through the port (maybe
// none, maybe more than the operation makes). Not in the power cut's
// uninterrupted run, which counts the changes the cuts choose from.
void fillDiskSoon() {
  if (gPower && gPower->cutAfterReady == 0) return;
  gWritesUntilFull = int(QRandomGenerator::global()->bounded(48));
}

// Judges a copy kept aside (a plain database, or a bundle's) under the key in
// the store, read from a copy of it.
void judgeKeptCopy(const QString& root, const QString& path, bool bundle, const std::vector<Outcome>& allowed,
                   const QString& where, Verdict& v) {
  if (!QFile::exists(path)) {
    ++v.losses;
    v.notes << where + QStringLiteral(": missing");
    return;
  }
  const QString copy = root + QStringLiteral("/kept-copy-read.db");
  QFile::remove(copy);
  try {
    if (bundle) FidbBundle().extractDb(path, copy);
    else if (!QFile::copy(path, copy)) throw Error(QStringLiteral("not copied"));
    const KeyBytes key = storedKeyOf(root);
    if (!key) throw Error(QStringLiteral("no stored key"));
    AppDatabase db(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
    judge(readSeen(db), allowed, {}, where, v);
    db.close();
  } catch (const std::exception& e) {
    ++v.losses;
    v.notes << where + QStringLiteral(": unreadable: ") + QString::fromUtf8(e.what());
  }
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(copy + QLatin1String(suffix));
}

// The lock screen's "Restore from backup file" with a bundle of this
// account, the keeper's copies on a worker as the recovery sheet runs it;
// with `fillDisk` the folder fills up at a random write, and the data
// replaced stay whole or the restore is done.
Operation fileRestore(const QString& name, bool fillDisk) {
  return {name, lockedAccountWithBundleBeside,
          [fillDisk](Env& env) {
            ack(env.root, QStringLiteral("ready"));
            if (fillDisk) fillDiskSoon();
            try {
              waitDone(env.provider.keeper().restorePickedFile(incomingBundle(env.root)));
            } catch (const std::exception&) {
              if (!fillDisk) throw;
              return;  // refused: not done
            }
            ack(env.root, QStringLiteral("D 1"));
          },
          false, verifyBundleTaken};
}

// What goes on around a replacement the keeper makes.
enum class Around { saves, fullDisk, damaged };

// Settings › Sync › Import as the page runs it, with saves landing while it
// starts (each acknowledged once it returned), with the folder filling up at
// a random write, or with a picked bundle whose pages read back damaged.
// Every start finds the account's data with every acknowledged save, or the
// imported data whole; once the import answered, its safety copy holds every
// acknowledged save; a damaged copy is never imported.
Operation importAround(const QString& name, Around around) {
  return {name,
          [around](const QString& root) {
            liveAccount(root, kFixtureBatches, false);
            accountBundleFixture(root, around == Around::damaged);
          },
          [around](Env& env) {
            childUnlock(env);
            std::optional<StagedSyncImport> staged;
            try {
              staged = answerOf(stageSyncImportInBackground(incomingBundle(env.root), env.folders.temporary(),
                                                            copyOfKey(*AppSession::current()->key()), nowMs()));
            } catch (const std::exception&) {
              if (around != Around::damaged) throw;
            }
            ack(env.root, QStringLiteral("ready"));
            std::optional<LiveSaves> saves;
            if (around == Around::saves) {
              saves.emplace(env, kFixtureBatches + 1, 2 + int(QRandomGenerator::global()->bounded(8)));
              pumpFor(int(QRandomGenerator::global()->bounded(40)));
            }
            if (around == Around::fullDisk) fillDiskSoon();
            try {
              if (!staged) throw SyncError(QStringLiteral("refused at staging"));
              (void)answerOf(env.provider.keeper().importWorkingFile(staged->path));
              ack(env.root, QStringLiteral("I 1"));
            } catch (const std::exception&) {
              if (around == Around::saves) throw;
              ack(env.root, QStringLiteral("F 1"));
            }
            // Saves now are refused: the session's file is closed.
            if (saves) pumpFor(10);
            const bool removed = answerOf(env.provider.keeper().closeSession());
            if (saves) saves->stop();
            if (!removed && around != Around::fullDisk)
              throw Error(QStringLiteral("the close kept the working file"));
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [around](const QString& root, const QStringList& a, Verdict& v) {
            const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
            const bool imported = lastAck(a, QStringLiteral("I")) > 0;
            const bool refused = lastAck(a, QStringLiteral("F")) > 0;
            if (around == Around::damaged && imported) {
              ++v.corrupt;
              v.notes << QStringLiteral("a damaged copy was imported");
            }
            std::vector<Outcome> working;
            if (!refused) working.push_back(only(kRestored, kBackupBatches, kBackupBatches));
            if (!imported) working.push_back(only(kLive, saved, saved + 1));
            // The bundle alone: behind the saves still waiting for their quiet period.
            std::vector<Outcome> bundleOnly{only(kLive, kFixtureBatches, saved + 1)};
            if (!refused) bundleOnly.push_back(only(kRestored, kBackupBatches, kBackupBatches));
            const QString safetyCopy =
                dataDir(root) + QLatin1Char('/') + QLatin1String(kWorkingDbFileName) + QStringLiteral(".bak");
            // Written whole or not at all; required once the import answered.
            if (imported || QFile::exists(safetyCopy))
              judgeKeptCopy(root, safetyCopy, false, {only(kLive, saved, saved + 1)}, QStringLiteral("safety copy"), v);
            verifyStarts(root, working, bundleOnly, {}, v);
            const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
            if (fileDigest(incomingBundle(root)) != fileDigest(incomingBundle(templ))) {
              ++v.corrupt;
              v.notes << QStringLiteral("the picked bundle changed");
            }
          }};
}

// After a restore of a copy holding the first kFixtureBatches over data
// holding kSavesBeforeKeyChange more: every start finds the one or, until
// the restore was done, the other, whole.
void verifyBackToTheCopy(const QString& root, const QStringList& a, Verdict& v) {
  std::vector<Outcome> allowed{only(kLive, kFixtureBatches, kFixtureBatches)};
  if (lastAck(a, QStringLiteral("D")) == 0) {
    const int all = kFixtureBatches + kSavesBeforeKeyChange;
    allowed.push_back(only(kLive, all, all));
  }
  verifyStarts(root, allowed, allowed, {}, v);
}

// A locked account with PIN and recovery key whose newest automatic backup
// holds kFixtureBatches and whose bundle kSavesBeforeKeyChange more.
void autoBackupFixture(const QString& root) {
  protectedAccount(root, Protection::recoveryKeyAndPin);
  Env env(root);
  childUnlock(env);
  AutoBackupService(env.provider.paths().getPrimaryDbDirectory(), env.folders, env.provider.keys(), kIterations)
      .run(sessionDb(), *AppSession::current()->key());
  if (env.provider.autoBackupFiles().isEmpty()) throw Error(QStringLiteral("no automatic backup"));
  for (int b = kFixtureBatches + 1; b <= kFixtureBatches + kSavesBeforeKeyChange; ++b) writeBatch(sessionDb(), kLive, b);
  if (!answerOf(env.provider.keeper().closeSession())) throw Error(QStringLiteral("lock checkpoint did not finish"));
}

// The lock screen's "Restore from auto-backup" with saves landing after the
// unlock it ends in, until the lock; or with the folder filling up at a
// random write. Every start finds the data before the restore or the backup,
// whole, and once the restore answered done, every acknowledged save since.
Operation autoRestoreAround(const QString& name, Around around) {
  return {name, autoBackupFixture,
          [around](Env& env) {
            const QString recoveryKey = knownRecoveryKey(env.root);
            ack(env.root, QStringLiteral("ready"));
            if (around == Around::fullDisk) fillDiskSoon();
            std::optional<QString> failed;
            try {
              failed = answerOf(env.provider.autoRestoreAndUnlockInBackground(recoveryKey));
            } catch (const std::exception& e) {
              failed = QString::fromUtf8(e.what());  // the sheet says the backup could not be restored
            }
            if (failed) {
              if (around != Around::fullDisk) throw Error(QStringLiteral("auto restore: ") + *failed);
              ack(env.root, QStringLiteral("F ") + QString(*failed).replace(u'\n', u' '));
            } else {
              ack(env.root, QStringLiteral("X 1"));
            }
            if (around == Around::saves) {
              LiveSaves saves(env, kFixtureBatches + 1, 2 + int(QRandomGenerator::global()->bounded(18)));
              pumpFor(int(QRandomGenerator::global()->bounded(60)));
              (void)answerOf(env.provider.keeper().closeSession());
              saves.stop();
            } else if (AppSession::isUnlocked()) {
              (void)answerOf(env.provider.keeper().closeSession());
            }
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [](const QString& root, const QStringList& a, Verdict& v) {
            const int all = kFixtureBatches + kSavesBeforeKeyChange;
            const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
            const bool restored = lastAck(a, QStringLiteral("X")) > 0;
            std::vector<Outcome> working;
            if (restored) working.push_back(only(kLive, saved, saved + 1));
            // An unlock refused after the backup was put in place leaves the backup as the data.
            else working.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
            if (!restored) working.push_back(only(kLive, all, all));
            // The bundle alone: the one before the restore, or behind the saves since.
            const std::vector<Outcome> bundleOnly{only(kLive, kFixtureBatches, std::max(all, saved + 1))};
            verifyStarts(root, working, bundleOnly, {}, v);
          }};
}

// Beside the bundle of kFixtureBatches its copy ("coinwren.fidb.bak"); the
// working file and the bundle then hold kSavesBeforeKeyChange more.
// With `damaged` the copy's database reads back damaged (it still opens).
void bundleCopyFixture(const QString& root, bool damaged = false) {
  liveAccount(root, kFixtureBatches, false);
  Env env(root);
  childUnlock(env);
  const QString bundlePath = env.provider.paths().getLocalDbPath();
  if (damaged) {
    const QString copy = root + QStringLiteral("/copy.db");
    copyDatabaseFileConsistently(FileSystemPort::local(), sessionDb(), env.provider.paths().getWorkingDbPath(), copy);
    damageButKeepOpening(copy, AppSession::current()->key()->toByteArray());
    FidbBundle().checkpoint(copy, bundlePath + QStringLiteral(".bak"), env.provider.keys());
    QFile::remove(copy);
  } else if (!QFile::copy(bundlePath, bundlePath + QStringLiteral(".bak"))) {
    throw Error(QStringLiteral("bundle copy not made"));
  }
  for (int b = kFixtureBatches + 1; b <= kFixtureBatches + kSavesBeforeKeyChange; ++b) writeBatch(sessionDb(), kLive, b);
  (void)env.provider.keeper().checkpoint();
  if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("fixture checkpoint did not finish"));
  AppSession::clear();
}

// Settings › Data location › "Restore from Backup" as the page runs it, with
// saves landing until the session ends, or with the folder filling up at a
// random write. A refusal at any step leaves the data with every
// acknowledged save; once the copy is in place, the bundle it replaced is
// kept aside holding every acknowledged save.
Operation bundleCopyAround(const QString& name, Around around) {
  return {name, [around](const QString& root) { bundleCopyFixture(root, around == Around::damaged); },
          [around](Env& env) {
            childUnlock(env);
            const KeyBytes key = copyOfKey(*AppSession::current()->key());
            const QString copy = env.provider.paths().getLocalDbPath() + QStringLiteral(".bak");
            ack(env.root, QStringLiteral("ready"));
            std::optional<LiveSaves> saves;
            if (around == Around::saves) {
              saves.emplace(env, kFixtureBatches + kSavesBeforeKeyChange + 1,
                            2 + int(QRandomGenerator::global()->bounded(18)));
              pumpFor(int(QRandomGenerator::global()->bounded(40)));
            }
            if (around == Around::fullDisk) fillDiskSoon();
            bool replaced = false;
            try {
              if (answerOf(env.provider.keeper().checkpointUntilHeld()) &&
                  answerOf(env.provider.keeper().closeSession())) {
                (void)answerOf(env.provider.keeper().replaceBundleWith(copy, *key));
                replaced = true;
              }
            } catch (const std::exception&) {
              if (around == Around::saves) throw;
            }
            if (saves) saves->stop();
            // The page's refusal: the session ends through the keeper.
            if (!replaced && AppSession::isUnlocked()) (void)answerOf(env.provider.keeper().closeSession());
            if (replaced) ack(env.root, QStringLiteral("X 1"));
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [around](const QString& root, const QStringList& a, Verdict& v) {
            const int saved = std::max(kFixtureBatches + kSavesBeforeKeyChange, lastAck(a, QStringLiteral("B")));
            const bool replaced = lastAck(a, QStringLiteral("X")) > 0;
            if (around == Around::damaged && replaced) {
              ++v.corrupt;
              v.notes << QStringLiteral("a damaged copy replaced the bundle");
            }
            const bool done = lastAck(a, QStringLiteral("D")) > 0;
            std::vector<Outcome> working;
            if (replaced || !done) working.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
            if (!replaced) working.push_back(only(kLive, saved, saved + 1));
            std::vector<Outcome> bundleOnly = working;
            // A kill before the session ended leaves the bundle behind the saves.
            if (!replaced) bundleOnly.push_back(only(kLive, kFixtureBatches + kSavesBeforeKeyChange, saved + 1));
            if (replaced) {
              const QString aside = dataDir(root) + QLatin1Char('/') + QLatin1String(kBundleFileName) +
                                    QStringLiteral(".bak.2");
              judgeKeptCopy(root, aside, true, {only(kLive, saved, saved + 1)}, QStringLiteral("bundle kept aside"), v);
            }
            verifyStarts(root, working, bundleOnly, {}, v);
          }};
}

// What the folder a move goes to already holds.
enum class InTarget { nothing, ownOlderBundle, otherAccountsBundle };

QString targetBundle(const QString& root) { return targetDir(root) + QLatin1Char('/') + QLatin1String(kBundleFileName); }

// The files of `folder` whose bytes are `digest`.
int filesWithDigest(const QString& folder, const QByteArray& digest) {
  int found = 0;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (fileDigest(folder + QLatin1Char('/') + name) == digest) ++found;
  return found;
}

// The child's unlock, then "ready", then the folder move to `target` as the
// data location page runs it; answers how the move ended.
MoveProgress unlockThenMoveTo(Env& env, const QString& target) {
  childUnlock(env);
  LocationPointer pointer(env.store);
  LocationMigrator migrator(
      env.provider.paths(), pointer, [&env] { return answerOf(env.provider.keeper().checkpointUntilHeld()); },
      env.provider.keeper(), childFileSystem(), {}, 64 * 1024);
  MoveProgress last;
  ack(env.root, QStringLiteral("ready"));
  migrator.migrate(false, *AppSession::current()->key(), target, [&](const MoveProgress& p) { last = p; });
  return last;
}

// Settings › Data location › "Change data folder..." as the page runs it,
// into an empty folder, into one holding this account's older bundle (as
// its other computer synced it there), or into one holding another
// account's bundle. The move succeeds, setting the older bundle aside whole
// through the keeper, or is refused without touching the other account's;
// every start finds the data with every batch, never the older ones.
Operation folderMove(const QString& name, InTarget inTarget) {
  return {name,
          [inTarget](const QString& root) {
            QDir().mkpath(targetDir(root));
            if (inTarget == InTarget::otherAccountsBundle) {
              const QString other = root + QStringLiteral("-other");
              liveAccount(other, kBackupBatches, true);
              if (!QFile::copy(dataDir(other) + QLatin1Char('/') + QLatin1String(kBundleFileName), targetBundle(root)))
                throw Error(QStringLiteral("the other account's bundle was not copied"));
              QDir(other).removeRecursively();
            }
            if (inTarget != InTarget::ownOlderBundle) return liveAccount(root, kFixtureBatches, false);
            liveAccount(root, kFixtureBatches / 2, false);
            Env env(root);
            if (!QFile::copy(env.provider.paths().getLocalDbPath(), targetBundle(root)))
              throw Error(QStringLiteral("the older bundle was not copied"));
            childUnlock(env);
            for (int b = kFixtureBatches / 2 + 1; b <= kFixtureBatches; ++b) writeBatch(sessionDb(), kLive, b);
            (void)env.provider.keeper().checkpoint();
            if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("fixture checkpoint did not finish"));
          },
          [inTarget](Env& env) {
            const MoveProgress last = unlockThenMoveTo(env, targetDir(env.root));
            if (inTarget == InTarget::otherAccountsBundle) {
              if (last.stage != MoveStage::failed || last.error != DataKeeper::kOtherAccountsBundle)
                throw Error(QStringLiteral("a folder holding another account's bundle was not refused"));
            } else if (last.stage != MoveStage::succeeded) {
              throw Error(QStringLiteral("move did not succeed: ") + last.error.value_or(QString()));
            }
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [inTarget](const QString& root, const QStringList& a, Verdict& v) {
            const std::vector<Outcome> allowed{only(kLive, kFixtureBatches, kFixtureBatches)};
            // What the target held before is kept whole, under its name or set aside.
            const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
            if (inTarget != InTarget::nothing) {
              const QByteArray before = fileDigest(targetBundle(templ));
              if (inTarget == InTarget::otherAccountsBundle ? fileDigest(targetBundle(root)) != before
                                                            : filesWithDigest(targetDir(root), before) != 1) {
                ++v.losses;
                v.notes << QStringLiteral("the bundle the target held is not kept whole");
              }
            }
            verifyStarts(root, allowed, allowed, {}, v);
            if (lastAck(a, QStringLiteral("D")) > 0) {
              Env env(root);
              const bool moved = canonicalFolderPath(*DbPaths::primaryDbDirectory) == canonicalFolderPath(targetDir(root));
              if (moved != (inTarget != InTarget::otherAccountsBundle)) {
                ++v.losses;
                v.notes << QStringLiteral("the data folder at the next start is not the one the move left");
              }
            }
          }};
}

// The chosen data folder on a drive, a crash (saves the bundle never got),
// and the next start with the drive gone: the lock screen's unlock opens
// the working file the crash left, more saves land, and the close keeps the
// working file (no checkpoint can reach the folder, and none is written
// anywhere else). Every start then finds every save: with the drive still
// gone from the working file; with it back from the working file, whose
// checkpoint reaches the chosen folder, and after the lock from the bundle
// there.
QString chosenDir(const QString& root) { return targetDir(root) + QStringLiteral("/usb/Coinwren"); }
QString awayDrive(const QString& root) { return root + QStringLiteral("/usb-away"); }
constexpr int kCrashSaves = 3;
constexpr int kAwaySaves = 3;

// The drive, mounted at `folder`: its root holds the drive's volume file.
void mountDriveAt(const QString& folder) {
  QDir().mkpath(folder);
  QFile volume(folder + QLatin1Char('/') + QLatin1String(FillingFileSystem::kVolumeFile));
  if (!volume.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("the drive was not mounted"));
}

// With `emptyMountPoint` the chosen folder is the drive's mount point: an
// empty folder stands at its path while the drive is away, and nothing may
// be written into it.
Operation chosenFolderAway(bool emptyMountPoint) {
  return {emptyMountPoint ? QStringLiteral("empty mount point") : QStringLiteral("folder away"),
          [emptyMountPoint](const QString& root) {
            liveAccount(root, 0, false);
            if (emptyMountPoint) mountDriveAt(chosenDir(root));
            Env env(root);
            childUnlock(env);
            LocationPointer pointer(env.store);
            MoveStage last = MoveStage::idle;
            LocationMigrator(
                env.provider.paths(), pointer,
                [&env] { return answerOf(env.provider.keeper().checkpointUntilHeld()); }, env.provider.keeper())
                .migrate(false, *AppSession::current()->key(), chosenDir(root),
                         [&](const MoveProgress& p) { last = p.stage; });
            if (last != MoveStage::succeeded) throw Error(QStringLiteral("fixture move did not succeed"));
            for (int b = 1; b <= kFixtureBatches; ++b) writeBatch(sessionDb(), kLive, b);
            (void)env.provider.keeper().checkpoint();
            if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("fixture checkpoint did not finish"));
            // The crash: saves the bundle never got, and no close.
            for (int b = kFixtureBatches + 1; b <= kFixtureBatches + kCrashSaves; ++b) writeBatch(sessionDb(), kLive, b);
            AppSession::clear();
            if (!QDir().rename(targetDir(root) + QStringLiteral("/usb"), awayDrive(root)))
              throw Error(QStringLiteral("the drive was not taken away"));
            if (emptyMountPoint && !QDir().mkpath(chosenDir(root)))
              throw Error(QStringLiteral("the mount point was not made"));
          },
          [](Env& env) {
            ack(env.root, QStringLiteral("ready"));
            if (!DbPaths::locationFallbackPending) throw Error(QStringLiteral("the start did not find the folder away"));
            const auto away = env.provider.dataFolderAway();
            if (!away || !away->workingFileKept) throw Error(QStringLiteral("the lock screen is not told of the folder"));
            if (const auto failed = unlock(env)) throw Error(QStringLiteral("unlock with the folder away: ") + *failed);
            const int first = kFixtureBatches + kCrashSaves + 1;
            for (int b = first; b < first + kAwaySaves; ++b) {
              writeBatch(sessionDb(), kLive, b);
              ack(env.root, QStringLiteral("B %1").arg(b));
              env.provider.keeper().checkpointAfterSaves();
            }
            if (answerOf(env.provider.keeper().closeSession()))
              throw Error(QStringLiteral("the close removed a working file no bundle holds"));
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [emptyMountPoint](const QString& root, const QStringList& a, Verdict& v) {
            const int all = kFixtureBatches + kCrashSaves + kAwaySaves;
            const int saved = std::max(kFixtureBatches + kCrashSaves, lastAck(a, QStringLiteral("B")));
            const std::vector<Outcome> working{only(kLive, saved, all)};
            {
              // The drive still gone: the working file again, kept by the close.
              Env env(root);
              if (const auto failed = unlock(env)) {
                ++v.losses;
                v.notes << QStringLiteral("start with the folder away: unlock failed: ") + *failed;
              } else {
                judge(readSeen(sessionDb()), working, {}, QStringLiteral("start with the folder away"), v);
                if (answerOf(env.provider.keeper().closeSession())) {
                  ++v.losses;
                  v.notes << QStringLiteral("start with the folder away: the close removed the working file");
                }
              }
            }
            AppSession::clear();
            for (const char* name : {"coinwren.fidb", "coinwren.fidb.new"}) {
              if (QFile::exists(dataDir(root) + QLatin1Char('/') + QLatin1String(name))) {
                ++v.half;
                v.notes << QStringLiteral("a second bundle was written in the default folder");
              }
            }
            if (emptyMountPoint) {
              if (!QDir(chosenDir(root)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                ++v.half;
                v.notes << QStringLiteral("something was written into the empty mount point");
              }
              QDir(targetDir(root) + QStringLiteral("/usb")).removeRecursively();
            }
            // The drive back.
            if (!QDir().rename(awayDrive(root), targetDir(root) + QStringLiteral("/usb"))) {
              ++v.losses;
              v.notes << QStringLiteral("the drive could not be put back");
              return;
            }
            verifyStarts(root, working, {only(kLive, kFixtureBatches, all)}, {}, v);
          }};
}

// Settings' folder move onto a drive (mounted at the chosen folder), then
// the first saves there and their checkpoint, cut anywhere from the move to
// the close. The start after, with the drive away (its mount point an empty
// folder), never resets, deletes no key and writes nothing into the mount
// point; the working file a cut left opens with every returned save. With
// the drive back, every start finds every returned save.
constexpr int kSavesAfterMove = 4;
QString storeKeysOf(const QString& root) {
  QFile f(root + QStringLiteral("/store.json"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList keys = QJsonDocument::fromJson(f.readAll()).object().keys();
  keys.sort();
  return keys.join(QLatin1Char(','));
}

Operation moveOntoADrive() {
  return {QStringLiteral("move onto a drive"),
          [](const QString& root) {
            liveAccount(root, kFixtureBatches, true);
            mountDriveAt(chosenDir(root));
          },
          [](Env& env) {
            const MoveProgress last = unlockThenMoveTo(env, chosenDir(env.root));
            if (last.stage != MoveStage::succeeded)
              throw Error(QStringLiteral("move did not succeed: ") + last.error.value_or(QString()));
            ack(env.root, QStringLiteral("M 1"));
            // The first saves there, then their checkpoint: the first since the move.
            for (int b = kFixtureBatches + 1; b <= kFixtureBatches + kSavesAfterMove; ++b) {
              writeBatch(sessionDb(), kLive, b);
              ack(env.root, QStringLiteral("B %1").arg(b));
            }
            if (!answerOf(env.provider.keeper().checkpointUntilHeld()))
              throw Error(QStringLiteral("the first checkpoint after the move failed"));
            if (!answerOf(env.provider.keeper().closeSession()))
              throw Error(QStringLiteral("the close kept the working file"));
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [](const QString& root, const QStringList& a, Verdict& v) {
            const int all = kFixtureBatches + kSavesAfterMove;
            const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
            const std::vector<Outcome> returned{only(kLive, saved, all)};
            const QString keys = storeKeysOf(root);
            // The drive away: its mount point left as an empty folder.
            if (!QDir().rename(chosenDir(root), awayDrive(root)) || !QDir().mkpath(chosenDir(root))) {
              ++v.losses;
              v.notes << QStringLiteral("the drive could not be taken away");
              return;
            }
            {
              Env env(root);
              const bool onTheDrive =
                  canonicalFolderPath(*DbPaths::primaryDbDirectory) == canonicalFolderPath(chosenDir(root));
              const StartupProbe probe = env.provider.hasDataFile();
              if (probe.state == StartupProbe::State::No) {
                ++v.losses;
                v.notes << QStringLiteral("the start with the drive away would reset the app");
              }
              if (QFile::exists(env.provider.paths().getWorkingDbPath()) || !onTheDrive) {
                if (const auto failed = unlock(env)) {
                  ++v.losses;
                  v.notes << QStringLiteral("start with the drive away: unlock failed: ") + *failed;
                } else {
                  judge(readSeen(sessionDb()), returned, {}, QStringLiteral("start with the drive away"), v);
                  (void)answerOf(env.provider.keeper().checkpointUntilHeld());
                  const bool removed = answerOf(env.provider.keeper().closeSession());
                  if (onTheDrive && removed) {
                    ++v.losses;
                    v.notes << QStringLiteral("start with the drive away: the close removed the working file");
                  }
                }
              }
              AppSession::clear();
            }
            if (!QDir(chosenDir(root)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
              ++v.half;
              v.notes << QStringLiteral("something was written into the empty mount point");
            }
            if (storeKeysOf(root) != keys) {
              ++v.losses;
              v.notes << QStringLiteral("the start with the drive away deleted a key");
            }
            // The drive back.
            QDir(chosenDir(root)).removeRecursively();
            if (!QDir().rename(awayDrive(root), chosenDir(root))) {
              ++v.losses;
              v.notes << QStringLiteral("the drive could not be put back");
              return;
            }
            verifyStarts(root, returned, {only(kLive, kFixtureBatches, all)}, {}, v);
            if (storeKeysOf(root) != keys) {
              ++v.losses;
              v.notes << QStringLiteral("a start with the drive back deleted a key");
            }
          }};
}

// The bundle damaged (an archive cut short) under a locked account whose
// newest automatic backup holds kFixtureBatches: the unlock meets the damage,
// and the lock screen's offer restores that backup under the unlock's key,
// setting the damaged bundle aside once its data are in place. The damaged file is kept whole at
// every step, and every start opens the backup's data, or meets the damage
// again and its restore opens them.
QString damagedBundleOf(const QString& root) {
  return dataDir(root) + QLatin1Char('/') + QLatin1String(kBundleFileName);
}

// A start on `root`: the data, or the damage met and its restore's data.
void checkDamagedStart(const QString& root, const QString& where, Verdict& v) {
  Env env(root);
  std::optional<QString> failed = unlock(env);
  if (failed && env.provider.damagedBundle()) failed = answerOf(env.provider.restoreNewestBackupInBackground());
  if (failed) {
    ++v.losses;
    v.notes << where + QStringLiteral(": unlock failed: ") + *failed;
    return;
  }
  judge(readSeen(sessionDb()), {only(kLive, kFixtureBatches, kFixtureBatches)}, {}, where, v);
  if (!answerOf(env.provider.keeper().closeSession())) {
    ++v.corrupt;
    v.notes << where + QStringLiteral(": the lock kept the working file");
  }
  AppSession::clear();
}

Operation damagedBundleRestore() {
  return {QStringLiteral("damaged bundle"),
          [](const QString& root) {
            autoBackupFixture(root);
            QFile bundle(damagedBundleOf(root));
            if (!bundle.open(QIODevice::ReadWrite) || !bundle.resize(bundle.size() * 3 / 5))
              throw Error(QStringLiteral("the bundle was not damaged"));
          },
          [](Env& env) {
            ack(env.root, QStringLiteral("ready"));
            if (!unlock(env)) throw Error(QStringLiteral("the damaged bundle opened"));
            if (!env.provider.damagedBundle()) throw Error(QStringLiteral("the damage was not said"));
            if (const auto failed = answerOf(env.provider.restoreNewestBackupInBackground()))
              throw Error(QStringLiteral("the newest backup's restore: ") + *failed);
            if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
            ack(env.root, QStringLiteral("D 1"));
          },
          false,
          [](const QString& root, const QStringList&, Verdict& v) {
            // The damaged file stays whole, under its name or aside.
            const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
            if (filesWithDigest(dataDir(root), fileDigest(damagedBundleOf(templ))) != 1) {
              ++v.losses;
              v.notes << QStringLiteral("the damaged bundle is not kept whole");
            }
            // The lock removes the working file only once a bundle holds it:
            // without a bundle in place no start finds the working file gone.
            if (QFile::exists(damagedBundleOf(root)))
              checkDamagedStart(bundleOnlyCopy(root), QStringLiteral("bundle after kill"), v);
            checkDamagedStart(root, QStringLiteral("next start"), v);
            checkDamagedStart(root, QStringLiteral("start after lock"), v);
          }};
}

void requireNoMessage(const std::optional<QString>& failure, const char* what) {
  if (failure) throw Error(QLatin1String(what) + QStringLiteral(": ") + *failure);
}

std::vector<Operation> operations() {
  std::vector<Operation> ops;

  ops.push_back({QStringLiteral("transactions"),
                 [](const QString& root) { liveAccount(root, 0, false); },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   for (int b = 1; b < 100'000; ++b) {
                     writeBatch(sessionDb(), kLive, b);
                     ack(env.root, QStringLiteral("B %1").arg(b));
                     if (b % kCheckpointEvery == 0) {
                       (void)env.provider.keeper().checkpoint();
                       if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                       ack(env.root, QStringLiteral("C %1").arg(b));
                     }
                   }
                 },
                 true,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   verifyStarts(root, {only(kLive, lastAck(a, QStringLiteral("B")), 1'000'000)},
                              {only(kLive, lastAck(a, QStringLiteral("C")), 1'000'000)}, {}, v);
                 }});

  // Batches with a checkpoint after every second one, then the lock (a last
  // checkpoint, then the working file removed).
  ops.push_back({QStringLiteral("checkpoint"), [](const QString& root) { liveAccount(root, 0, false); },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   for (int b = 1; b <= kCheckpointBatches; ++b) {
                     writeBatch(sessionDb(), kLive, b);
                     ack(env.root, QStringLiteral("B %1").arg(b));
                     if (b % 2 == 0) {
                       (void)env.provider.keeper().checkpoint();
                       if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                       ack(env.root, QStringLiteral("C %1").arg(b));
                     }
                   }
                   QFuture<bool> locked = env.provider.keeper().closeSession();
                   while (!locked.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                   if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("lock checkpoint did not finish"));
                   ack(env.root, QStringLiteral("C %1").arg(kCheckpointBatches));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const int committed = lastAck(a, QStringLiteral("B"));
                   const int inBundle = lastAck(a, QStringLiteral("C"));
                   verifyStarts(root, {only(kLive, committed, kCheckpointBatches)},
                                {only(kLive, inBundle, kCheckpointBatches)}, {}, v);
                 }});

  // Saves asking for their checkpoint as the forms do (once the saves
  // pause), a pause after every third, then the lock, whose checkpoint finds
  // nothing new when the saves' one has landed.
  ops.push_back({QStringLiteral("saves' checkpoint"), [](const QString& root) { liveAccount(root, 0, false); },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   for (int b = 1; b <= kCheckpointBatches; ++b) {
                     writeBatch(sessionDb(), kLive, b);
                     env.provider.keeper().checkpointAfterSaves();
                     ack(env.root, QStringLiteral("B %1").arg(b));
                     if (b % 3 == 0) {
                       if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                       ack(env.root, QStringLiteral("C %1").arg(b));
                     }
                   }
                   QFuture<bool> locked = env.provider.keeper().closeSession();
                   while (!locked.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const int committed = lastAck(a, QStringLiteral("B"));
                   const int inBundle = lastAck(a, QStringLiteral("D")) > 0 ? kCheckpointBatches : lastAck(a, QStringLiteral("C"));
                   verifyStarts(root, {only(kLive, committed, kCheckpointBatches)},
                                {only(kLive, inBundle, kCheckpointBatches)}, {}, v);
                 }});

  ops.push_back({QStringLiteral("restore"),
                 [](const QString& root) { restoreFixture(root); },
                 [](Env& env) {
                   childUnlock(env);
                   QFile in(backupFile(env.root));
                   if (!in.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("backup unreadable"));
                   const QByteArray bytes = in.readAll();
                   ack(env.root, QStringLiteral("ready"));
                   const RestoreResult result = backupService(env).importBackup(sessionDb(), bytes, kBackupPassword);
                   if (result.errorCount > 0 || result.laterStepFailure) throw Error(QStringLiteral("restore reported errors"));
                   if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const bool done = lastAck(a, QStringLiteral("D")) > 0;
                   std::vector<Outcome> allowed{only(kRestored, kBackupBatches, kBackupBatches)};
                   if (!done) allowed.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
                   verifyStarts(root, allowed, allowed, {}, v);
                   // The file restored from is read only.
                   const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
                   if (fileDigest(backupFile(root)) != fileDigest(backupFile(templ))) {
                     ++v.corrupt;
                     v.notes << QStringLiteral("the backup file changed");
                   }
                 }});

  // A kill right after the restore's commit: the next start keeps the
  // restored rows, and the bundle holds them once the checkpoint finished.
  ops.push_back({QStringLiteral("restore commit"),
                 [](const QString& root) { restoreFixture(root); },
                 [](Env& env) {
                   childUnlock(env);
                   QFile in(backupFile(env.root));
                   if (!in.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("backup unreadable"));
                   const QByteArray bytes = in.readAll();
                   ack(env.root, QStringLiteral("ready"));
                   const RestoreResult result = backupService(env, true).importBackup(sessionDb(), bytes, kBackupPassword);
                   if (result.errorCount > 0 || result.laterStepFailure) throw Error(QStringLiteral("restore reported errors"));
                   if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const bool committed = lastAck(a, QStringLiteral("R")) > 0;
                   const bool done = lastAck(a, QStringLiteral("D")) > 0;
                   std::vector<Outcome> working{only(kRestored, kBackupBatches, kBackupBatches)};
                   if (!committed) working.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
                   std::vector<Outcome> bundle{only(kRestored, kBackupBatches, kBackupBatches)};
                   if (!done) bundle.push_back(only(kLive, kFixtureBatches, kFixtureBatches));
                   verifyStarts(root, working, bundle, {}, v);
                 },
                 QStringLiteral("R 1")});

  // Settings › Sync › Import of a bundle of this account as the page runs
  // it: proven and staged on a worker, the working file replaced by the
  // keeper (a safety copy first), then the checkpoint and the session's end
  // (the working file removed).
  ops.push_back({QStringLiteral("sync import"),
                 [](const QString& root) {
                   liveAccount(root, kFixtureBatches, false);
                   accountBundleFixture(root);
                 },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   const StagedSyncImport staged =
                       answerOf(stageSyncImportInBackground(incomingBundle(env.root), env.folders.temporary(),
                                                            copyOfKey(*AppSession::current()->key()), nowMs()));
                   (void)answerOf(env.provider.keeper().importWorkingFile(staged.path));
                   // The page's end: the keeper's close checkpoints, then removes the file.
                   if (!answerOf(env.provider.keeper().closeSession()))
                     throw Error(QStringLiteral("the import did not reach the bundle"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 verifyBundleTaken});

  ops.push_back(fileRestore(QStringLiteral("file restore"), false));

  // The lock screen's "Restore from auto-backup" as the recovery sheet runs
  // it: the newest automatic backup (the first kFixtureBatches) imported on a
  // worker and put in place of the working file, which holds more, then the
  // unlock and its checkpoint. Every start finds the one or the other whole.
  ops.push_back({QStringLiteral("auto restore"),
                 autoBackupFixture,
                 [](Env& env) {
                   const QString recoveryKey = knownRecoveryKey(env.root);
                   ack(env.root, QStringLiteral("ready"));
                   if (const auto failed = answerOf(env.provider.autoRestoreAndUnlockInBackground(recoveryKey)))
                     throw Error(QStringLiteral("auto restore: ") + *failed);
                   if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 verifyBackToTheCopy});

  // Settings › Data location › "Restore from Backup" as the page runs it:
  // the checkpoint, the session's end (the working file removed), then the
  // keeper puts the copy kept beside the bundle (the first kFixtureBatches)
  // in place of the bundle, which holds more and is kept aside.
  ops.push_back({QStringLiteral("bundle copy restore"), [](const QString& root) { bundleCopyFixture(root); },
                 [](Env& env) {
                   childUnlock(env);
                   const KeyBytes key = copyOfKey(*AppSession::current()->key());
                   const QString copy = env.provider.paths().getLocalDbPath() + QStringLiteral(".bak");
                   ack(env.root, QStringLiteral("ready"));
                   if (!answerOf(env.provider.keeper().checkpointUntilHeld()))
                     throw Error(QStringLiteral("the current data did not reach the bundle"));
                   if (!answerOf(env.provider.keeper().closeSession()))
                     throw Error(QStringLiteral("the close kept the working file"));
                   (void)answerOf(env.provider.keeper().replaceBundleWith(copy, *key));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 verifyBackToTheCopy});

  ops.push_back(importAround(QStringLiteral("import+saves"), Around::saves));
  ops.push_back(importAround(QStringLiteral("import full disk"), Around::fullDisk));
  ops.push_back(importAround(QStringLiteral("import damaged"), Around::damaged));
  ops.push_back(fileRestore(QStringLiteral("file restore full"), true));
  ops.push_back(autoRestoreAround(QStringLiteral("auto restore+saves"), Around::saves));
  ops.push_back(autoRestoreAround(QStringLiteral("auto restore full"), Around::fullDisk));
  ops.push_back(bundleCopyAround(QStringLiteral("bundle copy+saves"), Around::saves));
  ops.push_back(bundleCopyAround(QStringLiteral("bundle copy full"), Around::fullDisk));
  ops.push_back(bundleCopyAround(QStringLiteral("bundle copy damaged"), Around::damaged));

  ops.push_back(folderMove(QStringLiteral("folder move"), InTarget::nothing));
  ops.push_back(folderMove(QStringLiteral("move onto own"), InTarget::ownOlderBundle));
  ops.push_back(folderMove(QStringLiteral("move onto other"), InTarget::otherAccountsBundle));
  ops.push_back(chosenFolderAway(false));
  ops.push_back(chosenFolderAway(true));
  ops.push_back(moveOntoADrive());
  ops.push_back(damagedBundleRestore());

  ops.push_back({QStringLiteral("security re-key"),
                 [](const QString& root) { liveAccount(root, kFixtureBatches, false); },
                 [](Env& env) {
                   childUnlock(env);
                   SecurityUpgradeSteps steps;
                   steps.keys = &env.provider.keys();
                   steps.checkpointToFidb = [&env] { return env.provider.keeper().checkpoint(); };
                   steps.wireRecoveryKey = [&env](const QString& recoveryKey, const SecureBytes& masterKey,
                                                  const SecureBytes& phraseKey) {
                     env.provider.wireRecoveryKey(recoveryKey, masterKey, phraseKey);
                   };
                   ack(env.root, QStringLiteral("ready"));
                   QFuture<KeyBytes> done = rekeySessionToRecoveryKey(steps, generateRecoveryKey());
                   while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                   (void)done.result();
                   if (!waitCheckpoint(env.provider)) throw Error(QStringLiteral("checkpoint did not finish"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList&, Verdict& v) {
                   // Until the first checkpoint after the re-key the bundle is
                   // still under the replaced key, which the next start's
                   // checkpoint rewrites.
                   const QString templ = QFileInfo(root).dir().filePath(QStringLiteral("template"));
                   const std::vector<Outcome> allowed{only(kLive, kFixtureBatches, kFixtureBatches)};
                   verifyStarts(root, allowed, allowed, {}, v, storedKeyOf(templ));
                 }});

  // Saves landing through every phase of the checkpoints (the copy, its
  // check, the packing, the rename), then each way out: the lock, the close
  // of a paused window (its checkpoint started, the saves' quiet period
  // running) and the exit. The screen stays live until the session ends.
  ops.push_back(savesThenOut(QStringLiteral("saves+lock"), WayOut::lock));
  ops.push_back(savesThenOut(QStringLiteral("saves+detach"), WayOut::pausedThenClosed));
  ops.push_back(savesThenOut(QStringLiteral("saves+exit"), WayOut::exit));
  ops.push_back(savesThenOut(QStringLiteral("saves+quit"), WayOut::quitRequest));
  ops.push_back(instanceLock());

  // A working file left by a crash, damaged between runs (noise at random
  // pages): the start opens the bundle's data or the file's, never a
  // damaged copy; the bundle stays readable; a copy set aside stays.
  ops.push_back({QStringLiteral("damaged file"),
                 [](const QString& root) {
                   liveAccount(root, kFixtureBatches, false);
                   damageWorkingFile(root);
                 },
                 [](Env& env) {
                   ack(env.root, QStringLiteral("ready"));
                   childUnlock(env);
                   if (env.provider.keeper().takeSetAside()) ack(env.root, QStringLiteral("A 1"));
                   for (int b = kFixtureBatches + 1; b <= kFixtureBatches + 3; ++b) {
                     writeBatch(sessionDb(), kLive, b);
                     ack(env.root, QStringLiteral("B %1").arg(b));
                     env.provider.keeper().checkpointAfterSaves();
                   }
                   (void)answerOf(env.provider.keeper().closeSession());
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
                   const std::vector<Outcome> allowed{only(kLive, saved, kFixtureBatches + 3)};
                   verifyStarts(root, allowed, {only(kLive, kFixtureBatches, kFixtureBatches + 3)}, {}, v);
                   if (lastAck(a, QStringLiteral("A")) > 0 && asideCopiesIn(root) == 0) {
                     ++v.losses;
                     v.notes << QStringLiteral("the damaged copy set aside is gone");
                   }
                 }});

  // The data folder fills up: the checkpoints fail, the lock keeps the
  // working file, and every save that returned opens at the next start.
  ops.push_back({QStringLiteral("full disk"), [](const QString& root) { liveAccount(root, 0, false); },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   for (int b = 1; b <= kCheckpointBatches; ++b) {
                     if (b == kCheckpointBatches / 2) gDiskFull = true;
                     writeBatch(sessionDb(), kLive, b);
                     ack(env.root, QStringLiteral("B %1").arg(b));
                     env.provider.keeper().checkpointAfterSaves();
                   }
                   if (answerOf(env.provider.keeper().checkpointUntilHeld()))
                     throw Error(QStringLiteral("a checkpoint landed on a full disk"));
                   if (!env.provider.keeper().checkpointNotice()) throw Error(QStringLiteral("no notice of the failure"));
                   if (answerOf(env.provider.keeper().closeSession()))
                     throw Error(QStringLiteral("the lock removed a working file the bundle lacks"));
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const int saved = lastAck(a, QStringLiteral("B"));
                   verifyStarts(root, {only(kLive, saved, kCheckpointBatches)}, {only(kLive, 0, kCheckpointBatches)}, {},
                                v);
                 }});

  ops.push_back(keyChangeOperation(QStringLiteral("saves+upgrade"), Protection::none, true, runSecurityUpgrade, 1));
  // Every acknowledged save stays, a refused one never half-lands (the
  // batches stay whole and in order), and one more may have committed just
  // before the kill cut its acknowledgement.
  ops.push_back({QStringLiteral("upgrade+saving"),
                 [](const QString& root) { protectedAccount(root, Protection::none); },
                 [](Env& env) {
                   childUnlock(env);
                   ack(env.root, QStringLiteral("ready"));
                   runSecurityUpgradeWithSaves(env);
                   ack(env.root, QStringLiteral("D 1"));
                 },
                 false,
                 [](const QString& root, const QStringList& a, Verdict& v) {
                   const int saved = std::max(kFixtureBatches, lastAck(a, QStringLiteral("B")));
                   const int inBundle = std::max(kFixtureBatches, lastAck(a, QStringLiteral("C")));
                   verifyStarts(root, {only(kLive, saved, saved + 1)}, {only(kLive, inBundle, saved + 1)}, {}, v);
                 }});
  ops.push_back(keyChangeOperation(QStringLiteral("saves+PIN set"), Protection::recoveryKey, false, [](Env& env) {
    requireNoMessage(env.provider.completePinSetup(kNewPin), "PIN setup");
  }));
  ops.push_back(keyChangeOperation(QStringLiteral("saves+PIN change"), Protection::recoveryKeyAndPin, false, [](Env& env) {
    changePin(env.provider.keys(), *AppSession::current()->key(), kNewPin);
  }));
  ops.push_back(keyChangeOperation(QStringLiteral("saves+PIN off"), Protection::recoveryKeyAndPin, false, [](Env& env) {
    removePin(env.provider.keys(), sessionDb());
  }));
  // An account without security: the master phrase, then the quick PIN in place of the unwrapped key.
  ops.push_back(keyChangeOperation(QStringLiteral("saves+phrase+PIN"), Protection::none, false, [](Env& env) {
    setMasterPhrase(env.provider.keys(), sessionDb(), *AppSession::current()->key(), QStringLiteral("HarnessPhrase24"));
    requireNoMessage(env.provider.replaceRawKeyWithPin(kNewPin), "quick PIN");
  }));
  // As the settings offer it: the master phrase of an account with a recovery key, then its PIN.
  ops.push_back(keyChangeOperation(QStringLiteral("saves+phrase"), Protection::recoveryKey, false, [](Env& env) {
    setMasterPhrase(env.provider.keys(), sessionDb(), *AppSession::current()->key(), QStringLiteral("HarnessPhrase24"));
    requireNoMessage(env.provider.completePinSetup(kNewPin), "phrase PIN");
  }));
  // A forgotten PIN reset from the open session: the recovery key unlocks
  // again (the session ends without a lock), then the new PIN.
  ops.push_back(keyChangeOperation(QStringLiteral("saves+PIN reset"), Protection::recoveryKeyAndPin, false, [](Env& env) {
    requireNoMessage(env.provider.unlockWithRecoveryKey(knownRecoveryKey(env.root)), "recovery key unlock");
    requireNoMessage(env.provider.completePinSetup(kNewPin), "new PIN");
  }));

  ops.push_back({QStringLiteral("schema upgrade"),
                 [](const QString& root) {
                   // Cards paid in parts by batches and statement payments,
                   // one undone, one left with a credit: the upgrade carries
                   // what they paid over without changing a figure.
                   liveAccount(root, kFixtureBatches, false, [&root](AppDatabase& db) {
                     writeCardPayments(db);
                     QFile figures(cardFiguresPath(root));
                     if (!figures.open(QIODevice::WriteOnly) || figures.write(cardFigures(db).toUtf8()) < 0)
                       throw Error(QStringLiteral("card figures not written"));
                   });
                   // Back to the first schema version: the later tables, columns
                   // and indexes go, in both the working file and the bundle.
                   changeFixtureFiles(root, [](SqlCipherConnection& conn) {
                     for (const QueryRow& r : conn.query(QStringLiteral(
                              "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
                       conn.execute(QStringLiteral("DROP INDEX \"%1\"").arg(r.at(0).toText()));
                     for (const char* t :
                          {"smart_notifications", "subscription_charges", "document_blobs",
                           "transaction_document_links", "schedule_skips", "goal_allocations", "cc_payment_placements",
                           "imported_rows"})
                       conn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(t));
                     for (const char* c : {"income_periods.created_ts", "money_received.created_ts",
                                           "loan_payments.created_ts", "credit_cards.fee_month", "credit_cards.fee_day",
                                           "credit_cards.sort_order", "cc_charges.cashback_type", "expenses.status",
                                           "credit_cards.monthly_budget", "credit_cards.statement_day",
                                           "finance_goals.goal_account_kind", "document_files.byte_size",
                                           "bank_snapshots.replaced_by"}) {
                       const QStringList tc = QString::fromLatin1(c).split(QLatin1Char('.'));
                       try {
                         conn.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tc[0], tc[1]));
                       } catch (const std::exception&) {
                         // A column the engine cannot drop stays; its step skips it.
                       }
                     }
                     conn.execute(QStringLiteral("PRAGMA user_version = 1"));
                   });
                 },
                 unlockOnly, false, startsWithTheFixture});

  // A file of a build that made the former covering indexes: the unlock's
  // open drops them and builds their replacements.
  ops.push_back({QStringLiteral("index replacement"),
                 [](const QString& root) {
                   liveAccount(root, kFixtureBatches, false);
                   changeFixtureFiles(root, [](SqlCipherConnection& conn) {
                     conn.execute(QStringLiteral("DROP INDEX idx_expenses_date_cover"));
                     conn.execute(QStringLiteral("DROP INDEX idx_expenses_account_posted"));
                     conn.execute(QStringLiteral("DROP INDEX idx_cc_charges_credit_date"));
                     conn.execute(QStringLiteral("CREATE INDEX idx_expenses_account_visible ON expenses(bank_account_id, "
                                                 "is_hidden, date, cc_payment_id, amount, transfer_id)"));
                     conn.execute(QStringLiteral("CREATE INDEX idx_expenses_spend_by_date ON expenses(date, amount, "
                                                 "category_id, is_hidden, transfer_id, cc_payment_id, "
                                                 "cc_payment_batch_id)"));
                     conn.execute(QStringLiteral("CREATE INDEX idx_expenses_date_merchant ON expenses(date, is_hidden, "
                                                 "merchant, amount)"));
                   });
                 },
                 unlockOnly, false, startsWithTheFixture});
  return ops;
}

// Processes --------------------------------------------------------------------------------

int runChild(const QString& opName, const QString& root) {
  for (const Operation& op : operations()) {
    if (op.name != opName) continue;
    try {
      Env env(root);
      op.run(env);
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %s failed: %s\n", qPrintable(opName), e.what());
      return 3;
    }
  }
  return 2;
}

// The cut: the folders become what the disk kept, and the process stops at
// once, as the machine would.
[[noreturn]] void powerCutNow(int exitCode) {
  const QStringList unseen = gPower->disk.rebuild(gPower->seed);
  if (!unseen.isEmpty()) {
    QFile log(unseenLog(gPower->root));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
      log.write((unseen.join(QLatin1Char('\n')) + u'\n').toUtf8());
  }
  ack(gPower->root, QStringLiteral("cut"));
  std::fflush(nullptr);
  ::_exit(exitCode);
}

void armPowerCut() {
  gPower->readyAt = gPower->disk.events();
  if (gPower->cutAfterReady > 0)
    gPower->disk.cutBefore(gPower->readyAt + gPower->cutAfterReady, [] { powerCutNow(0); });
}

RecordingFileSystem::Faults faultsOf(const QString& control) {
  RecordingFileSystem::Faults f;
  f.skipFileSync = control == QLatin1String("skip-file-sync");
  f.skipFolderSync = control == QLatin1String("skip-folder-sync");
  return f;
}

// Runs the operation over the simulator; the power goes `cut` changes after
// "ready" (0: once it has ended). Never returns.
[[noreturn]] void runPowerChild(const QString& opName, const QString& root, qint64 cut, quint64 seed,
                                const QString& control) {
  static PowerChild power(root, cut, seed, faultsOf(control));
  gPower = &power;
  int code = 2;
  for (const Operation& op : operations()) {
    if (op.name != opName) continue;
    try {
      Env env(root);
      op.run(env);
      ack(root, QStringLiteral("events %1").arg(power.disk.events() - power.readyAt));
      code = 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %s failed: %s\n", qPrintable(opName), e.what());
      code = 3;
    }
  }
  powerCutNow(code);
}

struct ChildRun {
  bool completed = false;  // exited before the kill
  bool failed = false;     // exited with an error
  qint64 readyToEndUs = 0;
};

// Starts this program again with `args`, its output in the root's child.log.
pid_t startChild(const QString& self, const QString& root, const QList<QByteArray>& args) {
  const QByteArray exe = QFile::encodeName(self);
  const QByteArray log = QFile::encodeName(root + QStringLiteral("/child.log"));
  std::vector<const char*> argv{exe.constData()};
  for (const QByteArray& a : args) argv.push_back(a.constData());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw Error(QStringLiteral("fork failed"));
  if (pid == 0) {
    const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execv(exe.constData(), const_cast<char* const*>(argv.data()));
    const int error = errno;
    ::dprintf(2, "exec failed: errno %d\n", error);
    ::_exit(127);
  }
  return pid;
}

// Starts the child and kills it `delayUs` after it reported ready (never when
// negative), or as soon as it acknowledged `killOnAck` when that is set.
ChildRun spawn(const QString& self, const QString& opName, const QString& root, qint64 delayUs,
               const QString& killOnAck = {}) {
  const pid_t pid = startChild(self, root, {"--child", opName.toUtf8(), QFile::encodeName(root)});
  ChildRun run;
  int status = 0;
  auto exited = [&] {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid;
  };
  // Wait for "ready".
  bool gone = false;
  while (!(gone = exited())) {
    if (acks(root).contains(QStringLiteral("ready"))) break;
    ::usleep(300);
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsedUs = [&] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  if (!gone) {
    while (!(gone = exited())) {
      const bool acked = !killOnAck.isEmpty() && delayUs >= 0 && acks(root).contains(killOnAck);
      if (acked || (killOnAck.isEmpty() && delayUs >= 0 && elapsedUs() >= delayUs)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return run;
      }
      ::usleep(100);
    }
  }
  run.readyToEndUs = elapsedUs();
  run.completed = true;
  run.failed = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return run;
}

struct Totals {
  int trials = 0;
  int killed = 0;
  int completed = 0;
  int losses = 0;
  int corrupt = 0;
  int half = 0;
  int errors = 0;
  int unseen = 0;     // trials where a file changed outside the simulator
  int badTrials = 0;  // trials with any loss, damage or half-applied change
};

// Starts a power-cut child and waits for it; answers its exit status.
int spawnPower(const QString& self, const QString& opName, const QString& root, qint64 cut, quint64 seed,
               const QString& control) {
  const pid_t pid = startChild(self, root,
                               {"--power-child", opName.toUtf8(), QFile::encodeName(root), QByteArray::number(cut),
                                QByteArray::number(seed), control.isEmpty() ? QByteArray("none") : control.toUtf8()});
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void judgeTrial(const Operation& op, const QString& root, Totals& t, int i, bool verbose) {
  Verdict v;
  try {
    op.verify(root, acks(root), v);
  } catch (const std::exception& e) {
    ++v.losses;
    v.notes << QStringLiteral("verification threw: ") + QString::fromUtf8(e.what());
  }
  t.losses += v.losses;
  t.corrupt += v.corrupt;
  t.half += v.half;
  if (v.losses || v.corrupt || v.half) ++t.badTrials;
  if (verbose || v.losses || v.corrupt || v.half)
    std::fprintf(stderr, "%s trial %d: %s\n", qPrintable(op.name), i,
                 v.notes.isEmpty() ? "ok" : qPrintable(v.notes.join(QStringLiteral("; "))));
}

// What a failed child said, on one line (its folder goes with the operation's).
QString childLogOf(const QString& root) {
  QFile log(root + QStringLiteral("/child.log"));
  if (!log.open(QIODevice::ReadOnly)) return QStringLiteral("(no child.log)");
  const QString text = QString::fromUtf8(log.readAll()).trimmed().replace(QLatin1Char('\n'), QStringLiteral(" | "));
  return text.isEmpty() ? QStringLiteral("(empty child.log)") : text.right(600);
}

// A trial whose files changed behind the simulator proves less: say which.
void noteUnseen(const Operation& op, const QString& root, Totals& t, int i) {
  QFile log(unseenLog(root));
  if (!log.open(QIODevice::ReadOnly)) return;
  ++t.unseen;
  std::fprintf(stderr, "%s trial %d: changed outside the simulator: %s\n", qPrintable(op.name), i,
               qPrintable(QString::fromUtf8(log.readAll()).trimmed().replace(QLatin1Char('\n'), QStringLiteral(", "))));
}

Totals runPowerOperation(const Operation& op, const QString& self, const QString& base, int trials,
                         std::mt19937_64& rng, bool verbose, const QString& control) {
  Totals t;
  const QString templ = base + QStringLiteral("/template");
  op.fixture(templ);
  // One run to its end counts the changes the operation makes.
  const QString calib = base + QStringLiteral("/calibration");
  copyRoot(templ, calib);
  const int code = spawnPower(self, op.name, calib, 0, rng(), control);
  const int events = lastAck(acks(calib), QStringLiteral("events"));
  if (code != 0 || events <= 0) {
    std::fprintf(stderr, "%s: the uninterrupted run failed (exit %d, %d changes; see %s/child.log)\n",
                 qPrintable(op.name), code, events, qPrintable(calib));
    t.errors = 1;
    return t;
  }
  if (verbose) std::fprintf(stderr, "%s: %d changes after ready\n", qPrintable(op.name), events);
  // Cut points over every change, and once after the end.
  std::uniform_int_distribution<qint64> cutAt(1, events + 1);
  for (int i = 0; i < trials; ++i) {
    const QString root = base + QStringLiteral("/trial-%1").arg(i);
    copyRoot(templ, root);
    const int rc = spawnPower(self, op.name, root, cutAt(rng), rng(), control);
    ++t.trials;
    if (lastAck(acks(root), QStringLiteral("D")) > 0)
      ++t.completed;
    else
      ++t.killed;
    if (rc != 0 || !acks(root).contains(QStringLiteral("cut"))) {
      ++t.errors;
      std::fprintf(stderr, "%s trial %d: the child failed (exit %d): %s\n", qPrintable(op.name), i, rc,
                   qPrintable(childLogOf(root)));
    }
    noteUnseen(op, root, t, i);
    judgeTrial(op, root, t, i, verbose);
    if (!gKeepTrials) {
      QDir(root).removeRecursively();
      QDir(root + QStringLiteral("-bundle")).removeRecursively();
    }
  }
  return t;
}

Totals runOperation(const Operation& op, const QString& self, const QString& base, int trials, std::mt19937_64& rng,
                    bool verbose) {
  Totals t;
  const QString templ = base + QStringLiteral("/template");
  op.fixture(templ);

  // One uninterrupted run measures the operation and proves the fixture.
  qint64 spanUs = 400'000;
  if (!op.endless) {
    const QString calib = base + QStringLiteral("/calibration");
    copyRoot(templ, calib);
    const ChildRun r = spawn(self, op.name, calib, -1);
    Verdict v;
    op.verify(calib, acks(calib), v);
    if (r.failed || v.losses || v.corrupt || v.half) {
      std::fprintf(stderr, "%s: the uninterrupted run failed (%s)\n", qPrintable(op.name),
                   qPrintable(v.notes.join(QStringLiteral("; "))));
      t.errors = 1;
      return t;
    }
    // Most kills land inside the operation; a few after its end.
    spanUs = std::max<qint64>(r.readyToEndUs * 21 / 20, 2000);
  }
  std::uniform_int_distribution<qint64> delay(op.endless ? 10'000 : 0, spanUs);
  for (int i = 0; i < trials; ++i) {
    const QString root = base + QStringLiteral("/trial-%1").arg(i);
    copyRoot(templ, root);
    const ChildRun r = spawn(self, op.name, root, delay(rng), op.killOnAck);
    ++t.trials;
    if (r.completed) ++t.completed;
    else ++t.killed;
    if (r.failed) {
      ++t.errors;
      std::fprintf(stderr, "%s trial %d: the child failed: %s\n", qPrintable(op.name), i, qPrintable(childLogOf(root)));
    }
    judgeTrial(op, root, t, i, verbose);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && QByteArray(argv[1]) == "--child") {
    QCoreApplication app(argc, argv);
    return runChild(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]));
  }
  if (argc == 7 && QByteArray(argv[1]) == "--power-child") {
    QCoreApplication app(argc, argv);
    const QString control = QString::fromUtf8(argv[6]);
    runPowerChild(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]), QByteArray(argv[4]).toLongLong(),
                  QByteArray(argv[5]).toULongLong(), control == QLatin1String("none") ? QString() : control);
  }
  QCoreApplication app(argc, argv);
  int trials = 25;
  quint64 seed = std::random_device{}();
  QStringList onlyOps;
  bool keep = false;
  bool verbose = false;
  bool power = false;
  QString control;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--trials") && i + 1 < args.size()) trials = args[++i].toInt();
    else if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) seed = args[++i].toULongLong();
    else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) onlyOps = args[++i].split(QLatin1Char(','));
    else if (args[i] == QLatin1String("--keep")) keep = true;
    else if (args[i] == QLatin1String("--verbose")) verbose = true;
    else if (args[i] == QLatin1String("--power"))
      power = true;
    else if (args[i] == QLatin1String("--control") && i + 1 < args.size())
      control = args[++i];
    else {
      std::fprintf(stderr,
                   "usage: %s [--power [--control skip-file-sync|skip-folder-sync]] [--trials N] [--seed S] "
                   "[--only OP,...] [--keep] [--verbose]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!control.isEmpty() &&
      (!power || (control != QLatin1String("skip-file-sync") && control != QLatin1String("skip-folder-sync")))) {
    std::fprintf(stderr, "--control takes skip-file-sync or skip-folder-sync, with --power\n");
    return 2;
  }
  gKeepTrials = keep;
  const QString self = QCoreApplication::applicationFilePath();
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/cw-crash-XXXXXX"));
  scratch.setAutoRemove(!keep);
  std::mt19937_64 rng(seed);
  const char* mode = power ? (control.isEmpty() ? "power cuts" : "power cuts, negative control") : "kills";
  std::printf("crash harness (%s%s%s): %d trials per operation, seed %llu, folder %s\n", mode,
              control.isEmpty() ? "" : " ", qPrintable(control), trials, static_cast<unsigned long long>(seed),
              qPrintable(scratch.path()));
  std::printf("%-18s %7s %7s %10s %7s %8s %5s %7s\n", "operation", "trials", power ? "cut" : "killed",
              power ? "cut-after" : "completed", "losses", "corrupt", "half", "errors");
  std::fflush(stdout);
  bool bad = false;
  Totals all;
  int index = 0;
  for (const Operation& op : operations()) {
    ++index;
    if (!onlyOps.isEmpty() && !onlyOps.contains(op.name)) continue;
    // An operation without an end has no cut points to choose from.
    if (power && (op.endless || !op.killOnAck.isEmpty())) continue;
    // Kill runs keep their set: the transactions run checkpoints all along.
    if (!power && op.name == QLatin1String("checkpoint")) continue;
    const QString base = scratch.path() + QStringLiteral("/op%1").arg(index);
    Totals t;
    try {
      t = power ? runPowerOperation(op, self, base, trials, rng, verbose, control)
                : runOperation(op, self, base, trials, rng, verbose);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(op.name), e.what());
      t.errors = 1;
    }
    std::printf("%-18s %7d %7d %10d %7d %8d %5d %7d\n", qPrintable(op.name), t.trials, t.killed, t.completed, t.losses,
                t.corrupt, t.half, t.errors);
    std::fflush(stdout);
    all.trials += t.trials;
    all.losses += t.losses;
    all.corrupt += t.corrupt;
    all.half += t.half;
    all.errors += t.errors;
    all.unseen += t.unseen;
    all.badTrials += t.badTrials;
    bad = bad || t.losses > 0 || t.corrupt > 0 || t.half > 0 || t.errors > 0;
    if (!keep) QDir(base).removeRecursively();
  }
  if (all.unseen > 0) std::printf("%d trials changed files outside the simulator (listed above)\n", all.unseen);
  if (!control.isEmpty()) {
    const bool caught = all.badTrials > 0;
    std::printf("negative control %s: %s (%d of %d trials lost, damaged or half-applied data)\n", qPrintable(control),
                caught ? "caught" : "NOT caught", all.badTrials, all.trials);
    return caught && all.errors == 0 ? 0 : 1;
  }
  return bad ? 1 : 0;
}
