#include "features/demo/demo_session_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/security/app_secure_storage.h"
#include "core/security/crypto.h"
#include "shared/services/demo_state.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

namespace cw {

namespace {

const QString activeKey() { return QString::fromLatin1(DemoSessionService::kActiveKey); }

QStringList demoFiles(const QString& path) {
  return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

// Quietly: a file that cannot go now goes at the next start.
void removeQuietly(const QString& path) {
  for (const QString& file : demoFiles(path))
    if (QFileInfo::exists(file)) QFile::remove(file);
}

QString demoPathIn(const KnownFolders& folders) { return folders.cache() + QStringLiteral("/demo.db"); }

}  // namespace

DemoSessionService& DemoSessionService::instance() {
  static DemoSessionService service;
  return service;
}

// The app's own cache folder, never the user's documents: the file is
// rebuilt at each start of the demo and deleted when it ends.
QString DemoSessionService::demoDatabasePath() const { return demoPathIn(*services_.folders); }

void DemoSessionService::removeDemoFiles() {
  demoOpen_ = false;
  if (services_.folders) removeQuietly(demoDatabasePath());
}

bool DemoSessionService::needsReseed(const QString& path, bool keyIsNew) const {
  // A file sealed with a lost key cannot be opened again.
  if (keyIsNew || !QFileInfo::exists(path)) return true;
  const qint64 version = services_.preferences->getInt(QString::fromLatin1(kSeedVersionKey)).value_or(0);
  return version != kSeedVersion;
}

void DemoSessionService::seedAndStamp(AppDatabase& db) {
  if (!services_.seeder) throw StateError(QStringLiteral("Seed failed"));
  bool failed = false;
  services_.seeder(db, [&failed](const DemoSeedEvent& event) {
    if (event.error) failed = true;
    return !failed;
  });
  if (failed) throw StateError(QStringLiteral("Seed failed"));
  services_.preferences->setInt(QString::fromLatin1(kSeedVersionKey), kSeedVersion);
}

void DemoSessionService::cleanupAfterError() {
  try {
    services_.preferences->remove(activeKey());
  } catch (const std::exception&) {
    // The next start removes it.
  }
  DemoState::instance().reset();
  AppSession::clear();
}

void DemoSessionService::openDemo() {
  const QString path = demoDatabasePath();
  AppSecureStorage store(*services_.secureStorage);
  KeyBytes key = store.readSecret(QString::fromLatin1(kKeyName));
  const bool keyIsNew = !key;
  if (keyIsNew) {
    key = crypto::randomKey();
    store.writeSecret(QString::fromLatin1(kKeyName), *key);
  }
  // Every demo starts from a new file, seeded around today's date.
  for (const QString& side : demoFiles(path)) {
    if (QFileInfo::exists(side) && !QFile::remove(side))
      throw StateError(QStringLiteral("Could not delete the old demo database"));
  }
  const bool reseed = needsReseed(path, keyIsNew);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray raw = key->toByteArray();
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(raw, path));
  wipeBytes(raw);
  db->customSelect(QStringLiteral("SELECT 1"));
  // Whatever session is still current is closed, never left open under the demo.
  // The file at the path is the new one: clearing a former demo session keeps it.
  demoOpen_ = false;
  if (AppSession::isUnlocked()) AppSession::clear();
  AppSession::initialize(db, key);
  demoDatabase_ = db;
  demoOpen_ = true;
  if (reseed) seedAndStamp(*db);
  DemoState::instance().setDemoMode();
}

void DemoSessionService::launch(CallerContext caller, std::function<void(std::optional<QString>)> done) {
  caller_ = caller;
  auto run = [this, done] {
    try {
      services_.preferences->setString(activeKey(), QStringLiteral("1"));
      openDemo();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Demo setup"), e);
      cleanupAfterError();
      done(QString::fromLatin1(kFailedMessage));
      return;
    }
    done(std::nullopt);
  };
  if (caller == CallerContext::settings && AppSession::isUnlocked() && services_.closeRealSession) {
    auto* watcher = new QFutureWatcher<void>;
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, run] {
      watcher->deleteLater();
      run();
    });
    watcher->setFuture(services_.closeRealSession());
    return;
  }
  run();
}

void DemoSessionService::teardown() {
  DemoState::instance().reset();
  try {
    services_.preferences->remove(activeKey());
  } catch (const std::exception&) {
    // The next start removes it.
  }
  const CallerContext caller = caller_.value_or(CallerContext::welcomeQuiz);
  caller_.reset();
  if (services_.showRouteAlone)
    services_.showRouteAlone(caller == CallerContext::settings ? QStringLiteral("/pin-entry")
                                                               : QStringLiteral("/onboarding/welcome"));
  // Only the demo's own session goes: an unlock in between keeps the real one.
  auto clearDemo = [demo = demoDatabase_] {
    const std::shared_ptr<AppDatabase> db = demo.lock();
    if (db && AppSession::current() && AppSession::current()->databasePtr() == db) AppSession::clear();
  };
  if (services_.afterNextFrame) services_.afterNextFrame(clearDemo);
  else clearDemo();
}

void DemoSessionService::endOnLock() {
  if (!DemoState::instance().isDemoMode()) return;
  DemoState::instance().reset();
  caller_.reset();
  try {
    services_.preferences->remove(activeKey());
  } catch (const std::exception&) {
    // The next start removes it.
  }
}

void DemoSessionService::recoverOnStartup(Preferences& preferences, const KnownFolders& folders) {
  removeQuietly(demoPathIn(folders));
  // Earlier versions kept the demo under the documents folder; the seed
  // stamp says this program wrote it.
  if (preferences.contains(QString::fromLatin1(kSeedVersionKey))) {
    removeQuietly(folders.documents() + QStringLiteral("/demo.db"));
    preferences.remove(QString::fromLatin1(kSeedVersionKey));
  }
  if (!preferences.contains(activeKey())) return;
  preferences.remove(activeKey());
  AppSession::clear();
}

void DemoSessionService::removeFilesWhenClosed() {
  static const bool added = [] {
    // Whatever ends the demo session (leaving, a lock, a failure) ends its file.
    AppSession::addClearHook([] {
      DemoSessionService& service = instance();
      if (service.demoOpen_) service.removeDemoFiles();
    });
    return true;
  }();
  (void)added;
}

}  // namespace cw
