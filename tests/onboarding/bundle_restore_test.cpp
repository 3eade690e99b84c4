/*
 * Carries a backup bundle from one account provider to a second one and checks what a restore
 * leaves in the session, the secure store and the temporary folder. The flow is the same in each
 * test: `carriedBundle` sets up the first account, closes it and hands over a copy, then `other`
 * restores from that copy in the foreground or on a worker. Both providers share `fs` and the one
 * global `AppSession`, so the first session has to be closed before the second provider opens its
 * own. After that, `AppSession::current()` means the restored data.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/database/app_database.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/security/app_secure_storage.h"
#include "core/security/recovery_key.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

// A bundle made on one machine restored on another: a second provider over
// its own folders and credential store.
class BundleRestore : public OnboardingTest {
 protected:
  // Members are built in the order they are declared, not in the order written here. `otherDir`
  // must stay above `otherFolders`, which takes its path, and `other` must stay last because it is
  // given the stores and folders before it.
  BundleRestore() : otherFolders(otherDir.path()), other({otherStore, otherPrefs, otherFolders, fs}, options()) {}

  // An account with one marker row, checkpointed into its bundle; the copy
  // the user carries over is returned and the session is locked.
  QString carriedBundle() {
    // Setup comes first because it leaves the open session that the next statement dereferences.
    EXPECT_EQ(provider.completeRecoverySetup(recoveryKey), std::nullopt);
    // The last value sets `is_portal_trusted` to 1 on purpose: the restore test later expects to
    // read 0, which would prove nothing if the row had started at 0.
    AppSession::current()->database().customStatement(
        QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, last_modified, "
                       "is_portal_trusted) VALUES ('inst-fidb', 'Bundle Bank', '#111111', '#222222', 1, 1)"));
    // The close has to finish before the copy below, since the row was written to the open
    // database while the copy takes the bundle file.
    wait(provider.keeper().closeSession());
    const QString carried = otherDir.file("carried.fidb");
    EXPECT_TRUE(QFile::copy(bundlePath(), carried));
    return carried;
  }
  // Looks one level down: database files in the direct subfolders of the temporary folder are
  // counted, those lying in the folder itself are not. The pattern also catches side files, so
  // `x.db` with an `x.db-wal` counts as 2.
  int leftoverDatabases() const {
    int count = 0;
    const QDir temp(otherFolders.temporary());
    for (const QString& sub : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      count += QDir(temp.filePath(sub)).entryList({QStringLiteral("*.db*")}).size();
    return count;
  }
  // Reads whichever session is current, so it needs an unlocked one. The result is 1 when the
  // carried row is present and 0 when it is not.
  static int markerRows() {
    return static_cast<int>(AppSession::current()
                                ->database()
                                .customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = 'inst-fidb'"))
                                .size());
  }

  const QString recoveryKey = generateRecoveryKey();
  TempDir otherDir;
  RootedKnownFolders otherFolders;
  InMemorySecureStorage otherStore;
  InMemoryPreferences otherPrefs;
  OnboardingProvider other;
};

TEST_F(BundleRestore, RestoresTheDataWithTheAccountsRecoveryKey) {
  const QString carried = carriedBundle();
  // Read from the first machine's store, to be compared further down with what the restore wrote
  // into the second store.
  const std::optional<QString> salt = AppSecureStorage(store).read(SecureKey::recoverySalt);
  ASSERT_TRUE(salt);

  ASSERT_EQ(other.restoreFromBackup(carried, recoveryKey), std::nullopt);
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(markerRows(), 1);
  // The bundle's trusted portal is not trusted here.
  EXPECT_EQ(AppSession::current()
                ->database()
                .customSelect(QStringLiteral("SELECT is_portal_trusted FROM financial_institutions WHERE id = 'inst-fidb'"))
                .front()
                .at(0)
                .toInteger(),
            0);
  EXPECT_EQ(OnboardingDao(AppSession::current()->database()).getFirstIncompleteStep(), QStringLiteral("pin_setup"));
  AppSecureStorage secrets(otherStore);
  EXPECT_EQ(secrets.read(SecureKey::recoverySalt), salt) << "the bundle's salt is kept";
  EXPECT_EQ(secrets.read(QStringLiteral("account_initialized")), QStringLiteral("true"));
  // The session was opened with the recovery key alone, and the restore leaves no raw master key
  // in the second provider's keys.
  EXPECT_FALSE(other.keys().hasRawMasterKey());
  EXPECT_EQ(leftoverDatabases(), 0);

  // The working file opens again with the same key after a lock.
  wait(other.keeper().closeSession());
  ASSERT_EQ(other.unlockWithRecoveryKey(recoveryKey), std::nullopt);
  EXPECT_EQ(markerRows(), 1);
}

TEST_F(BundleRestore, WrongKeyChangesNothing) {
  const QString carried = carriedBundle();
  // A good restore first gives the second machine data of its own, so the refused one has
  // something it could destroy.
  ASSERT_EQ(other.restoreFromBackup(carried, recoveryKey), std::nullopt);
  // This row is missing from the carried copy. If the refused restore replaced the bundle after
  // all, the row would be gone at the final unlock.
  AppSession::current()->database().customStatement(
      QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, last_modified) "
                     "VALUES ('inst-local', 'Local Bank', '#111111', '#222222', 1)"));
  // Both snapshots below are taken after the close, so the bundle already holds the local row and
  // the close's own writes are not blamed on the restore.
  wait(other.keeper().closeSession());
  const QByteArray bundleBefore = bytesOf(other.paths().getLocalDbPath());
  const int writesBefore = otherStore.writeCount();

  EXPECT_EQ(other.restoreFromBackup(carried, QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ")),
            QStringLiteral("Recovery key is incorrect or the backup is corrupted."));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(otherStore.writeCount(), writesBefore);
  EXPECT_EQ(bytesOf(other.paths().getLocalDbPath()), bundleBefore);
  EXPECT_EQ(leftoverDatabases(), 0);
  ASSERT_EQ(other.unlockWithRecoveryKey(recoveryKey), std::nullopt);
  EXPECT_EQ(AppSession::current()
                ->database()
                .customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = 'inst-local'"))
                .size(),
            1u)
      << "the data restored before are still there";
}

// The restore screen runs the restore on a worker; the session it leaves
// behind is used on this thread, live queries included.
TEST_F(BundleRestore, BackgroundRestoreHandsTheSessionToThisThread) {
  const QString carried = carriedBundle();
  QFuture<std::optional<QString>> done = other.restoreFromBackupInBackground(carried, recoveryKey);
  // Checked before any waiting, so the flag has to be up by the time the call returns.
  EXPECT_TRUE(other.restoreRunning());
  ASSERT_TRUE(waitFor([&] { return done.isFinished(); }, 30000));
  // `result()` would block on an unfinished future; the assertion above ends the test before that
  // can happen.
  ASSERT_EQ(done.result(), std::nullopt);
  EXPECT_FALSE(other.restoreRunning());
  ASSERT_TRUE(AppSession::isUnlocked());

  AppDatabase& db = AppSession::current()->database();
  // Declared before `live`, so the subscription is destroyed first and its callback cannot reach a
  // dead vector.
  std::vector<int> seen;
  Subscription live = db.watch<int>(
      {QStringLiteral("financial_institutions")},
      [&db] { return static_cast<int>(db.customSelect(QStringLiteral("SELECT id FROM financial_institutions")).size()); },
      [&seen](const int& n) { seen.push_back(n); });
  // The first count must arrive before the insert. Otherwise it might already include the new row,
  // and the final comparison with `seen.front() + 1` would fail.
  ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
  // The last argument names the written table, the same name the watch was given.
  db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                    "last_modified) VALUES ('inst-new', 'New Bank', '#111111', '#222222', 1)"),
                     {}, {QStringLiteral("financial_institutions")});
  ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
  // Compared with the first count rather than a fixed number: a start of 1 row must end at 2.
  EXPECT_EQ(seen.back(), seen.front() + 1);
}

// The refusal arrives as the future's ordinary result with the same text as the foreground call,
// and the running flag drops on this path too.
TEST_F(BundleRestore, BackgroundRestoreDeliversItsRefusal) {
  const QString carried = carriedBundle();
  QFuture<std::optional<QString>> done = other.restoreFromBackupInBackground(carried, QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ"));
  ASSERT_TRUE(waitFor([&] { return done.isFinished(); }, 30000));
  EXPECT_EQ(done.result(), QStringLiteral("Recovery key is incorrect or the backup is corrupted."));
  EXPECT_FALSE(other.restoreRunning());
  EXPECT_FALSE(AppSession::isUnlocked());
}

}  // namespace
}  // namespace cw::test
