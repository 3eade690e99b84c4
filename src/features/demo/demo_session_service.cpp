#include "features/demo/demo_session_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "core/errors.h"
#include "core/security/app_secure_storage.h"
#include "core/security/crypto.h"
#include "shared/services/demo_state.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

namespace cw {

namespace {

const QString activeKey() { return QString::fromLatin1(DemoSessionService::kActiveKey); }

}  // namespace

DemoSessionService& DemoSessionService::instance() {
  static DemoSessionService service;
  return service;
}

QString DemoSessionService::demoDatabasePath() const { return services_.folders->documents() + QStringLiteral("/demo.db"); }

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
  const bool reseed = needsReseed(path, keyIsNew);
  if (reseed && QFileInfo::exists(path)) {
    for (const QString& side : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                path + QStringLiteral("-journal")}) {
      if (QFileInfo::exists(side) && !QFile::remove(side))
        throw StateError(QStringLiteral("Could not delete the old demo database"));
    }
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray raw = key->toByteArray();
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(raw, path));
  wipeBytes(raw);
  db->customSelect(QStringLiteral("SELECT 1"));
  // Whatever session is still current is closed, never left open under the demo.
  if (AppSession::isUnlocked()) AppSession::clear();
  AppSession::initialize(db, key);
  demoDatabase_ = db;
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

void DemoSessionService::recoverOnStartup(Preferences& preferences) {
  if (!preferences.contains(activeKey())) return;
  preferences.remove(activeKey());
  AppSession::clear();
}

}  // namespace cw
