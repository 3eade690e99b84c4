#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "features/onboarding/onboarding_provider.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "support/temp_dir.h"

namespace cw::test {

// The local file system; renames onto the bundle fail while `lockedRenames` > 0
// (Linux does not refuse renames over open files, so the lock is simulated).
class LockableFileSystem : public FileSystemPort {
 public:
  int lockedRenames = 0;
  int bundleRenames = 0;
  // Runs before every rename onto the bundle, on the thread that renames.
  std::function<void()> beforeBundleRename;
  // Runs before every other rename; throwing refuses it.
  std::function<void(const QString& from, const QString& to)> beforeRename;
  // Runs before a file is opened for reading, on the thread that reads.
  std::function<void(const QString&)> beforeOpenRead;
  // When set, reads come in chunks of `kSlowChunk` bytes (a slow disk) and
  // this runs once per opened file after its first chunk, on the reading thread.
  std::function<void(const QString&)> afterFirstChunk;
  static constexpr qint64 kSlowChunk = 16 * 1024;
  // Writes to a file for which this answers true fail as on a full disk.
  std::function<bool(const QString&)> failWrites;

  bool isFile(const QString& p) const override { return base().isFile(p); }
  bool isDir(const QString& p) const override { return base().isDir(p); }
  qint64 fileSize(const QString& p) const override { return base().fileSize(p); }
  qint64 lastModifiedMs(const QString& p) const override { return base().lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base().fileNames(d); }
  void makeDirs(const QString& d) override { base().makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override {
    if (beforeOpenRead) beforeOpenRead(p);
    if (afterFirstChunk) return std::make_unique<SlowRead>(base().openRead(p), [hook = afterFirstChunk, p] { hook(p); });
    return base().openRead(p);
  }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override {
    if (failWrites && failWrites(p)) return std::make_unique<FullDisk>(p);
    return base().openWrite(p);
  }
  void rename(const QString& from, const QString& to) override {
    if (from.endsWith(QStringLiteral(".fidb.new"))) {
      ++bundleRenames;
      if (beforeBundleRename) beforeBundleRename();
      if (lockedRenames > 0) {
        --lockedRenames;
        throw FileSystemError(QStringLiteral("The process cannot access the file: ") + to);
      }
    } else if (beforeRename) {
      beforeRename(from, to);
    }
    base().rename(from, to);
  }
  void remove(const QString& p) override { base().remove(p); }

 private:
  static FileSystemPort& base() { return FileSystemPort::local(); }

  class FullDisk : public FileWriteStream {
   public:
    explicit FullDisk(QString path) : path_(std::move(path)) {}
    void write(const char*, qint64) override { fail(); }
    void syncWritten() override { fail(); }
    void finish() override { fail(); }

   private:
    [[noreturn]] void fail() const {
      throw FileSystemError(QStringLiteral("Write failed, path = '") + path_ + QStringLiteral("': No space left on device"),
                            ENOSPC);
    }
    QString path_;
  };

  class SlowRead : public FileReadStream {
   public:
    SlowRead(std::unique_ptr<FileReadStream> inner, std::function<void()> afterFirst)
        : inner_(std::move(inner)), afterFirst_(std::move(afterFirst)) {}
    qint64 read(char* data, qint64 max) override {
      if (chunks_++ == 1) afterFirst_();
      return inner_->read(data, std::min(max, kSlowChunk));
    }

   private:
    std::unique_ptr<FileReadStream> inner_;
    std::function<void()> afterFirst_;
    int chunks_ = 0;
  };
};

class OnboardingTest : public ::testing::Test {
 protected:
  OnboardingTest()
      : folders(dir.path()),
        clock(1'700'000'000'000),
        provider({store, prefs, folders, fs}, options()) {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    AppSession::clear();
  }
  ~OnboardingTest() override {
    AppSession::clear();
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
  }

  static OnboardingProvider::Options options() {
    OnboardingProvider::Options o;
    o.keyDerivationIterations = 10;
    o.checkpointRetryDelayMs = 1;
    o.checkpointQuietMs = 1;
    return o;
  }

  template <class T>
  static void wait(const QFuture<T>& f) {
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The checkpoint packs on a worker: lets the one in flight (and any queued) land.
  void waitCheckpointIdle() {
    while (provider.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  QString workingPath() const { return provider.paths().getWorkingDbPath(); }
  // The bundle's database opens under `key` (and answers its "marker"), or none.
  std::optional<QString> bundleMarkerUnder(const QByteArray& key) {
    const QString copy = dir.file(QStringLiteral("from-bundle-%1.db").arg(++bundleCopies));
    try {
      FidbBundle().extractDb(bundlePath(), copy);
      AppDatabase db(openEncryptedDatabaseAtPath(key, copy));
      const auto marker = db.dao<AppConfigDao>().getValue(QStringLiteral("marker"));
      db.close();
      return marker.value_or(QString());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // The same under the stored unwrapped key.
  std::optional<QString> bundleMarker() { return bundleMarkerUnder(provider.keys().loadRawMasterKey()->toByteArray()); }
  QString bundlePath() const { return provider.paths().getLocalDbPath(); }
  static QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  int bundleCopies = 0;
  TempDir dir;
  RootedKnownFolders folders;
  InMemorySecureStorage store;
  InMemoryPreferences prefs;
  LockableFileSystem fs;
  ScopedClockOverride clock;
  OnboardingProvider provider;
};

}  // namespace cw::test
