// The restores the lock screen's recovery sheet and the restore screen run,
// through the services the wiring gives them: their file work runs on a
// worker, but the program's session is never the temporary import database,
// the window's thread never sees a session while the worker runs, and every
// session change and its hooks run on the window's thread.
#include <QThread>

#include "core/security/recovery_key.h"
#include "core/session_open_hooks.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_service.h"
#include "features/onboarding/ui/restore_from_backup_screen.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// What the session did while a restore ran.
struct SessionEvents {
  int opens = 0;
  int opensOffTheWindowsThread = 0;
  int clearsOffTheWindowsThread = 0;
};
SessionEvents* gEvents = nullptr;

bool onWindowsThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

class RestoreSessionThread : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    static const bool clearHookAdded = [] {
      AppSession::addClearHook([] {
        if (gEvents && !onWindowsThread()) ++gEvents->clearsOffTheWindowsThread;
      });
      return true;
    }();
    (void)clearHookAdded;
    openHook = addSessionOpenHook([] {
      if (!gEvents) return;
      ++gEvents->opens;
      if (!onWindowsThread()) ++gEvents->opensOffTheWindowsThread;
    });
  }
  void TearDown() override {
    gEvents = nullptr;
    removeSessionOpenHook(openHook);
    WiredAppTest::TearDown();
  }
  int openHook = 0;
};

TEST_F(RestoreSessionThread, EachRestoreOpensItsSessionOnceOnTheWindowsThreadAndNoneWhileItsWorkerRuns) {
  // An account with a recovery key, its marker, an automatic backup, a
  // backup file and a copy of its bundle.
  const QString recoveryKey = generateRecoveryKey();
  ASSERT_EQ(provider().completeRecoverySetup(recoveryKey), std::nullopt);
  db().customStatement(
      QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                     "last_modified) VALUES ('inst-probe', 'Probe Bank', '#111111', '#222222', 1)"));
  AutoBackupService(provider().paths().getPrimaryDbDirectory(), folders, provider().keys(), 10)
      .run(db(), *AppSession::current()->key());
  ASSERT_EQ(provider().autoBackupFiles().size(), 1);
  BackupService::Options backupOptions;
  backupOptions.keyDerivationIterations = 10;
  const QByteArray backup = BackupService(folders, backupOptions).exportBackup(db(), QStringLiteral("backup pw"));
  const QString backupPath = dir.file(QStringLiteral("picked.cwbackup"));
  {
    QFile out(backupPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(backup) == backup.size());
  }
  ASSERT_TRUE(waitCheckpoint());
  const QString bundlePath = dir.file(QStringLiteral("picked.fidb"));
  ASSERT_TRUE(QFile::copy(provider().paths().getLocalDbPath(), bundlePath));

  PinRecoveryServices sheet = pinRecoveryServicesFor(provider(), dialogs, launcher);
  RestoreScreenServices screen = restoreScreenServicesFor(provider(), dialogs);
  struct Case {
    const char* name;
    std::function<QFuture<std::optional<QString>>()> run;
  };
  const Case cases[] = {
      {"the recovery sheet's automatic restore", [&] { return sheet.autoRestoreAndUnlock(recoveryKey); }},
      {"the restore screen's bundle", [&] { return screen.restoreFromBackup(bundlePath, recoveryKey); }},
      {"the restore screen's backup file",
       [&] {
         return screen.restoreFromCwBackup(backupPath, QStringLiteral("backup pw"))
             .then([](const CwBackupRestoreResult& r) { return r.error; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(waitFor(provider().keeper().closeSession()));  // locked, as at the lock screen
    SessionEvents events;
    gEvents = &events;
    bool unlockedWhileItsWorkerRan = false;
    QFuture<std::optional<QString>> done = c.run();
    ASSERT_TRUE(waitFor(
        [&] {
          if (provider().restoreRunning() && AppSession::isUnlocked()) unlockedWhileItsWorkerRan = true;
          return done.isFinished();
        },
        60'000));
    gEvents = nullptr;
    ASSERT_EQ(done.result(), std::nullopt);
    EXPECT_FALSE(unlockedWhileItsWorkerRan) << "the temporary database was installed as the session";
    EXPECT_EQ(events.opensOffTheWindowsThread, 0);
    EXPECT_EQ(events.clearsOffTheWindowsThread, 0);
    EXPECT_EQ(events.opens, 1) << "one session, the restored one";
    ASSERT_TRUE(AppSession::isUnlocked());
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT 1 FROM financial_institutions WHERE id = 'inst-probe'")).size(),
              1u)
        << "the restored data are the session's";
    ASSERT_TRUE(waitCheckpoint());
  }
}

}  // namespace
}  // namespace cw::test
